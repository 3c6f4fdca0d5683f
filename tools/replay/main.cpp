// raydeck-replay SCRIPT: runs RAYDECK in the current folder on the headless display.
#include <fstream>
#include <iostream>
#include <sstream>

#include "replay.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: raydeck-replay SCRIPT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "raydeck-replay: cannot read " << argv[1] << "\n";
    return 2;
  }
  std::stringstream script;
  script << in.rdbuf();
  return raydeck::replayMain(script.str(), ".", std::cout, std::cerr);
}
