/*
 * Parses and filters an address in one step; QUrl lower-cases the scheme, so upper-case HTTP
 * passes too.
 */
#include "spatial_room_address.h"

namespace zorv {

std::optional<QUrl> previewUrl(const std::string& address) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("http") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

}  // namespace zorv
