#include "mainscreen/status.h"

#include "core/program.h"

namespace raydeck {

void enforceSizeRule(Settings& settings) {
  if (settings.resolutionIndex > 4) settings.displayWhileTracing = 0;
}

void drawStatus(Program& program) { enforceSizeRule(program.state.settings); }

}  // namespace raydeck
