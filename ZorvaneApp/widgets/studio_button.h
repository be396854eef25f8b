#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QStaticText>
#include <string>

#include "shape_cache.h"

namespace zorv::widgets {

// The colours of a plain button in one state.
struct ButtonLook {
    QColor fill = Qt::transparent;
    QColor outline = Qt::transparent;
    double outlineWidth = 0;
    QColor text = Qt::white;
    QColor symbol;  // invalid: the text colour

    bool operator==(const ButtonLook&) const = default;
};

// A plain button drawn entirely here: an optional picture, an optional symbol and a
// text, padded, on a filled and outlined rounded shape. The whole label is the hit
// area and state shows only through colour; a disabled button is dimmed.
class StudioButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit StudioButton(QWidget* parent = nullptr);

    // `pixels` 0: the symbol takes the label font's pixel size.
    void setSymbol(const std::string& name, int pixels = 0);
    const std::string& symbol() const { return m_symbol; }
    void setPicture(const QImage& picture, int box);
    void setPadding(int horizontal, int vertical);
    void setSpacing(int spacing);
    void setRadius(double radius);
    void setCapsule(bool capsule);
    void setLook(const ButtonLook& look);
    void setSelectedLook(const ButtonLook& look);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // One line, shortened with an ellipsis when the button is narrower than its text.
    void setElided(bool elided);
    // Sets the text, the tooltip and, for a button without text, the accessible name.
    void setTexts(const QString& text, const QString& tooltip = {});

    const ButtonLook& currentLook() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int symbolPixels() const;
    QSize contentSize(int textWidth) const;
    // The text's width, measured once per text and font: layouts ask for size hints
    // many times per pass and every paint needs it.
    int textWidth() const;
    const QStaticText& shownText(int width);

    std::string m_symbol;
    int m_symbolPixels = 0;
    QImage m_picture;
    QImage m_scaledPicture;
    int m_pictureBox = 0;
    int m_padH = 0;
    int m_padV = 0;
    int m_spacing = 6;
    double m_radius = 0;
    bool m_capsule = false;
    bool m_selected = false;
    bool m_elided = false;
    ButtonLook m_look;
    ButtonLook m_selectedLook;
    ShapeCache m_shape;

    mutable QString m_measuredText;
    mutable QFont m_measuredFont;
    mutable int m_measuredWidth = -1;
    // The laid-out label as last painted, kept until its text, font or width changes.
    QStaticText m_staticText;
    QString m_staticSource;
    QFont m_staticFont;
    int m_staticWidth = -1;
};

}  // namespace zorv::widgets
