#include "laid_out_text.h"

namespace zorv::windows {
namespace {

// A cut text ends at a space when one lies this close before the limit.
constexpr std::size_t kCutAtSpaceWithin = 200;

}  // namespace

LaidOutPart laidOutPart(const std::string& text) {
    // A character is at least one byte.
    if (text.size() <= kMaxLaidOutCharacters) return {text, false};
    std::size_t characters = 0;
    std::size_t end = 0;
    for (; end < text.size(); ++end) {
        if ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) continue;
        if (characters == kMaxLaidOutCharacters) break;
        ++characters;
    }
    if (end == text.size()) return {text, false};
    const std::size_t space = text.rfind(' ', end);
    if (space != std::string::npos && end - space < kCutAtSpaceWithin) end = space;
    return {std::string_view(text).substr(0, end), true};
}

QString laidOutText(const std::string& text) { return laidOutText(laidOutPart(text)); }

QString laidOutText(const LaidOutPart& part) {
    QString shown = QString::fromUtf8(part.shown.data(), static_cast<qsizetype>(part.shown.size()));
    if (part.cut) shown += QChar(0x2026);
    return shown;
}

}  // namespace zorv::windows
