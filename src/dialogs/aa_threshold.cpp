#include "dialogs/aa_threshold.h"

#include "core/program.h"

namespace raydeck {

void editAntiAliasThreshold(Program& program) {}

}  // namespace raydeck
