#pragma once

#include <string>
#include <vector>

namespace zorv::batch {

// The argument list handed to QApplication in a batch run: the program name and the
// offscreen platform, so no display is needed and no window can show.
std::vector<std::string> offscreenArguments(int argc, char** argv);

}  // namespace zorv::batch
