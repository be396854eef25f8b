/*
 * Holds a symbol name, a size and a tint, and paints them through paintSymbol; setters skip equal
 * values, and only a size change touches the layout.
 */
#include "symbol_icon.h"

#include <QPainter>

#include "symbols.h"

namespace zorv::widgets {

SymbolIcon::SymbolIcon(const std::string& symbol, int pixels, QWidget* parent)
    : QWidget(parent), m_pixels(pixels) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setSymbol(symbol);
}

void SymbolIcon::setSymbol(const std::string& symbol) {
    // The constructor's first call may pass an empty name, equal to the fresh m_symbol; the
    // property check still lets it through to be published.
    if (symbol == m_symbol && property("symbol").isValid()) return;
    m_symbol = symbol;
    setProperty("symbol", QString::fromStdString(symbol));
    update();
}

void SymbolIcon::setPixelSize(int pixels) {
    if (pixels == m_pixels) return;
    m_pixels = pixels;
    updateGeometry();
    update();
}

void SymbolIcon::setTint(const QColor& tint) {
    if (tint == m_tint) return;
    m_tint = tint;
    update();
}

QSize SymbolIcon::sizeHint() const { return {m_pixels, m_pixels}; }

void SymbolIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintSymbol(painter, rect(), m_symbol, m_pixels, m_tint);
}

}  // namespace zorv::widgets
