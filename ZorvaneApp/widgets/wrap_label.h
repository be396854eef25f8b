#pragma once

#include <QFont>
#include <QHash>
#include <QLabel>

class QTextLayout;

namespace zorv::widgets {

// A plain-text label with a true height-for-width. Its size hint is the text on one
// line (the width fit tests add up), its minimum the widest word up to a few ems, and
// its height at a width comes from the same wrap that paints it: at word boundaries,
// and inside a word only where the word alone is wider than the label (a long file
// name or URL), so no text ever makes its parent wider than the parent is. Elided mode
// keeps one line. The label draws and selects its text itself: QLabel's own drawing
// cannot break inside a word.
class WrapLabel : public QLabel {
    Q_OBJECT

public:
    explicit WrapLabel(QWidget* parent = nullptr);

    void setTextIfChanged(const QString& text);
    void setTextColor(const QColor& colour);
    // Mouse selection, copied by the context menu and into the X selection.
    void setSelectable(bool selectable);
    bool isSelectable() const { return m_selectable; }
    QString selectedText() const;
    void setElided(bool elided);
    bool isElided() const { return m_elided; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return !m_elided; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int horizontalExtra() const;
    QRect textArea() const;
    // The text laid out in lines of `width` pixels; returns the block's height.
    qreal layOut(QTextLayout& layout, qreal width) const;
    // Where the laid-out block starts in the widget, after the vertical alignment.
    QPointF blockOrigin(qreal blockHeight) const;
    // The text position under `point`, for selecting.
    int positionAt(const QPoint& point) const;
    void select(int anchor, int position);
    void copySelection(bool toXSelection) const;
    // Drops the measured heights once the text, font or margins differ from theirs.
    void validateCache() const;

    bool m_elided = false;
    bool m_selectable = false;
    int m_anchor = 0;
    int m_position = 0;
    // Layouts ask for the height at the same few widths many times per pass; the wrap
    // behind each answer is measured once.
    mutable QString m_measuredText;
    mutable QFont m_measuredFont;
    mutable QMargins m_measuredMargins;
    mutable int m_measuredMargin = 0;
    mutable QHash<int, int> m_heights;
};

}  // namespace zorv::widgets
