// The one interface between RAYDECK's portable code and the host.
//
// RAYDECK was designed for a PC: VGA graphics, a mouse driver, the BIOS timer and keyboard,
// DOS files and the DOS command shell. Everything above this header is written against those
// services only, and reaches them through this class. A backend (the SDL window, the headless
// display of the replay driver) implements it; the portable code owns the screen image, draws
// into it and calls the backend to present it, read input, keep time, move the pointer, run the
// shell and reach files. Both displays therefore show the same pixels by construction.
//
// Contract, shared by every backend:
// - Presenting: the backend shows the attached ScreenImage whenever the program reads input
//   (readMouse, readKey) or waits (waitTicks) and the image's generation has changed since the
//   last present. It never presents per pixel.
// - Input is polled. readMouse and readKey never block for long, but a backend on a real OS
//   must sleep inside them while nothing changes, so that loops that poll without pause do not
//   burn a core.
// - Files are named as DOS names them: a bare name means a file in the program's folder, found
//   whatever its letter case; a new file gets its name in lower case. Every failure is thrown
//   as FileError naming the file and the system's reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen_image.h"

namespace raydeck {

// One reading of the mouse driver: bit 0 left, bit 1 right, further bits further buttons.
struct MouseReading {
  std::uint16_t buttons = 0;
  std::int16_t x = 0;
  std::int16_t y = 0;
};

// A failing file operation. The program stops with its message, which names the file.
class FileError : public std::runtime_error {
 public:
  FileError(std::string file, std::string reason)
      : std::runtime_error(file + ": " + reason), file_(std::move(file)), reason_(std::move(reason)) {}
  const std::string& file() const { return file_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string file_;
  std::string reason_;
};

// Thrown by a backend's input when the user closes the window: the program acts as on QUIT.
struct QuitRequested {};

// How readFile opens the file. Whatever the mode, only a regular file is read: a FIFO, a device
// or a folder in its place is FileError "Not a regular file" at once, never a wait.
enum class FileOpen {
  MustExist,        // for reading; a missing file is FileError "File not found"
  CreateIfMissing,  // for reading and writing; a missing file is created empty and reads as no
                    // bytes, one that cannot be written is FileError
  ReadCreatingIfMissing,  // for reading only; a missing file is created empty
  // As CreateIfMissing, and replaceFile must be able to create its temporary file beside it:
  // a file read at start-up and replaced at the end fails at the start, before anything is lost.
  CreateForReplacing,
};

// The 43-byte record of the DOS directory search, owned by the caller (layout: see dos_search.h).
using SearchBuffer = std::vector<std::uint8_t>;
constexpr std::size_t kSearchBufferSize = 43;

class Platform {
 public:
  virtual ~Platform() = default;

  // ---- Display -----------------------------------------------------------------------------
  // The portable display attaches its screen image once; the backend reads it when presenting.
  virtual void attachScreen(const ScreenImage& screen) = 0;
  // The screen switched to 640x480 graphics (window shown) or to the 80x25 text screen
  // (window hidden; the text is echoed by printLine).
  virtual void enterGraphicsMode() = 0;
  virtual void enterTextMode() = 0;
  // Text mode output: the colour of following text (0..15), and one line with its line end.
  virtual void setTextColour(int colour) = 0;
  virtual void printLine(std::string_view text) = 0;

  // ---- Pointer and keyboard ----------------------------------------------------------------
  // Range the whole screen and put the pointer at the centre (320, 240). Visibility is the
  // portable hide/show counter's business and reaches the backend as setPointerVisible.
  virtual void pointerReset() = 0;
  virtual void setPointerVisible(bool visible) = 0;
  virtual void pointerMoveTo(int x, int y) = 0;
  // The state at this instant in screen pixels (0..639, 0..479). A press that began and ended
  // since the previous reading is reported as down once.
  virtual MouseReading readMouse() = 0;
  // Does not wait: 0 when no key is waiting; a character code (8 backspace, 13 enter,
  // 27 escape); an extended key gives its PC scan code x 256.
  virtual std::int16_t readKey() = 0;

  // ---- Time --------------------------------------------------------------------------------
  // Returns once the 18.2 Hz tick counter (1193182 / 65536 per second) has changed n times.
  virtual void waitTicks(int n) = 0;

  // ---- Command shell -----------------------------------------------------------------------
  // Runs the user's interactive command shell with no command; returns when the user leaves it.
  virtual void runCommandShell() = 0;

  // ---- Files (bare DOS names in the program's folder) --------------------------------------
  // The file's bytes from `offset` on, at most `length`; fewer when the file ends first.
  virtual std::vector<std::uint8_t> readFile(std::string_view name, FileOpen how,
                                             std::uint64_t offset = 0,
                                             std::size_t length = std::numeric_limits<std::size_t>::max()) = 0;
  // Replaces the whole file with `bytes`, atomically: after a failure (or a crash at any moment)
  // the file holds either its old content or the new one, never a mix.
  virtual void replaceFile(std::string_view name, std::span<const std::uint8_t> bytes) = 0;

  // ---- Directory search (DOS find first / find next) ---------------------------------------
  // `pattern` is a DOS path whose last component is a mask ("C:\SCENES\*.POV"). status 0: an
  // entry stands in the buffer; 1: nothing (more) found or the search was rejected; 2 (searchNext
  // only): the buffer is not 43 bytes long. All state of a search lives in the caller's buffer.
  virtual void searchFirst(std::string_view pattern, SearchBuffer& buffer, std::int16_t& status) = 0;
  virtual void searchNext(SearchBuffer& buffer, std::int16_t& status) = 0;
};

}  // namespace raydeck
