/*
 * Lays its items out side by side when their preferred widths fit, and otherwise in stacked rows.
 * One routine makes that choice from the offered width and hands over to the wide or the narrow
 * arrangement. Both arrangements run either as a dry run that yields a height or as a real pass
 * that also places items, so measured and placed heights come from the same arithmetic. Empty
 * items, such as hidden widgets, take neither space nor spacing.
 */
#include "fit_layout.h"

#include <QWidget>
#include <algorithm>
#include <numeric>

namespace zorv::widgets {
namespace {

int itemHeight(QLayoutItem* item, int width) {
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

bool takesFullWidth(QLayoutItem* item) {
    return item->hasHeightForWidth() || (item->expandingDirections() & Qt::Horizontal);
}

}  // namespace

// An exact fit counts as wide; sizeHint() relies on this, since it asks for the height at
// precisely the ideal width.
bool fitsWide(int idealWide, int offered) { return idealWide <= offered; }

FitLayout::FitLayout(FitWide wide, FitNarrow narrow, QWidget* parent)
    : QLayout(parent), m_wideSpec(wide), m_narrowSpec(std::move(narrow)) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items; takeAt() returns null once the list is empty, which ends the loop.
FitLayout::~FitLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FitLayout::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* FitLayout::itemAt(int index) const {
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* FitLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size()) return nullptr;
    return m_items.takeAt(index);
}

// With hints of 40, 60 and 50, spacing 8 and no margins this gives 150 + 16 = 166, or 3 * 60 + 16
// = 196 with equal shares.
int FitLayout::idealWideWidth() const {
    int width = 0;
    int widest = 0;
    int shown = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty()) continue;
        width += item->sizeHint().width();
        widest = std::max(widest, item->sizeHint().width());
        ++shown;
    }
    // Equal shares: every item is as wide as the widest one needs.
    if (m_wideSpec.stretchItems) width = widest * shown;
    int gaps = std::max(0, shown - 1);
    // The stretch slot sits between two shown items and has spacing on both sides, hence one more
    // gap. Its position counts shown items only, and 0 or a position past the last item means no
    // slot.
    if (m_wideSpec.stretchBefore > 0 && m_wideSpec.stretchBefore < shown) ++gaps;
    const QMargins m = contentsMargins();
    return width + gaps * m_wideSpec.spacing + m.left() + m.right();
}

// Indices are positions in m_items, hidden items included, so taking an item out shifts the ones
// after it.
std::vector<std::vector<int>> FitLayout::narrowRows() const {
    if (!m_narrowSpec.rows.empty()) return m_narrowSpec.rows;
    std::vector<std::vector<int>> rows;
    for (int i = 0; i < m_items.size(); ++i) rows.push_back({i});
    return rows;
}

int FitLayout::arrangeWide(const QRect& inner, bool place) const {
    std::vector<QLayoutItem*> shown;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty()) shown.push_back(item);
    if (shown.empty()) return 0;
    const int n = static_cast<int>(shown.size());
    const bool slot = m_wideSpec.stretchBefore > 0 && m_wideSpec.stretchBefore < n;
    const int gaps = (n - 1 + (slot ? 1 : 0)) * m_wideSpec.spacing;

    std::vector<int> widths;
    for (QLayoutItem* item : shown) widths.push_back(item->sizeHint().width());
    const int used = std::accumulate(widths.begin(), widths.end(), 0) + gaps;
    int extra = std::max(0, inner.width() - used);
    int slotExtra = 0;
    // With 200 inside, gaps of 16 and three items, each share is 184 / 3 = 61; the leftover pixel
    // stays at the right.
    if (m_wideSpec.stretchItems) {
        // The fit test made sure the share holds the widest item.
        const int share = (inner.width() - gaps) / n;
        for (int& w : widths) w = share;
    } else if (slot) {
        slotExtra = extra;
    } else {
        std::vector<int> expanding;
        for (int i = 0; i < n; ++i)
            if (shown[i]->expandingDirections() & Qt::Horizontal) expanding.push_back(i);
        // Spare width is split evenly among the expanding items. With none of them the loop body
        // never runs, so there is no division by zero.
        for (std::size_t k = 0; k < expanding.size(); ++k)
            widths[expanding[k]] += extra / static_cast<int>(expanding.size());
    }

    int rowHeight = 0;
    std::vector<int> heights;
    for (int i = 0; i < n; ++i) {
        heights.push_back(itemHeight(shown[i], widths[i]));
        rowHeight = std::max(rowHeight, heights.back());
    }
    if (place) {
        int x = inner.x();
        for (int i = 0; i < n; ++i) {
            // The previous item already added one spacing; this adds the slot's second one and all
            // the spare width, pushing the remaining items to the right edge.
            if (slot && i == m_wideSpec.stretchBefore) x += m_wideSpec.spacing + slotExtra;
            const int y = (m_wideSpec.vertical & Qt::AlignTop)
                              ? inner.y()
                              : inner.y() + (rowHeight - heights[i]) / 2;
            shown[i]->setGeometry(QRect(x, y, widths[i], heights[i]));
            x += widths[i] + m_wideSpec.spacing;
        }
    }
    return rowHeight;
}

