// raydeck-replay SCRIPT: runs RAYDECK in the current folder on the headless display.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

#include "replay.h"

#include <raydeck_version.h>  // generated in the build tree

namespace {

// Loads one script whole and passes its text to raydeck::replayMain, whose result becomes the exit
// status. Help and version requests are answered first, on standard output with status 0; a wrong
// command line or an unreadable script ends with status 2 before any replay starts.
constexpr const char* kUsage =
    "usage: raydeck-replay SCRIPT\n"
    "  Runs RAYDECK in the current folder on a headless display, its mouse and keys read from\n"
    "  SCRIPT (poll, click, rclick, type, key and shot lines; see raydeck-replay(1)).\n"
    "  Exit status: 0 after a hand-off or at the script's end, 1 for the program's error,\n"
    "  2 for a bad script or command line.\n"
    "       raydeck-replay --version | --help\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << "raydeck-replay (RAYDECK) " << raydeck::kVersion << "\n" << kUsage;
    return 0;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::cout << "raydeck-replay (RAYDECK) " << raydeck::kVersion << "\n";
    return 0;
  }
  // An unknown option stops here too; a script whose name starts with "-" can be given as
  // "./-name".
  if (argc != 2 || std::string_view(argv[1]).starts_with("-")) {
    std::cerr << kUsage;
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "raydeck-replay: cannot read " << argv[1] << "\n";
    return 2;
  }
  std::stringstream script;
  // An empty file sets the stream's fail bit, but str() still returns the empty text.
  script << in.rdbuf();
  return raydeck::replayMain(script.str(), ".", std::cout, std::cerr);
}
