/*
 * Leaves each path decision to the core's resolvePlaces; currentUserHome passes no override, so it
 * ignores a replaced home.
 */
#include "studio_places.h"

namespace zorv {

Places studioPlaces(const std::optional<std::filesystem::path>& home) {
    return resolvePlaces(home);
}

std::filesystem::path currentUserHome() { return resolvePlaces().home; }

}  // namespace zorv
