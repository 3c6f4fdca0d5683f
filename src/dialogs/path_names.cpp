#include "dialogs/path_names.h"

#include "core/program.h"

namespace raydeck {

void editPathNames(Program& program) {}

}  // namespace raydeck
