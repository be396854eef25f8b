#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

namespace zorv::windows {

// What the window lays out of a book's text, which may be a paragraph of millions of
// characters: at most kMaxLaidOutCharacters characters. A longer text is cut at the last
// space before that, if one is near, and ends in "…"; the text itself stays whole.
struct LaidOutPart {
    std::string_view shown;
    bool cut = false;
};
inline constexpr std::size_t kMaxLaidOutCharacters = 20000;
LaidOutPart laidOutPart(const std::string& text);

// The part as the window shows it, "…" at its end when cut.
QString laidOutText(const LaidOutPart& part);
QString laidOutText(const std::string& text);

}  // namespace zorv::windows
