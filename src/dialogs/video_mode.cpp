#include "dialogs/video_mode.h"

#include "core/program.h"

namespace raydeck {

void editVideoMode(Program& program) {}

}  // namespace raydeck
