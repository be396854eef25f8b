#pragma once

#include <optional>
#include <string_view>
#include <vector>

// Shared machinery of the model's enumerations, each of which has a text raw
// value (what the library database and every JSON form store).
namespace zorv {

namespace detail {
// Every case of E in declaration order; specialised next to each enumeration.
template <class E>
struct EnumCases;
}  // namespace detail

// The case whose raw value is exactly `raw` (case-sensitive, no trimming), or
// none; the caller picks the default.
template <class E>
std::optional<E> fromRawValue(std::string_view raw) {
    for (E value : detail::EnumCases<E>::values) {
        if (rawValue(value) == raw) return value;
    }
    return std::nullopt;
}

// The cases in declaration order, for the enumerations that are iterable.
template <class E>
const std::vector<E>& allCases();

}  // namespace zorv
