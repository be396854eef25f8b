#include "json/json_reader.h"

#include <string>

namespace zorv::json {
namespace {
constexpr const char* kNulByte = "malformed JSON: NUL byte in the text";
}  // namespace

nlohmann::json parseJson(std::string_view text, int maxDepth) {
    using Event = nlohmann::json::parse_event_t;
    // The callback sees the depth of each container as it opens (0 for the outermost).
    const nlohmann::json::parser_callback_t bound = [maxDepth](int depth, Event event,
                                                               nlohmann::json&) {
        if ((event == Event::object_start || event == Event::array_start) && depth >= maxDepth) {
            throw JsonDecodingError("JSON nested deeper than " + std::to_string(maxDepth) +
                                    " levels");
        }
        return true;
    };
    // The parser takes a NUL byte for the end of its input, so text after one
    // would go unseen. A raw NUL has no place anywhere in a JSON text (not as
    // a blank, not inside a string), so its presence alone refuses the text.
    if (text.find('\0') != std::string_view::npos) throw JsonDecodingError(kNulByte);
    try {
        return nlohmann::json::parse(text.begin(), text.end(), bound);
    } catch (const nlohmann::json::exception& e) {
        throw JsonDecodingError(std::string("malformed JSON: ") + e.what());
    }
}

}  // namespace zorv::json
