#include "dialogs/help_viewer.h"

#include "core/program.h"

namespace raydeck {

void showHelp(Program& program, int x, int y) {}

}  // namespace raydeck
