// Any bytes as a stored record: parsing and strict decoding must end in a value
// or a JsonDecodingError, never a crash. A book that decodes must also encode
// and read back equal, since every text it holds came through the parser.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "json/json_reader.h"
#include "json/json_writer.h"
#include "model/model_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nlohmann::json parsed;
    try {
        parsed = zorv::json::parseJson(text);
    } catch (const zorv::json::JsonDecodingError&) {
        return 0;
    }
    try {
        const zorv::BookRecord book = zorv::fromJson<zorv::BookRecord>(parsed);
        if (!(zorv::decodeBookRecord(zorv::encodeBookRecord(book)) == book)) std::abort();
    } catch (const zorv::json::JsonDecodingError&) {
    }
    try {
        zorv::fromJson<zorv::DialogueMessage>(parsed);
    } catch (const zorv::json::JsonDecodingError&) {
    }
    try {
        zorv::fromJson<zorv::SceneBeat>(parsed);
    } catch (const zorv::json::JsonDecodingError&) {
    }
    return 0;
}
