#pragma once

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

    bool m_elided = false;
};

}  // namespace zorv::widgets
