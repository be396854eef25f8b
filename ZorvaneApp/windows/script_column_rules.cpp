#include "script_column_rules.h"

#include "theme/zorv_palette.h"

namespace zorv::windows {

std::optional<std::string> castFilterAfterTap(const std::optional<std::string>& filter,
                                              const std::optional<std::string>& member) {
    if (!member || filter == member) return std::nullopt;
    return member;
}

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

}  // namespace zorv::windows
