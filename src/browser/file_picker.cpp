#include "browser/file_picker.h"

#include "core/program.h"

namespace raydeck {

void runFilePicker(Program& program, int kind) {}

}  // namespace raydeck
