#pragma once

#include <QLayout>
#include <QList>
#include <vector>

namespace zorv::widgets {

// Whether a row whose ideal width is `idealWide` shows wide in `offered` pixels.
bool fitsWide(int idealWide, int offered);

// The wide arrangement: one row.
struct FitWide {
    int spacing = 0;
    Qt::Alignment vertical = Qt::AlignVCenter;  // or Qt::AlignTop
    int stretchBefore = -1;                     // a flexible space before this item index
    bool stretchItems = false;                  // every item gets an equal share of the width
};

// The narrow arrangement: rows of item indices stacked in a column.
struct FitNarrow {
    int spacing = 0;                           // between rows
    std::vector<std::vector<int>> rows;        // empty: one item per row
    int rowSpacing = 0;                        // between the items of a row
    Qt::Alignment horizontal = Qt::AlignLeft;  // or Qt::AlignHCenter
    bool fullWidth = false;                    // the items of a row share the whole width
};

// Shows its items as the wide row when that fits the offered width, else as the
// narrow column. It owns each item once, so both arrangements hold the same widgets.
class FitLayout : public QLayout {
public:
    FitLayout(FitWide wide, FitNarrow narrow, QWidget* parent = nullptr);
    ~FitLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    // The ideal width of the wide row: item hints on one line (with equal shares, the
    // widest hint for every item), spacing, margins.
    int idealWideWidth() const;
    bool isWideAt(int width) const { return fitsWide(idealWideWidth(), width); }
    // The arrangement chosen at the last placement.
    bool isWide() const { return m_wide; }

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays out at `width` (the whole layout's); places the items when `place` is set.
    int arrange(const QRect& rect, bool place) const;
    int arrangeWide(const QRect& inner, bool place) const;
    int arrangeNarrow(const QRect& inner, bool place) const;
    std::vector<std::vector<int>> narrowRows() const;

    FitWide m_wideSpec;
    FitNarrow m_narrowSpec;
    QList<QLayoutItem*> m_items;
    bool m_wide = true;
};

}  // namespace zorv::widgets
