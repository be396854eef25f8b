/*
 * Maps the symbol names used by the windows to glyphs of the icon font and draws them. A name goes
 * through the table to a codepoint, or to the unknown glyph, then to a one-character string that
 * is laid out once per size and kept in a process-wide cache. paintSymbol centres that layout in
 * the box by its measured size. The cache has no lock, so painting must stay on one thread.
 */
#include "symbols.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QStaticText>
#include <array>

namespace zorv::widgets {
namespace {

// Codepoints from the icon package's map (scss/_variables.scss), drawn by codepoint so
// that no ligature lookup is needed.
constexpr std::array kSymbols{
    SymbolEntry{"arrow.up.circle.fill", 0xf182},              // arrow_circle_up
    SymbolEntry{"arrow.uturn.backward.circle.fill", 0xe166},  // undo
    SymbolEntry{"chevron.left", 0xe5cb},
    SymbolEntry{"chevron.right", 0xe5cc},
    SymbolEntry{"chevron.left.forwardslash.chevron.right", 0xe86f},  // code
    SymbolEntry{"book.and.wrench.fill", 0xea19},                     // menu_book
    SymbolEntry{"book.badge.plus", 0xe02e},                          // library_add
    SymbolEntry{"book.closed.fill", 0xe865},                         // book
    SymbolEntry{"book.pages.fill", 0xe666},                          // auto_stories
    SymbolEntry{"books.vertical.fill", 0xe02f},                      // library_books
    SymbolEntry{"doc.on.doc", 0xe14d},                               // content_copy
    SymbolEntry{"checkmark", 0xe5ca},                                // check
    SymbolEntry{"checkmark.circle.fill", 0xe86c},                    // check_circle
    SymbolEntry{"checkmark.shield.fill", 0xe8e8},                    // verified_user
    SymbolEntry{"lock.fill", 0xe897},                                // lock
    SymbolEntry{"lock.shield.fill", 0xe32a},                         // security
    SymbolEntry{"shield.checkered", 0xe9e0},                         // shield
    SymbolEntry{"bolt.shield", 0xea0b},                              // bolt
    SymbolEntry{"bolt.shield.fill", 0xe932},                         // offline_bolt
    SymbolEntry{"cloud.bolt.fill", 0xebdb},                          // thunderstorm
    SymbolEntry{"cloud.rain.fill", 0xf1ad},                          // umbrella
    SymbolEntry{"flame.fill", 0xef55},                               // local_fire_department
    SymbolEntry{"tram.fill", 0xe571},                                // tram
    SymbolEntry{"train.side.front.car", 0xe570},                     // train
    SymbolEntry{"figure.walk", 0xe536},                              // directions_walk
    SymbolEntry{"clock.fill", 0xe8b5},                               // schedule
    SymbolEntry{"atom", 0xea4b},                                     // science
    SymbolEntry{"cpu", 0xe322},                                      // memory
    SymbolEntry{"terminal.fill", 0xeb8e},                            // terminal
    SymbolEntry{"visionpro", 0xe9fe},                                // view_in_ar
    SymbolEntry{"globe", 0xe894},                                    // language
    SymbolEntry{"safari.fill", 0xe87a},                              // explore
    SymbolEntry{"cursorarrow.click.2", 0xe762},                      // ads_click
    SymbolEntry{"hand.raised.fill", 0xe925},                         // pan_tool
    SymbolEntry{"eye.fill", 0xe8f4},                                 // visibility
    SymbolEntry{"camera.aperture", 0xe3af},                          // camera
    SymbolEntry{"film.fill", 0xe02c},                                // movie
    SymbolEntry{"film.stack", 0xe04a},                               // video_library
    SymbolEntry{"play.rectangle.fill", 0xf06a},                      // smart_display
    SymbolEntry{"play.fill", 0xe037},                                // play_arrow
    SymbolEntry{"play.circle.fill", 0xe038},                         // play_circle_filled
    SymbolEntry{"stop.fill", 0xe047},                                // stop
    SymbolEntry{"stop.circle.fill", 0xef71},                         // stop_circle
    SymbolEntry{"speaker.slash.fill", 0xe04f},                       // volume_off
    SymbolEntry{"speaker.wave.3.fill", 0xe050},                      // volume_up
    SymbolEntry{"waveform.and.mic", 0xe91f},                         // record_voice_over
    SymbolEntry{"waveform.badge.plus", 0xe1b8},                      // graphic_eq
    SymbolEntry{"waveform.path.ecg", 0xeaa2},                        // monitor_heart
    SymbolEntry{"mic.fill", 0xe029},                                 // mic
    SymbolEntry{"mic.circle.fill", 0xe029},                          // mic
    SymbolEntry{"mic.badge.xmark", 0xe02b},                          // mic_off
    SymbolEntry{"plus.circle.fill", 0xe147},                         // add_circle
    SymbolEntry{"minus.circle.fill", 0xe15c},                        // remove_circle
    SymbolEntry{"questionmark.circle.fill", 0xe887},                 // help
    SymbolEntry{"info.circle.fill", 0xe88e},                         // info
    SymbolEntry{"magnifyingglass.circle.fill", 0xe8b6},              // search
    SymbolEntry{"sparkles", 0xe65f},                                 // auto_awesome
    SymbolEntry{"sparkles.rectangle.stack", 0xe661},                 // auto_awesome_motion
    SymbolEntry{"sparkles.rectangle.stack.fill", 0xe661},            // auto_awesome_motion
    SymbolEntry{"square.grid.2x2.fill", 0xe9b0},                     // grid_view
    SymbolEntry{"bubble.left.and.text.bubble.right.fill", 0xe0bf},   // forum
    SymbolEntry{"link.badge.plus", 0xe178},                          // add_link
    SymbolEntry{"xmark", 0xe5cd},                                    // close
    SymbolEntry{"xmark.circle.fill", 0xe5c9},                        // cancel
};

// Kept outside the table, so symbolCodepoint can still report an unknown name as missing.
constexpr char32_t kUnknownGlyph = 0xe8fd;  // help_outline

}  // namespace

// The view points at constant storage that lasts as long as the program, so callers may keep it.
std::span<const SymbolEntry> symbolTable() { return kSymbols; }

// Scans the table from the top and compares whole, case-sensitive names, so with a repeated name
// the first entry would win. An empty name matches no entry.
std::optional<char32_t> symbolCodepoint(std::string_view name) {
    for (const SymbolEntry& entry : kSymbols) {
        if (entry.name == name) return entry.codepoint;
    }
    return std::nullopt;
}

// Always yields something to draw: "lock.fill" gives 0xe897, while an unlisted "lock.open" gives
// kUnknownGlyph, so a missing entry shows up on screen instead of leaving a gap.
char32_t symbolGlyph(std::string_view name) {
    return symbolCodepoint(name).value_or(kUnknownGlyph);
}

QString symbolText(std::string_view name) {
    const char32_t glyph = symbolGlyph(name);
    // The length of 1 is needed because a lone char32_t has no terminating zero to stop at.
    return QString::fromUcs4(&glyph, 1);
}

QFont symbolFont(int pixels) {
    QFont font(QString::fromLatin1(kSymbolFamily));
    // QFont refuses pixel sizes of zero or less, so 0 and -3 both become 1.
    font.setPixelSize(pixels > 0 ? pixels : 1);
    // Without merging, Qt takes no substitute glyph from another font when this one lacks the
    // codepoint.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

namespace {

// A glyph laid out once per name and size: windows paint the same few symbols on
// every repaint, and shaping them each time cost more than drawing them.
struct LaidOutSymbol {
    // Laid out with the font of its cache key; it has to be drawn with that same font to be
    // reused.
    QStaticText text;
    QSizeF size;  // the advance and the line height, which centring uses
};

// The reference points into the cache and holds only until the next call, which may insert or
// clear. Use it at once and do not store it.
const LaidOutSymbol& laidOutSymbol(const QString& glyph, int pixels) {
    static QHash<QPair<QString, int>, LaidOutSymbol> cache;
    constexpr qsizetype kKept = 512;
    const QPair<QString, int> key(glyph, pixels);
    // constFind and constEnd look the entry up without creating an empty one, as operator[] would.
    if (const auto known = cache.constFind(key); known != cache.constEnd()) return *known;
    // At 512 entries the whole cache is dropped; the few symbols on screen fill it again at the
    // next paint.
    if (cache.size() >= kKept) cache.clear();
    const QFont font = symbolFont(pixels);
    const QFontMetricsF metrics(font);
    LaidOutSymbol laid{QStaticText(glyph),
                       QSizeF(metrics.horizontalAdvance(glyph), metrics.height())};
    // Spares the check for rich text that the default format makes.
    laid.text.setTextFormat(Qt::PlainText);
    laid.text.setPerformanceHint(QStaticText::AggressiveCaching);
    // Lays the glyph out now, for an untransformed painter, rather than at the first draw.
    laid.text.prepare(QTransform(), font);
    return *cache.insert(key, std::move(laid));
}

}  // namespace

void paintSymbol(QPainter& painter, const QRectF& box, std::string_view name, int pixels,
                 const QColor& tint) {
    const LaidOutSymbol& laid = laidOutSymbol(symbolText(name), pixels);
    // Font and pen are changed below, and callers such as the row painter go on using the same
    // painter.
    painter.save();
    painter.setFont(symbolFont(pixels));
    painter.setPen(tint);
    // A 16 by 18 glyph in a 24 by 24 box at the origin starts at (4, 3). A glyph larger than the
    // box spills over evenly, as nothing here clips it.
    const QPointF topLeft(box.center().x() - laid.size.width() / 2.0,
                          box.center().y() - laid.size.height() / 2.0);
    painter.drawStaticText(topLeft, laid.text);
    painter.restore();
}

}  // namespace zorv::widgets