int FitLayout::arrangeNarrow(const QRect& inner, bool place) const {
    int y = inner.y();
    bool first = true;
    for (const std::vector<int>& indices : narrowRows()) {
        std::vector<QLayoutItem*> row;
        // Out-of-range indices come back null and are dropped like hidden items; a row left with
        // nothing adds no spacing.
        for (int index : indices)
            if (QLayoutItem* item = itemAt(index); item && !item->isEmpty()) row.push_back(item);
        if (row.empty()) continue;
        if (!first) y += m_narrowSpec.spacing;
        first = false;

        const int n = static_cast<int>(row.size());
        const int gaps = (n - 1) * m_narrowSpec.rowSpacing;
        std::vector<int> widths;
        for (QLayoutItem* item : row) {
            if (m_narrowSpec.fullWidth) {
                widths.push_back((inner.width() - gaps) / n);
            } else if (n == 1 && takesFullWidth(item)) {
                // A lone item that wraps or expands gets the whole line, so wrapped text is
                // measured at the width it will have.
                widths.push_back(inner.width());
            } else {
                widths.push_back(std::min(item->sizeHint().width(), inner.width()));
            }
        }
        int rowHeight = 0;
        std::vector<int> heights;
        for (int i = 0; i < n; ++i) {
            heights.push_back(itemHeight(row[i], widths[i]));
            rowHeight = std::max(rowHeight, heights.back());
        }
        if (place) {
            const int used = std::accumulate(widths.begin(), widths.end(), 0) + gaps;
            int x = inner.x();
            if (m_narrowSpec.horizontal & Qt::AlignHCenter)
                x += std::max(0, (inner.width() - used) / 2);
            for (int i = 0; i < n; ++i) {
                row[i]->setGeometry(
                    QRect(x, y + (rowHeight - heights[i]) / 2, widths[i], heights[i]));
                x += widths[i] + m_narrowSpec.rowSpacing;
            }
        }
        y += rowHeight;
    }
    return y - inner.y();
}

// The ideal width includes the margins, so it is compared with the outer width, while items are
// arranged in the inner rectangle.
int FitLayout::arrange(const QRect& rect, bool place) const {
    const QMargins m = contentsMargins();
    const QRect inner = rect.marginsRemoved(m);
    const bool wide = fitsWide(idealWideWidth(), rect.width());
    const int height = wide ? arrangeWide(inner, place) : arrangeNarrow(inner, place);
    return height + m.top() + m.bottom();
}

// The zero height is harmless, as neither arrangement reads the rectangle's height.
int FitLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FitLayout::sizeHint() const {
    const int width = idealWideWidth();
    return {width, heightForWidth(width)};
}

// The narrow rows set the least width, which lets the layout shrink below its wide form; the
// height is then the one needed at that width.
QSize FitLayout::minimumSize() const {
    int widest = 0;
    for (const std::vector<int>& indices : narrowRows()) {
        int row = 0;
        for (int index : indices)
            if (QLayoutItem* item = itemAt(index); item && !item->isEmpty())
                row += item->minimumSize().width() + (row > 0 ? m_narrowSpec.rowSpacing : 0);
        widest = std::max(widest, row);
    }
    const QMargins m = contentsMargins();
    widest += m.left() + m.right();
    return {widest, heightForWidth(widest)};
}

void FitLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    m_wide = fitsWide(idealWideWidth(), rect.width());
    arrange(rect, true);
}

}  // namespace zorv::widgets
