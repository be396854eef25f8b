/*
 * Turns the model records into ordered JSON and back. Encoding inserts members in the order they
 * are to be written and hands nested records and enumerations to their own toJson overload.
 * Decoding wraps each record in a MemberReader, which finds members by name, checks type and
 * range, and throws on the first failure, so a partly filled record never reaches the caller. The
 * two directions share no table of keys: a member must be spelled alike in the toJson and fromJson
 * of its record, and a field added to one must be added to the other.
 */
#include "model/model_json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "json/json_writer.h"

namespace zorv {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;
using zorv::json::JsonDecodingError;

// 2001-01-01 00:00:00 UTC in seconds since 1970: the reference of instants.
constexpr std::int64_t kReferenceEpochSeconds = 978307200;

// A float as the double of its shortest decimal form, so the writer prints
// "1.1" rather than the double closest to the float (1.100000023841858); it
// still reads back to the same float.
double floatForJson(float value) {
    // Infinities and NaN have no decimal digits to shorten; they are widened unchanged and left
    // for the writer to refuse.
    if (!std::isfinite(value)) return static_cast<double>(value);
    char digits[32];
    // Without a precision argument to_chars gives the shortest text that reads back to the same
    // float: 1.1f gives "1.1", which is then parsed as the double 1.1.
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    double shortest = 0;
    const auto read = std::from_chars(digits, written.ptr, shortest);
    // If a conversion fails, or narrowing the parsed double lands on another float, plain widening
    // is used instead. Widening is exact, so the value still reads back to the same float, only
    // with more digits.
    if (written.ec != std::errc() || read.ec != std::errc() ||
        static_cast<float>(shortest) != value) {
        return static_cast<double>(value);
    }
    return shortest;
}

// Seconds since the reference date, in integer parts first so that neither the
// whole seconds lose precision nor any instant of the clock's range overflows.
double secondsSinceReference(std::chrono::system_clock::time_point instant) {
    using namespace std::chrono;
    // Division and remainder both truncate toward zero, so before 1970 the two parts are negative
    // together and still add up. An instant 1.5 s before 1970 gives quotient -1 and remainder
    // -500000000, hence -978307201 - 0.5 = -978307201.5.
    const std::int64_t nanos = duration_cast<nanoseconds>(instant.time_since_epoch()).count();
    // The reference is subtracted in whole seconds; subtracting it in nanoseconds could overflow
    // for instants near the early end of the 64-bit range.
    const std::int64_t wholeSeconds = nanos / 1'000'000'000 - kReferenceEpochSeconds;
    const std::int64_t remainder = nanos % 1'000'000'000;
    return static_cast<double>(wholeSeconds) + static_cast<double>(remainder) / 1e9;
}

// Gives every member error one shape, for example "BookRecord.totalPages: missing member".
std::string describe(std::string_view record, std::string_view member, std::string_view problem) {
    std::string out(record);
    out += '.';
    out += member;
    out += ": ";
    out += problem;
    return out;
}

// `what` only prefixes the error text: a bare type name when the enumeration is decoded by itself,
// "SceneBeat.foleyCue" when it comes through a MemberReader.
template <class E>
E enumFromJson(const Json& value, std::string_view what) {
    if (!value.is_string())
        throw JsonDecodingError(std::string(what) + ": expected a string raw value");
    const auto& raw = value.get_ref<const std::string&>();
    // An unknown text is an error rather than a default, so a misspelt or differently cased raw
    // value stops the decoding of the whole record around it.
    if (auto parsed = fromRawValue<E>(raw)) return *parsed;
    throw JsonDecodingError(std::string(what) + ": unknown raw value \"" + raw + "\"");
}

// Member access for one record's decoding, with the record's name in every error.
class MemberReader {
public:
    // The object check has to come first: find() on an array or a string simply reports nothing
    // found, and the error would then blame a missing member instead of the wrong type.
    MemberReader(const Json& object, std::string_view record) : m_object(object), m_record(record) {
        if (!object.is_object())
            throw JsonDecodingError(std::string(record) + ": expected an object");
    }

    // A member that is present but null counts as found here; the type check of the calling reader
    // then refuses it.
    const Json& required(const char* key) const {
        const auto found = m_object.find(key);
        if (found == m_object.end())
            throw JsonDecodingError(describe(m_record, key, "missing member"));
        return *found;
    }
    // Missing and null both come back as nullptr. Otherwise the pointer leads into the object
    // being read, so it is valid only as long as that object.
    const Json* optional(const char* key) const {
        const auto found = m_object.find(key);
        if (found == m_object.end() || found->is_null()) return nullptr;
        return &*found;
    }

