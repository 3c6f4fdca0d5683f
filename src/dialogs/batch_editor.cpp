#include "dialogs/batch_editor.h"

#include "core/program.h"

namespace raydeck {

void editBatchButton(Program& program) {}

}  // namespace raydeck
