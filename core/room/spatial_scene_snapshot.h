#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace zorv {

// The scene the 3D Room serves: what is being read right now.
struct SpatialSceneSnapshot {
    std::string bookTitle;
    std::string author;
    std::string chapterTitle;
    std::int64_t pageIndex = 0;
    std::int64_t totalPages = 0;
    std::string speakerName;
    std::string excerpt;
    std::string ambientTitle;

    bool operator==(const SpatialSceneSnapshot&) const = default;
};

// The eight fields as one object, in declaration order.
nlohmann::ordered_json toJson(const SpatialSceneSnapshot& snapshot);

// Compact JSON text, every "/" escaped; throws json::JsonEncodingError when a
// text is not UTF-8.
std::string encodeSpatialSceneSnapshot(const SpatialSceneSnapshot& snapshot);

// Reads the JSON form back; none unless all eight keys are there with the right
// types (texts as strings, the page numbers as integers).
std::optional<SpatialSceneSnapshot> decodeSpatialSceneSnapshot(std::string_view text);

}  // namespace zorv