    std::string text(const char* key) const { return textOf(required(key), key); }
    // Only absence or null gives none; a value of another type still throws, as it does for a
    // required text.
    std::optional<std::string> optionalText(const char* key) const {
        const Json* value = optional(key);
        return value ? std::optional(textOf(*value, key)) : std::nullopt;
    }

    std::int64_t integer(const char* key) const { return integerOf(required(key), key); }
    std::optional<std::int64_t> optionalInteger(const char* key) const {
        const Json* value = optional(key);
        return value ? std::optional(integerOf(*value, key)) : std::nullopt;
    }

    // Accepts JSON integers as well as fractions, so 5 and 5.0 give the same double. Integers
    // beyond 2^53 may be rounded to the nearest double.
    double number(const char* key) const {
        const Json& value = required(key);
        if (!value.is_number())
            throw JsonDecodingError(describe(m_record, key, "expected a number"));
        const double out = value.get<double>();
        // JSON text cannot spell infinity or NaN, but a Json value built in code can hold them.
        if (!std::isfinite(out))
            throw JsonDecodingError(describe(m_record, key, "number is not finite"));
        return out;
    }

    // Narrows with an explicit range check, because converting a double outside the float range is
    // undefined behaviour in C++.
    float floatNumber(const char* key) const {
        const double wide = number(key);
        constexpr double kMax = std::numeric_limits<float>::max();
        // Past the largest float by more than half a unit the value would round to infinity.
        const double limit = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
        // The largest float is 2^128 - 2^104 and the limit is 2^128 - 2^103, halfway to the next
        // step. The halfway value itself would round to infinity, hence >= and not >.
        if (std::fabs(wide) >= limit)
            throw JsonDecodingError(describe(m_record, key, "number out of float range"));
        // Between the largest float and the limit, the nearest float is the largest one. This
        // matters for round trips: its shortest form, 3.4028235e38, is slightly above it when read
        // as a double, and is brought back here.
        if (wide > kMax) return std::numeric_limits<float>::max();
        if (wide < -kMax) return -std::numeric_limits<float>::max();
        return static_cast<float>(wide);
    }

    // Numbers and texts are not converted: 1 and "true" are both refused.
    bool boolean(const char* key) const {
        const Json& value = required(key);
        if (!value.is_boolean())
            throw JsonDecodingError(describe(m_record, key, "expected a boolean"));
        return value.get<bool>();
    }

    template <class E>
    E enumeration(const char* key) const {
        // The qualified name lets the error say which member was wrong, for example
        // "BookRecord.format", and not just which enumeration.
        return enumFromJson<E>(required(key), std::string(m_record) + "." + key);
    }
    // Tolerates absence, not bad content: a missing or null cue gives none, while an unknown raw
    // value throws.
    template <class E>
    std::optional<E> optionalEnumeration(const char* key) const {
        const Json* value = optional(key);
        if (value == nullptr) return std::nullopt;
        return enumFromJson<E>(*value, std::string(m_record) + "." + key);
    }

    // An error inside the nested record names that record only, such as
    // "AnchorPhotoProfile.paletteDirective", without the outer one; the outer name appears when
    // the member itself is missing.
    template <class T>
    T record(const char* key) const {
        return fromJson<T>(required(key));
    }
    // Keeps the order of the array, and an empty array gives an empty vector. One element that
    // fails to decode throws and discards the whole list; elements are not skipped.
    template <class T>
    std::vector<T> list(const char* key) const {
        const Json& value = required(key);
        if (!value.is_array())
            throw JsonDecodingError(describe(m_record, key, "expected an array"));
        std::vector<T> out;
        out.reserve(value.size());
        for (const Json& element : value) out.push_back(fromJson<T>(element));
        return out;
    }

private:
    // Takes a value already looked up, so required and optional members share one check; `key`
    // serves only the error text.
    std::string textOf(const Json& value, const char* key) const {
        if (!value.is_string())
            throw JsonDecodingError(describe(m_record, key, "expected a string"));
        return value.get<std::string>();
    }

