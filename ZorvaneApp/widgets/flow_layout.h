#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

namespace zorv::widgets {

// The width a flow measures against when none is offered.
inline constexpr int kFlowOpenWidth = 600;

// The size a flow of children of ideal sizes `sizes` needs at `width` (none: open).
// The width of the result is always the width measured against.
QSize flowMeasure(const std::vector<QSize>& sizes, std::optional<int> width, int spacing);

// Where each child goes inside `bounds`: left-filled, top-aligned rows; a child never
// shrinks, and the first child of a row stays on it even when it sticks out.
std::vector<QRect> flowPlace(const std::vector<QSize>& sizes, const QRect& bounds, int spacing);

// A layout of wrapping rows over the two pure functions, with height-for-width.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(int spacing, QWidget* parent = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int spacing() const override { return m_spacing; }
    void setSpacing(int spacing) override { m_spacing = spacing; }

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    std::vector<QSize> itemSizes() const;

    QList<QLayoutItem*> m_items;
    int m_spacing;
};

}  // namespace zorv::widgets
