#pragma once

#include <QFont>
#include <QHash>
#include <QLabel>

namespace zorv::widgets {

// A plain-text label with a true height-for-width. Its size hint is the text on one
// line (the width fit tests add up), its minimum the widest word, and its height at a
// width comes from the same word wrap that paints it. Elided mode keeps one line.
class WrapLabel : public QLabel {
    Q_OBJECT

public:
    explicit WrapLabel(QWidget* parent = nullptr);

    void setTextIfChanged(const QString& text);
    void setTextColor(const QColor& colour);
    void setSelectable(bool selectable);
    void setElided(bool elided);
    bool isElided() const { return m_elided; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return !m_elided; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int horizontalExtra() const;
    // Drops the measured heights once the text, font or margins differ from theirs.
    void validateCache() const;

    bool m_elided = false;
    // Layouts ask for the height at the same few widths many times per pass; the word
    // wrap behind each answer is measured once.
    mutable QString m_measuredText;
    mutable QFont m_measuredFont;
    mutable QMargins m_measuredMargins;
    mutable int m_measuredMargin = 0;
    mutable QHash<int, int> m_heights;
};

}  // namespace zorv::widgets