    // Sorts by how the library stores the number: parsed non-negative integers are held as
    // unsigned, negative ones as signed, and anything written with a fraction or exponent as
    // floating point.
    std::int64_t integerOf(const Json& value, const char* key) const {
        // is_number_integer is also true for unsigned values, so they are excluded here; otherwise
        // a value above the signed maximum would be converted without the range check below.
        if (value.is_number_integer() && !value.is_number_unsigned())
            return value.get<std::int64_t>();
        if (value.is_number_unsigned()) {
            const auto wide = value.get<std::uint64_t>();
            // The largest accepted value is 9223372036854775807; one more still fits the unsigned
            // type but is refused.
            if (wide > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                throw JsonDecodingError(describe(m_record, key, "integer out of range"));
            }
            return static_cast<std::int64_t>(wide);
        }
        if (value.is_number_float()) {
            const double wide = value.get<double>();
            // [-2^63, 2^63): both bounds are exact doubles.
            constexpr double kBound = 9223372036854775808.0;
            // All tests come before the cast, which is undefined for a value outside the target
            // range. 1e2 passes and gives 100, while 2.5 fails because its truncation is 2. The
            // lower bound is inclusive and the upper one exclusive, since -2^63 fits in 64 signed
            // bits and 2^63 does not.
            if (!std::isfinite(wide) || std::trunc(wide) != wide || wide < -kBound ||
                wide >= kBound) {
                throw JsonDecodingError(
                    describe(m_record, key, "not a whole number in the 64-bit range"));
            }
            return static_cast<std::int64_t>(wide);
        }
        // Reached by every value that is not a number, null and quoted digits such as "3"
        // included.
        throw JsonDecodingError(describe(m_record, key, "expected an integer"));
    }

    // Both members are borrowed, so the object and the record name must outlive the reader. In
    // this file readers are locals of a fromJson call and the names are string literals.
    const Json& m_object;
    std::string_view m_record;
};

}  // namespace

// Storing the text and not the position lets enumerators be reordered without changing the JSON.
// Changing a raw value, however, makes texts already written with the former one fail to decode.
OrderedJson toJson(AppLanguage value) { return std::string(rawValue(value)); }
OrderedJson toJson(BookSourceFormat value) { return std::string(rawValue(value)); }
OrderedJson toJson(AmbientSoundscape value) { return std::string(rawValue(value)); }
OrderedJson toJson(FoleyCue value) { return std::string(rawValue(value)); }
OrderedJson toJson(SpeakerRole value) { return std::string(rawValue(value)); }
OrderedJson toJson(DialogueMode value) { return std::string(rawValue(value)); }

OrderedJson toJson(const AnchorPhotoProfile& value) {
    // ordered_json keeps insertion order, so the order of the assignments below is the order of
    // the members in the output; the same holds for the other records.
    OrderedJson out = OrderedJson::object();
    out["anchorAssetName"] = value.anchorAssetName;
    out["eraAndSettingES"] = value.eraAndSettingES;
    out["eraAndSettingEN"] = value.eraAndSettingEN;
    out["protagonistAppearanceES"] = value.protagonistAppearanceES;
    out["protagonistAppearanceEN"] = value.protagonistAppearanceEN;
    out["paletteDirective"] = value.paletteDirective;
    out["cameraAndLighting"] = value.cameraAndLighting;
    return out;
}

OrderedJson toJson(const CharacterVoiceProfile& value) {
    OrderedJson out = OrderedJson::object();
    out["id"] = value.id;
    out["name"] = value.name;
    out["role"] = toJson(value.role);
    out["voiceTintHex"] = value.voiceTintHex;
    // Both multipliers go through floatForJson: assigning the float directly would store its
    // widened double, so 0.9f would print as 0.8999999761581421 rather than 0.9.
    out["pitchMultiplier"] = floatForJson(value.pitchMultiplier);
    out["rateMultiplier"] = floatForJson(value.rateMultiplier);
    out["timbreHintES"] = value.timbreHintES;
    out["timbreHintEN"] = value.timbreHintEN;
    out["traitsES"] = value.traitsES;
    out["traitsEN"] = value.traitsEN;
    return out;
}

