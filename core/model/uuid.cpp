/*
 * Bridges Uuid's byte array and libuuid's uuid_t by copying the 16 bytes unchanged in either
 * direction.
 */
#include "model/uuid.h"

#include <uuid/uuid.h>

#include <cstring>

namespace zorv {

Uuid Uuid::random() {
    uuid_t raw;
    uuid_generate_random(raw);
    Uuid out;
    std::memcpy(out.bytes.data(), raw, out.bytes.size());
    return out;
}

std::string Uuid::uppercaseString() const {
    uuid_t raw;
    std::memcpy(raw, bytes.data(), bytes.size());
    // 36 characters plus the terminating NUL.
    char text[37];
    uuid_unparse_upper(raw, text);
    return std::string(text, 36);
}

std::string newUuidString() { return Uuid::random().uppercaseString(); }

}  // namespace zorv
