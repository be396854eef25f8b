/*
 * Pure rules for a cast filter, speaker colours, a bookmark comparison and a row's spring motion;
 * they depend only on their arguments and fixed constants.
 */
#include "script_column_rules.h"

#include <cmath>
#include <numbers>

#include "theme/zorv_palette.h"

namespace zorv::windows {

// With "Pilot" set, tapping "Pilot" clears the filter and tapping "Guide" replaces it; no member
// also clears it.
std::optional<std::string> castFilterAfterTap(const std::optional<std::string>& filter,
                                              const std::optional<std::string>& member) {
    if (!member || filter == member) return std::nullopt;
    return member;
}

// Two empty optionals are equal, so the whole cast chip is selected when no filter is set.
bool isCastChipSelected(const std::optional<std::string>& filter,
                        const std::optional<std::string>& member) {
    return filter == member;
}

ZorvColor speakerTint(const std::vector<CharacterVoiceProfile>* cast, const std::string& speaker) {
    if (cast) {
        for (const CharacterVoiceProfile& member : *cast) {
            if (member.name == speaker) return ZorvColor::fromHexString(member.voiceTintHex);
        }
    }
    return ZorvPalette::primaryBlue();
}

bool isBeyondBookmark(std::int64_t bookmarkPage, std::int64_t page) { return bookmarkPage < page; }

// Can pass 1 before settling: the formula peaks near 1.02 at about 0.28 s. The cut at
// kRowSpringSeconds makes the end exactly 1.
double rowSpringProgress(double seconds) {
    if (seconds <= 0) return 0;
    if (seconds >= kRowSpringSeconds) return 1;
    // An under-damped spring's step response: the response is its undamped period.
    constexpr double kResponse = 0.35;
    constexpr double kDamping = 0.78;
    const double omega = 2 * std::numbers::pi / kResponse;
    const double damped = omega * std::sqrt(1 - kDamping * kDamping);
    const double decay = std::exp(-kDamping * omega * seconds);
    return 1 - decay * (std::cos(damped * seconds) +
                        kDamping * omega / damped * std::sin(damped * seconds));
}

}  // namespace zorv::windows
