#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace zorv::json {

// Thrown when a value cannot be written: a non-finite number, or text that is
// not UTF-8 under the strict policy.
class JsonEncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What to do with text that is not valid UTF-8.
enum class InvalidUtf8 { fail, replace };

// Compact form of the stored records and the room's state: no blanks, members in
// insertion order, non-ASCII written as itself, every "/" written as "\/".
std::string writeCompact(const nlohmann::ordered_json& value,
                         InvalidUtf8 policy = InvalidUtf8::fail);

// One line, keys of every object in ascending order, "/" unescaped (protocol
// replies and tool payloads). Control characters are escaped, so no raw line
// break can appear.
std::string writeSortedLine(const nlohmann::json& value, InvalidUtf8 policy = InvalidUtf8::replace);

// Pretty-printed with two-space indentation, sorted keys, "/" unescaped and one
// final "\n" (status report, assistants' files).
std::string writeSortedPretty(const nlohmann::json& value, InvalidUtf8 policy = InvalidUtf8::fail);

// True when every number inside the value is finite.
bool allNumbersFinite(const nlohmann::ordered_json& value);
bool allNumbersFinite(const nlohmann::json& value);

}  // namespace zorv::json
