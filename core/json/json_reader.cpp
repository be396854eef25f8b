#include "json/json_reader.h"

#include <string>

namespace zorv::json {

nlohmann::json parseJson(std::string_view text, int maxDepth) {
    using Event = nlohmann::json::parse_event_t;
    // The callback sees the depth of each container as it opens (0 for the outermost).
    const nlohmann::json::parser_callback_t bound = [maxDepth](int depth, Event event, nlohmann::json&) {
        if ((event == Event::object_start || event == Event::array_start) && depth >= maxDepth) {
            throw JsonDecodingError("JSON nested deeper than " + std::to_string(maxDepth) + " levels");
        }
        return true;
    };
    try {
        return nlohmann::json::parse(text.begin(), text.end(), bound);
    } catch (const nlohmann::json::exception& e) {
        throw JsonDecodingError(std::string("malformed JSON: ") + e.what());
    }
}

}  // namespace zorv::json
