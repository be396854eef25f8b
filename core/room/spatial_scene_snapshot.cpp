/*
 * Converts a scene between its struct and its JSON text. Encoding builds an ordered object and
 * hands it to the compact writer. Decoding parses without exceptions, then reads key after key
 * through two typed helpers, and gives back a snapshot only when every read succeeds.
 */
#include "room/spatial_scene_snapshot.h"

#include "json/json_writer.h"

namespace zorv {

nlohmann::ordered_json toJson(const SpatialSceneSnapshot& snapshot) {
    // ordered_json keeps keys as inserted, so the order of these assignments is the order in the
    // text; a plain json object would sort them.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["bookTitle"] = snapshot.bookTitle;
    object["author"] = snapshot.author;
    object["chapterTitle"] = snapshot.chapterTitle;
    object["pageIndex"] = snapshot.pageIndex;
    object["totalPages"] = snapshot.totalPages;
    object["speakerName"] = snapshot.speakerName;
    object["excerpt"] = snapshot.excerpt;
    object["ambientTitle"] = snapshot.ambientTitle;
    return object;
}

std::string encodeSpatialSceneSnapshot(const SpatialSceneSnapshot& snapshot) {
    return json::writeCompact(toJson(snapshot));
}

namespace {

bool readText(const nlohmann::json& object, const char* key, std::string& out) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

bool readInteger(const nlohmann::json& object, const char* key, std::int64_t& out) {
    const auto it = object.find(key);
    if (it == object.end()) return false;
    // Tested first because is_number_integer() is true for unsigned values too:
    // 9223372036854775808, one past INT64_MAX, would otherwise be converted and come out negative.
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(INT64_MAX)) return false;
        out = static_cast<std::int64_t>(value);
        return true;
    }
    // A number with a fraction or exponent, even 3.0, is refused rather than truncated.
    if (!it->is_number_integer()) return false;
    out = it->get<std::int64_t>();
    return true;
}

}  // namespace

std::optional<SpatialSceneSnapshot> decodeSpatialSceneSnapshot(std::string_view text) {
    // With exceptions off, malformed text gives a discarded value, which the object check below
    // turns away too.
    const nlohmann::json object = nlohmann::json::parse(text, nullptr, false);
    if (!object.is_object()) return std::nullopt;
    SpatialSceneSnapshot snapshot;
    if (readText(object, "bookTitle", snapshot.bookTitle) &&
        readText(object, "author", snapshot.author) &&
        readText(object, "chapterTitle", snapshot.chapterTitle) &&
        readInteger(object, "pageIndex", snapshot.pageIndex) &&
        readInteger(object, "totalPages", snapshot.totalPages) &&
        readText(object, "speakerName", snapshot.speakerName) &&
        readText(object, "excerpt", snapshot.excerpt) &&
        readText(object, "ambientTitle", snapshot.ambientTitle)) {
        return snapshot;
    }
    return std::nullopt;
}

}  // namespace zorv
