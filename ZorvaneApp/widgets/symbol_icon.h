#pragma once

#include <QColor>
#include <QWidget>
#include <string>

namespace zorv::widgets {

// One symbol glyph at a pixel size, tinted at paint time. The symbol's name stays
// readable as the dynamic property "symbol", so tests can tell which one shows.
class SymbolIcon : public QWidget {
    Q_OBJECT

public:
    explicit SymbolIcon(const std::string& symbol = {}, int pixels = 16, QWidget* parent = nullptr);

    void setSymbol(const std::string& symbol);
    const std::string& symbol() const { return m_symbol; }
    void setPixelSize(int pixels);
    int pixelSize() const { return m_pixels; }
    void setTint(const QColor& tint);
    const QColor& tint() const { return m_tint; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string m_symbol;
    int m_pixels;
    QColor m_tint = Qt::white;
};

}  // namespace zorv::widgets
