#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "json/json_reader.h"
#include "model/app_language.h"
#include "model/book_record.h"
#include "model/dialogue_message.h"
#include "model/enums.h"
#include "model/scene_beat.h"

// The one JSON form of the model records: an object per record with a member
// per field in declaration order, enumerations by raw value, absent optionals
// left out, instants as seconds since 2001-01-01 00:00:00 UTC.
namespace zorv {

nlohmann::ordered_json toJson(AppLanguage value);
nlohmann::ordered_json toJson(BookSourceFormat value);
nlohmann::ordered_json toJson(AmbientSoundscape value);
nlohmann::ordered_json toJson(FoleyCue value);
nlohmann::ordered_json toJson(SpeakerRole value);
nlohmann::ordered_json toJson(DialogueMode value);
nlohmann::ordered_json toJson(const AnchorPhotoProfile& value);
nlohmann::ordered_json toJson(const CharacterVoiceProfile& value);
nlohmann::ordered_json toJson(const VisualPanelItem& value);
nlohmann::ordered_json toJson(const BookRecord& value);
nlohmann::ordered_json toJson(const SceneBeat& value);
nlohmann::ordered_json toJson(const CitationReference& value);
nlohmann::ordered_json toJson(const DialogueMessage& value);

// Strict decoding: every member but an optional one is required, a member of
// the wrong JSON type, an integer that is not a whole number in the signed
// 64-bit range, a number that is not finite or does not fit its field, or an
// unknown raw value throws json::JsonDecodingError. Members of other names are
// ignored; a missing or null optional gives none. An integer written with a
// fraction or exponent ("3.0", "1e2") is accepted when its value is whole.
template <class T>
T fromJson(const nlohmann::json& value);

template <class T>
T fromJson(const nlohmann::ordered_json& value) {
    return fromJson<T>(nlohmann::json(value));
}

template <>
AppLanguage fromJson<AppLanguage>(const nlohmann::json& value);
template <>
BookSourceFormat fromJson<BookSourceFormat>(const nlohmann::json& value);
template <>
AmbientSoundscape fromJson<AmbientSoundscape>(const nlohmann::json& value);
template <>
FoleyCue fromJson<FoleyCue>(const nlohmann::json& value);
template <>
SpeakerRole fromJson<SpeakerRole>(const nlohmann::json& value);
template <>
DialogueMode fromJson<DialogueMode>(const nlohmann::json& value);
template <>
AnchorPhotoProfile fromJson<AnchorPhotoProfile>(const nlohmann::json& value);
template <>
CharacterVoiceProfile fromJson<CharacterVoiceProfile>(const nlohmann::json& value);
template <>
VisualPanelItem fromJson<VisualPanelItem>(const nlohmann::json& value);
template <>
BookRecord fromJson<BookRecord>(const nlohmann::json& value);
template <>
SceneBeat fromJson<SceneBeat>(const nlohmann::json& value);
template <>
CitationReference fromJson<CitationReference>(const nlohmann::json& value);
template <>
DialogueMessage fromJson<DialogueMessage>(const nlohmann::json& value);

// The stored form of a book: compact, members not sorted, every "/" as "\/",
// non-ASCII as itself. Throws json::JsonEncodingError when a number is not
// finite or a text is not valid UTF-8; nothing is returned then.
std::string encodeBookRecord(const BookRecord& book);

// Parses and decodes a stored book; throws json::JsonDecodingError.
BookRecord decodeBookRecord(std::string_view text);

}  // namespace zorv
