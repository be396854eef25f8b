#pragma once

#include <string_view>
#include <vector>

#include "model/book_record.h"
#include "model/scene_beat.h"

namespace zorv {

// A built-in book: its record and its beats in reading order.
struct BundledClassic {
    BookRecord book;
    std::vector<SceneBeat> beats;
};

// The two public-domain works that ship inside the program, built in code so
// that a new library is never empty. Every call builds the values afresh.
namespace BundledClassicsCatalog {

inline constexpr std::string_view sherlockBookId = "classic-sherlock-anden";
inline constexpr std::string_view relativityBookId = "classic-brannoch-relatividad";
// The ids of allClassics(), in its order, known without building the books.
inline constexpr std::string_view allClassicIds[] = {sherlockBookId, relativityBookId};

BundledClassic sherlockClassic();
BundledClassic relativityClassic();
// Both, the detective first.
std::vector<BundledClassic> allClassics();

}  // namespace BundledClassicsCatalog

}  // namespace zorv
