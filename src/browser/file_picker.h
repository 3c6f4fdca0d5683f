// The four file pickers: one dialog that drops down under a column's file bar, lists the
// base names of the matching files in the column's folder ten to a page, and stores the name
// chosen there in that column's selectedFile entry on ACCEPT. The render and edit hand-offs
// build their file names from it.
#pragma once

#include <string_view>

namespace raydeck {

struct Program;

// One column: its path table entry, file mask and x offset from the POV column. The pointer is
// put at (55 + dx, 38) on closing, below the name box and in no hit region of the main screen.
struct FilePickerKind {
  int pathEntry;
  std::string_view mask;
  int dx;
};

// kind 1 POV, 2 INC, 3 DXF, 4 DOC; nullptr for any other number.
const FilePickerKind* filePickerKind(int kind);

// Runs the picker of `kind` until ACCEPT or CANCEL; restores the screen under its window.
void runFilePicker(Program& program, int kind);

}  // namespace raydeck
