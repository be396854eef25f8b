#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/character_voice_profile.h"
#include "theme/zorv_color.h"

namespace zorv::windows {

// The cast filter after a chip tap. `member` none is the whole-cast chip, which clears
// the filter; a member's own chip clears it when it is already the filter and moves it
// there otherwise.
std::optional<std::string> castFilterAfterTap(const std::optional<std::string>& filter,
                                              const std::optional<std::string>& member);

// Whether the chip of `member` (none: the whole cast) shows as selected. Names compare
// exactly, so two members of the same name are selected together.
bool isCastChipSelected(const std::optional<std::string>& filter,
                        const std::optional<std::string>& member);

// The colour of a speaker: the first cast member of exactly that name, else blue.
// `cast` none: no current book.
ZorvColor speakerTint(const std::vector<CharacterVoiceProfile>* cast, const std::string& speaker);

// A page the reader has not reached: beyond the bookmark (1 without a book).
bool isBeyondBookmark(std::int64_t bookmarkPage, std::int64_t page);

// The active row's spring (response 0.35 s, damping 0.78): how far a change has come
// after `seconds`, from 0 to 1 with a slight overshoot; exactly 1 once it has settled.
double rowSpringProgress(double seconds);
// The time after which the spring counts as settled.
inline constexpr double kRowSpringSeconds = 0.6;

}  // namespace zorv::windows
