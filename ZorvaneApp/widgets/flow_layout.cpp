/*
 * Places items from left to right and opens a new row when the next one would pass the right edge.
 * flowMeasure finds the height and flowPlace the rectangles; their wrapping rules must change
 * together, or the height reported would not match the rows placed. FlowLayout feeds both with the
 * hints of its non-empty items.
 */
#include "flow_layout.h"

#include <QWidget>
#include <algorithm>

namespace zorv::widgets {

QSize flowMeasure(const std::vector<QSize>& sizes, std::optional<int> width, int spacing) {
    // This width is also the one returned, so without a given width sizeHint reports
    // kFlowOpenWidth plus margins, not the width of the items.
    const int maxWidth = width.value_or(kFlowOpenWidth);
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (const QSize& size : sizes) {
        // In 100 pixels with spacing 10, the second of three 40-wide items ends at 90 and the
        // third would end at 140, so it wraps. The test on x keeps an item wider than the row from
        // leaving an empty row above it.
        if (x + size.width() > maxWidth && x > 0) {
            y += spacing + rowHeight;
            x = 0;
            rowHeight = 0;
        }
        rowHeight = std::max(rowHeight, size.height());
        x += size.width() + spacing;
    }
    return {maxWidth, y + rowHeight};
}

// Returns one rectangle per size, in the same order, which setGeometry relies on. Sizes are kept
// as given, even when wider than the bounds.
std::vector<QRect> flowPlace(const std::vector<QSize>& sizes, const QRect& bounds, int spacing) {
    std::vector<QRect> placed;
    placed.reserve(sizes.size());
    // The right edge as an exclusive limit, so a child ending exactly there stays.
    const int right = bounds.x() + bounds.width();
    int x = bounds.x();
    int y = bounds.y();
    int rowHeight = 0;
    for (const QSize& size : sizes) {
        if (x + size.width() > right && x > bounds.x()) {
            y += spacing + rowHeight;
            x = bounds.x();
            rowHeight = 0;
        }
        placed.emplace_back(QPoint(x, y), size);
        rowHeight = std::max(rowHeight, size.height());
        x += size.width() + spacing;
    }
    return placed;
}

FlowLayout::FlowLayout(int spacing, QWidget* parent) : QLayout(parent), m_spacing(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

// As the layout owns its items but not their widgets, only the items are deleted here.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size()) return nullptr;
    return m_items.takeAt(index);
}

std::vector<QSize> FlowLayout::itemSizes() const {
    std::vector<QSize> sizes;
    for (QLayoutItem* item : m_items) {
        // Hidden widgets take no place, as in Qt's own layouts.
        if (item->isEmpty()) continue;
        sizes.push_back(item->sizeHint());
    }
    return sizes;
}

int FlowLayout::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    // Margins wider than the layout would give a negative width; 0 puts each item on its own row
    // instead.
    const int inner = std::max(0, width - m.left() - m.right());
    return flowMeasure(itemSizes(), inner, m_spacing).height() + m.top() + m.bottom();
}

QSize FlowLayout::sizeHint() const {
    const QMargins m = contentsMargins();
    const QSize inner = flowMeasure(itemSizes(), std::nullopt, m_spacing);
    return inner.grownBy(m);
}

// Rows can break between any two items, so the widest single item sets the least width, and the
// height is the one needed there.
QSize FlowLayout::minimumSize() const {
    int widest = 0;
    for (const QSize& size : itemSizes()) widest = std::max(widest, size.width());
    const QMargins m = contentsMargins();
    return QSize(widest + m.left() + m.right(), heightForWidth(widest + m.left() + m.right()));
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const std::vector<QRect> placed = flowPlace(itemSizes(), inner, m_spacing);
    // Counts placed items only. It stays in step because this loop skips the same empty items as
    // itemSizes; a different test here would shift rectangles to the wrong items.
    std::size_t next = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty()) continue;
        item->setGeometry(placed[next++]);
    }
}

}  // namespace zorv::widgets