OrderedJson toJson(const VisualPanelItem& value) {
    OrderedJson out = OrderedJson::object();
    out["id"] = value.id;
    out["index"] = value.index;
    out["titleES"] = value.titleES;
    out["titleEN"] = value.titleEN;
    out["captionES"] = value.captionES;
    out["captionEN"] = value.captionEN;
    out["assetName"] = value.assetName;
    out["pageStart"] = value.pageStart;
    out["pageEnd"] = value.pageEnd;
    out["motionCaptionES"] = value.motionCaptionES;
    out["motionCaptionEN"] = value.motionCaptionEN;
    return out;
}

OrderedJson toJson(const BookRecord& value) {
    OrderedJson out = OrderedJson::object();
    out["id"] = value.id;
    out["titleES"] = value.titleES;
    out["titleEN"] = value.titleEN;
    out["author"] = value.author;
    out["format"] = toJson(value.format);
    // No value means no member rather than a null. The decoder reads either as none, but the
    // encoder produces only the first form.
    if (value.sourcePath) out["sourcePath"] = *value.sourcePath;
    out["totalPages"] = value.totalPages;
    out["currentBookmarkPage"] = value.currentBookmarkPage;
    out["isBundledClassic"] = value.isBundledClassic;
    out["isScientificCanvasEnabled"] = value.isScientificCanvasEnabled;
    out["defaultAmbient"] = toJson(value.defaultAmbient);
    out["protagonistName"] = value.protagonistName;
    out["anchorProfile"] = toJson(value.anchorProfile);
    // Starting from an explicit array makes an empty cast come out as []. A default-constructed
    // value is null, which list() would refuse when the book is read back; the panels below need
    // the same.
    OrderedJson cast = OrderedJson::array();
    for (const auto& member : value.cast) cast.push_back(toJson(member));
    out["cast"] = std::move(cast);
    OrderedJson panels = OrderedJson::array();
    for (const auto& panel : value.panels) panels.push_back(toJson(panel));
    out["panels"] = std::move(panels);
    // Written as the record holds it, without the shift to the 2001 reference that a message
    // timestamp gets.
    out["addedAtEpoch"] = value.addedAtEpoch;
    return out;
}

OrderedJson toJson(const SceneBeat& value) {
    OrderedJson out = OrderedJson::object();
    out["id"] = value.id;
    out["bookId"] = value.bookId;
    out["chapterIndex"] = value.chapterIndex;
    out["chapterTitleES"] = value.chapterTitleES;
    out["chapterTitleEN"] = value.chapterTitleEN;
    out["pageIndex"] = value.pageIndex;
    out["beatIndex"] = value.beatIndex;
    out["speakerName"] = value.speakerName;
    out["speakerRole"] = toJson(value.speakerRole);
    out["textES"] = value.textES;
    out["textEN"] = value.textEN;
    out["emotionES"] = value.emotionES;
    out["emotionEN"] = value.emotionEN;
    // A beat without an effect has no "foleyCue" member at all, which optionalEnumeration reads
    // back as none.
    if (value.foleyCue) out["foleyCue"] = toJson(*value.foleyCue);
    out["ambientScene"] = toJson(value.ambientScene);
    out["visualPanelIndex"] = value.visualPanelIndex;
    out["isTechnical"] = value.isTechnical;
    return out;
}

OrderedJson toJson(const CitationReference& value) {
    OrderedJson out = OrderedJson::object();
    out["id"] = value.id;
    out["bookId"] = value.bookId;
    out["bookTitle"] = value.bookTitle;
    out["pageIndex"] = value.pageIndex;
    out["speakerName"] = value.speakerName;
    out["excerpt"] = value.excerpt;
    return out;
}

OrderedJson toJson(const DialogueMessage& value) {
    OrderedJson out = OrderedJson::object();
    out["id"] = value.id;
    out["mode"] = toJson(value.mode);
    out["question"] = value.question;
    out["answer"] = value.answer;
    // Citations are appended in their stored order, which carries meaning: it is the order in
    // which the answer cites them.
    OrderedJson citations = OrderedJson::array();
    for (const auto& citation : value.citations) citations.push_back(toJson(citation));
    out["citations"] = std::move(citations);
    if (value.spoilerBoundPage) out["spoilerBoundPage"] = *value.spoilerBoundPage;
    out["blockedFutureSpoiler"] = value.blockedFutureSpoiler;
    // The clock value becomes a double of seconds, so detail finer than the double can hold is
    // lost here; decoding then rounds to whole microseconds.
    out["timestamp"] = secondsSinceReference(value.timestamp);
    return out;
}

