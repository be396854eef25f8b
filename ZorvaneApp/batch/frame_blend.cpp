// Built with -ffp-contract=off: the two products are rounded separately before the
// sum, as the byte values of the clips expect; a fused multiply-add would round once
// and shift some bytes by one.
#include <algorithm>

#include "crossfade.h"

namespace zorv::batch {

void blendFrames(std::span<const std::uint8_t> previous, std::span<const std::uint8_t> current,
                 float t, std::span<std::uint8_t> buffer) {
    const std::size_t n = std::min({previous.size(), current.size(), buffer.size()});
    const float keep = 1.0f - t;
    for (std::size_t j = 0; j < n; ++j) {
        const float a = keep * static_cast<float>(previous[j]);
        const float b = t * static_cast<float>(current[j]);
        buffer[j] = static_cast<std::uint8_t>(a + b);
    }
}

}  // namespace zorv::batch
