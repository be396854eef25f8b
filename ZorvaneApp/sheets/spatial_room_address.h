#pragma once

#include <QUrl>
#include <optional>
#include <string>

namespace zorv {

// The address the preview button may open: only a strictly parsed http URL with a
// host, as the 3D Room server builds it. Anything else (a bare word, a file or script
// URL) gives none, so the button never hands the browser something else.
std::optional<QUrl> previewUrl(const std::string& address);

}  // namespace zorv
