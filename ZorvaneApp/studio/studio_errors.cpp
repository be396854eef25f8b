/*
 * Picks the message by the error's runtime type, so a ZorvError caught as std::exception still
 * gives its own description.
 */
#include "studio_errors.h"

#include "error/zorv_error.h"

namespace zorv {

std::string describeError(const std::exception& error) {
    if (const auto* own = dynamic_cast<const ZorvError*>(&error)) return own->description();
    return error.what();
}

}  // namespace zorv