// Decoded by themselves, enumerations have no member to name, so errors carry just the type name.
// These specialisations are declared in the header, ahead of the reader templates above that call
// fromJson.
template <>
AppLanguage fromJson<AppLanguage>(const Json& value) {
    return enumFromJson<AppLanguage>(value, "AppLanguage");
}
template <>
BookSourceFormat fromJson<BookSourceFormat>(const Json& value) {
    return enumFromJson<BookSourceFormat>(value, "BookSourceFormat");
}
template <>
AmbientSoundscape fromJson<AmbientSoundscape>(const Json& value) {
    return enumFromJson<AmbientSoundscape>(value, "AmbientSoundscape");
}
template <>
FoleyCue fromJson<FoleyCue>(const Json& value) {
    return enumFromJson<FoleyCue>(value, "FoleyCue");
}
template <>
SpeakerRole fromJson<SpeakerRole>(const Json& value) {
    return enumFromJson<SpeakerRole>(value, "SpeakerRole");
}
template <>
DialogueMode fromJson<DialogueMode>(const Json& value) {
    return enumFromJson<DialogueMode>(value, "DialogueMode");
}

template <>
AnchorPhotoProfile fromJson<AnchorPhotoProfile>(const Json& value) {
    // Braced initialisers are evaluated in the order written, so when several members are bad the
    // first one in this list is reported. Designators must also follow the declaration order of
    // the struct's fields.
    const MemberReader in(value, "AnchorPhotoProfile");
    return AnchorPhotoProfile{
        .anchorAssetName = in.text("anchorAssetName"),
        .eraAndSettingES = in.text("eraAndSettingES"),
        .eraAndSettingEN = in.text("eraAndSettingEN"),
        .protagonistAppearanceES = in.text("protagonistAppearanceES"),
        .protagonistAppearanceEN = in.text("protagonistAppearanceEN"),
        .paletteDirective = in.text("paletteDirective"),
        .cameraAndLighting = in.text("cameraAndLighting"),
    };
}

template <>
CharacterVoiceProfile fromJson<CharacterVoiceProfile>(const Json& value) {
    const MemberReader in(value, "CharacterVoiceProfile");
    return CharacterVoiceProfile{
        .id = in.text("id"),
        .name = in.text("name"),
        .role = in.enumeration<SpeakerRole>("role"),
        .voiceTintHex = in.text("voiceTintHex"),
        .pitchMultiplier = in.floatNumber("pitchMultiplier"),
        .rateMultiplier = in.floatNumber("rateMultiplier"),
        .timbreHintES = in.text("timbreHintES"),
        .timbreHintEN = in.text("timbreHintEN"),
        .traitsES = in.text("traitsES"),
        .traitsEN = in.text("traitsEN"),
    };
}

template <>
VisualPanelItem fromJson<VisualPanelItem>(const Json& value) {
    const MemberReader in(value, "VisualPanelItem");
    return VisualPanelItem{
        .id = in.text("id"),
        .index = in.integer("index"),
        .titleES = in.text("titleES"),
        .titleEN = in.text("titleEN"),
        .captionES = in.text("captionES"),
        .captionEN = in.text("captionEN"),
        .assetName = in.text("assetName"),
        .pageStart = in.integer("pageStart"),
        .pageEnd = in.integer("pageEnd"),
        .motionCaptionES = in.text("motionCaptionES"),
        .motionCaptionEN = in.text("motionCaptionEN"),
    };
}

// Only sourcePath may be missing or null. The profile, cast and panels are decoded in full, so one
// bad voice profile refuses the whole book. Any further required member would likewise make books
// stored without it fail to decode.
template <>
BookRecord fromJson<BookRecord>(const Json& value) {
    const MemberReader in(value, "BookRecord");
    return BookRecord{
        .id = in.text("id"),
        .titleES = in.text("titleES"),
        .titleEN = in.text("titleEN"),
        .author = in.text("author"),
        .format = in.enumeration<BookSourceFormat>("format"),
        .sourcePath = in.optionalText("sourcePath"),
        .totalPages = in.integer("totalPages"),
        .currentBookmarkPage = in.integer("currentBookmarkPage"),
        .isBundledClassic = in.boolean("isBundledClassic"),
        .isScientificCanvasEnabled = in.boolean("isScientificCanvasEnabled"),
        .defaultAmbient = in.enumeration<AmbientSoundscape>("defaultAmbient"),
        .protagonistName = in.text("protagonistName"),
        .anchorProfile = in.record<AnchorPhotoProfile>("anchorProfile"),
        .cast = in.list<CharacterVoiceProfile>("cast"),
        .panels = in.list<VisualPanelItem>("panels"),
        .addedAtEpoch = in.number("addedAtEpoch"),
    };
}

