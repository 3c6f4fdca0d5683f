#include "browser/file_picker.h"

#include <array>
#include <cstdint>
#include <string>

#include "browser/dir_scan.h"
#include "program/program.h"
#include "toolkit/font.h"
#include "toolkit/panels.h"
#include "toolkit/pointer.h"

namespace raydeck {

namespace {

constexpr std::array<FilePickerKind, 4> kPickerKinds = {{
    {kPovFiles, "*.pov", 0},
    {kIncFiles, "*.inc", 120},
    {kDxfFiles, "*.dxf", 240},
    {kDocFiles, "*.DOC", 360},
}};

constexpr int kRowsPerPage = 10;

// Everything one opening of a picker works with; the coordinates are those of the POV column
// shifted by dx.
class FilePicker {
 public:
  FilePicker(Program& program, int kind, const FilePickerKind& params)
      : program_(program), params_(params), dx_(params.dx),
        selected_(program.state.settings.selectedFile[static_cast<std::size_t>(kind - 1)]) {}

  void run() {
    // The area constructor sizes the save buffer, hides the pointer and saves the screen.
    DialogArea area(program_, x(5), 37, x(110), 237);
    pickedName_ = selected_;
    drawPanel(program_, x(5), 37, x(110), 237, 8);
    scanFolder(program_, program_.state.settings.path(params_.pathEntry).view(), params_.mask);
    const ProgramState& state = program_.state;
    pageCount_ = static_cast<std::int16_t>((state.fileCount - 1) / kRowsPerPage + 1);
    page_ = 1;
    drawButtons();
    drawListPage();
    program_.display.pointerShow();

    while (!pollOnce()) {
    }
    area.closeMovingPointerTo(x(55), 38);
  }

 private:
  int x(int povX) const { return povX + dx_; }
  Rect rect(int x1, int y1, int x2, int y2) const {
    return Rect{static_cast<std::int16_t>(x(x1)), static_cast<std::int16_t>(y1), static_cast<std::int16_t>(x(x2)),
                static_cast<std::int16_t>(y2)};
  }
  Rect rowRect(int r) const { return rect(15, 15 * r + 28, 100, 15 * r + 40); }

  void drawButton(int x1, int y1, int x2, int y2, std::string_view label, int colour) {
    drawCentredButton(program_, rect(x1, y1, x2, y2), label, colour);
  }

  void drawButtons() {
    // Chosen once: the labels do not change colour while paging.
    const int pagingColour = pageCount_ > 1 ? 14 : 0;
    drawButton(15, 195, 55, 210, "PGUP", pagingColour);
    drawButton(60, 195, 100, 210, "PGDN", pagingColour);
    drawButton(15, 215, 55, 230, program_.state.acceptCaption, 14);
    drawButton(60, 215, 100, 230, program_.state.cancelCaption, 14);
  }

  // Entry number (1-based) shown in row r of the current page.
  int entryInRow(int r) const { return kRowsPerPage * (page_ - 1) + r; }

  void drawListPage() {
    const ProgramState& state = program_.state;
    for (int r = 1; r <= kRowsPerPage; ++r) {
      const Rect row = rowRect(r);
      drawPanel(program_, row.x1, row.y1, row.x2, row.y2, 8);
      const int i = entryInRow(r);
      if (i <= state.fileCount) {
        const std::string& name = state.fileNames[static_cast<std::size_t>(i - 1)];
        drawText(program_, name, centreTextX(name, x(5), x(110)), 15 * r + 32, 10, 8, kOpaque);
      }
    }
  }

  void drawNameBox(std::string_view name) {
    drawPanel(program_, x(5), 21, x(110), 36, 8);
    drawText(program_, name, centreTextX(name, x(5), x(110)), 26, 10, 8, kOpaque);
  }

  void turnPage(int step) {
    page_ = static_cast<std::int16_t>(page_ + step);
    drawListPage();
    program_.display.pointerShow();
  }

  // One poll; true when the dialog closes. The button is read as a level: a held button acts
  // again at every poll (one page per poll on PGUP and PGDN).
  bool pollOnce() {
    if (!pollPointer(program_).left) return false;
    if (hitTest(program_, rect(60, 215, 100, 230))) {  // CANCEL
      drawNameBox(selected_);
      return true;
    }
    if (hitTest(program_, rect(15, 215, 55, 230))) {  // ACCEPT
      selected_ = pickedName_;
      return true;
    }
    if (hitTest(program_, rect(15, 195, 55, 210))) {  // PGUP
      if (pageCount_ > 1 && page_ > 1) turnPage(-1);
      return false;
    }
    if (hitTest(program_, rect(60, 195, 100, 210))) {  // PGDN
      if (pageCount_ > 1 && page_ < pageCount_) turnPage(+1);
      return false;
    }
    if (hitTest(program_, rect(15, 43, 100, 190))) pickFromList();
    return false;
  }

  void pickFromList() {
    const ProgramState& state = program_.state;
    for (int r = 1; r <= kRowsPerPage; ++r) {
      if (!hitTest(program_, rowRect(r))) continue;
      const int i = entryInRow(r);
      if (i > state.fileCount) continue;
      // Compared as they stand: a loaded name keeps its blank padding and differs from the
      // listed one, so picking it still takes the plain name.
      const std::string& name = state.fileNames[static_cast<std::size_t>(i - 1)];
      if (name != pickedName_) {
        pickedName_ = name;
        drawNameBox(pickedName_);
      }
    }
  }

  Program& program_;
  const FilePickerKind& params_;
  const int dx_;
  std::string& selected_;
  std::string pickedName_;
  std::int16_t page_ = 1;
  std::int16_t pageCount_ = 1;
};

}  // namespace

const FilePickerKind* filePickerKind(int kind) {
  if (kind < 1 || kind > static_cast<int>(kPickerKinds.size())) return nullptr;
  return &kPickerKinds[static_cast<std::size_t>(kind - 1)];
}

void runFilePicker(Program& program, int kind) {
  const FilePickerKind* params = filePickerKind(kind);
  if (!params) return;
  FilePicker(program, kind, *params).run();
}

}  // namespace raydeck
