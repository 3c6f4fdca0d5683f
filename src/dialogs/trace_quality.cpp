#include "dialogs/trace_quality.h"

#include "core/program.h"

namespace raydeck {

void editTraceQuality(Program& program) {}

}  // namespace raydeck