// foleyCue is the one optional member; a beat lacking any other, even an empty text, is refused.
template <>
SceneBeat fromJson<SceneBeat>(const Json& value) {
    const MemberReader in(value, "SceneBeat");
    return SceneBeat{
        .id = in.text("id"),
        .bookId = in.text("bookId"),
        .chapterIndex = in.integer("chapterIndex"),
        .chapterTitleES = in.text("chapterTitleES"),
        .chapterTitleEN = in.text("chapterTitleEN"),
        .pageIndex = in.integer("pageIndex"),
        .beatIndex = in.integer("beatIndex"),
        .speakerName = in.text("speakerName"),
        .speakerRole = in.enumeration<SpeakerRole>("speakerRole"),
        .textES = in.text("textES"),
        .textEN = in.text("textEN"),
        .emotionES = in.text("emotionES"),
        .emotionEN = in.text("emotionEN"),
        .foleyCue = in.optionalEnumeration<FoleyCue>("foleyCue"),
        .ambientScene = in.enumeration<AmbientSoundscape>("ambientScene"),
        .visualPanelIndex = in.integer("visualPanelIndex"),
        .isTechnical = in.boolean("isTechnical"),
    };
}

template <>
CitationReference fromJson<CitationReference>(const Json& value) {
    const MemberReader in(value, "CitationReference");
    return CitationReference{
        .id = in.text("id"),
        .bookId = in.text("bookId"),
        .bookTitle = in.text("bookTitle"),
        .pageIndex = in.integer("pageIndex"),
        .speakerName = in.text("speakerName"),
        .excerpt = in.text("excerpt"),
    };
}

template <>
DialogueMessage fromJson<DialogueMessage>(const Json& value) {
    using namespace std::chrono;
    const MemberReader in(value, "DialogueMessage");
    // The timestamp starts as a placeholder because it needs a range check and rounding first. If
    // either the members or the instant are refused, the exception leaves before `out` is
    // returned.
    DialogueMessage out{
        .id = in.text("id"),
        .mode = in.enumeration<DialogueMode>("mode"),
        .question = in.text("question"),
        .answer = in.text("answer"),
        .citations = in.list<CitationReference>("citations"),
        .spoilerBoundPage = in.optionalInteger("spoilerBoundPage"),
        .blockedFutureSpoiler = in.boolean("blockedFutureSpoiler"),
        .timestamp = {},
    };
    const double since = in.number("timestamp");
    // The clock counts nanoseconds in 64 bits, about 292 years either side of
    // 1970; 8e9 seconds from 2001 stays inside that with room to spare.
    constexpr double kReachSeconds = 8.0e9;
    // Has to precede the conversions below, which would overflow on a huge value. At the upper
    // limit the instant is 8978307200 s after 1970, under the roughly 9223372036 s that 64-bit
    // nanoseconds can hold.
    if (std::fabs(since) > kReachSeconds) {
        throw JsonDecodingError(describe("DialogueMessage", "timestamp", "instant out of range"));
    }
    // A double of seconds holds about a microsecond at today's dates; rounding
    // to it makes an instant of whole microseconds read back exactly.
    const double whole = std::floor(since);
    const auto micros =
        static_cast<std::int64_t>(whole) * 1'000'000 + std::llround((since - whole) * 1e6);
    // The sum is formed in microseconds, where it fits easily, and only then converted to the
    // clock's own tick.
    out.timestamp = system_clock::time_point(duration_cast<system_clock::duration>(
        seconds(kReferenceEpochSeconds) + microseconds(micros)));
    return out;
}

// Member order comes from toJson and the text form from the writer, so a change in either alters
// what is stored.
std::string encodeBookRecord(const BookRecord& book) { return json::writeCompact(toJson(book)); }

// Works in two stages, syntax first and then the strict member checks. Members are found by name,
// so their order in the text does not matter.
BookRecord decodeBookRecord(std::string_view text) {
    return fromJson<BookRecord>(json::parseJson(text));
}

}  // namespace zorv
