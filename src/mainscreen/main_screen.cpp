#include "mainscreen/main_screen.h"

#include "core/program.h"

namespace raydeck {

void drawMainScreen(Program& program) {}

}  // namespace raydeck
