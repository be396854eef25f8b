#pragma once

#include <string_view>

namespace zorv::room {

// The room page's files (core/room/page/), embedded at build time, byte for byte.
// The HTML holds {{name}} slots for the style sheet, the script and the scene.
std::string_view roomPageHtml();
std::string_view roomPageStyle();
std::string_view roomPageScript();

}  // namespace zorv::room
