// Until the batch modes are built, every start is a normal start.
#include "launch_options.h"

namespace zorv::app {

void handleLaunchArguments(int, char**) {}

}  // namespace zorv::app
