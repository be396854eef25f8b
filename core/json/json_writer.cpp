/*
 * Turns nlohmann values into JSON text in three layouts, all through one checked dump that first
 * walks the tree for non-finite numbers and then serialises. Both kinds of failure leave as
 * JsonEncodingError, with nlohmann's own type_error translated on the way. The templates serve the
 * ordered and the sorted value types alike, and the type passed in decides the order of the keys.
 */
#include "json/json_writer.h"

#include <cmath>

namespace zorv::json {
namespace {

template <typename Json>
bool finiteWalk(const Json& value) {
    if (value.is_number_float()) return std::isfinite(value.template get<double>());
    if (value.is_structured()) {
        for (const auto& child : value) {
            if (!finiteWalk(child)) return false;
        }
    }
    return true;
}

nlohmann::detail::error_handler_t handlerFor(InvalidUtf8 policy) {
    return policy == InvalidUtf8::replace ? nlohmann::detail::error_handler_t::replace
                                          : nlohmann::detail::error_handler_t::strict;
}

template <typename Json>
std::string dumpChecked(const Json& value, int indent, InvalidUtf8 policy) {
    // The walk has to come first: dump would write NaN or infinity as null without any error.
    if (!finiteWalk(value)) throw JsonEncodingError("JSON value holds a non-finite number");
    try {
        return value.dump(indent, ' ', false, handlerFor(policy));
    } catch (const nlohmann::json::type_error& e) {
        throw JsonEncodingError(e.what());
    }
}

}  // namespace

bool allNumbersFinite(const nlohmann::ordered_json& value) { return finiteWalk(value); }
bool allNumbersFinite(const nlohmann::json& value) { return finiteWalk(value); }

std::string writeCompact(const nlohmann::ordered_json& value, InvalidUtf8 policy) {
    const std::string plain = dumpChecked(value, -1, policy);
    // Outside strings the compact writer never emits "/", so every one is inside a string.
    std::string out;
    // Leaves room for one escape per sixteen characters; more slashes only cost a reallocation.
    out.reserve(plain.size() + plain.size() / 16);
    for (char c : plain) {
        if (c == '/') out += '\\';
        out += c;
    }
    return out;
}

std::string writeSortedLine(const nlohmann::json& value, InvalidUtf8 policy) {
    return dumpChecked(value, -1, policy);
}

std::string writeSortedPretty(const nlohmann::json& value, InvalidUtf8 policy) {
    return dumpChecked(value, 2, policy) + "\n";
}

}  // namespace zorv::json
