#pragma once

#include <string>
#include <string_view>

namespace zorv {

// Turns free text into an FTS5 match expression: folded runs of letters, marks
// and digits, each made a prefix term, joined with " OR ". Nothing else of the
// input survives, so no user text can become FTS5 syntax. Empty when the text
// holds no piece of at least two characters.
std::string ftsMatchExpression(std::string_view query);

}  // namespace zorv
