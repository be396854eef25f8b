#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <optional>
#include <span>
#include <string_view>

class QPainter;

namespace zorv::widgets {

// The icon font every symbol is drawn from (fonts-material-design-icons-iconfont).
inline constexpr const char* kSymbolFamily = "Material Icons";

struct SymbolEntry {
    std::string_view name;  // the name the windows use, e.g. "lock.shield.fill"
    char32_t codepoint;     // the icon font's glyph
};

// Every symbol name of the windows, in one table.
std::span<const SymbolEntry> symbolTable();

// The glyph of `name`; none for a name not in the table.
std::optional<char32_t> symbolCodepoint(std::string_view name);

// The glyph to draw: the table's, or a neutral question mark for an unknown name.
char32_t symbolGlyph(std::string_view name);
QString symbolText(std::string_view name);

// The icon font at a pixel size; it has one weight.
QFont symbolFont(int pixels);

// Draws one glyph centred in `box`, tinted `tint`.
void paintSymbol(QPainter& painter, const QRectF& box, std::string_view name, int pixels,
                 const QColor& tint);

}  // namespace zorv::widgets
