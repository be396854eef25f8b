#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zorv {

// A 128-bit universally unique identifier (random, version 4).
struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    // A fresh identifier from the system's random source.
    static Uuid random();

    // Canonical text: 36 characters, groups of 8-4-4-4-12 hexadecimal digits
    // separated by hyphens, upper-case letters.
    std::string uppercaseString() const;

    friend bool operator==(const Uuid&, const Uuid&) = default;
};

// Uuid::random().uppercaseString(): the identifier text of messages and citations.
std::string newUuidString();

}  // namespace zorv
