// The last step of the data generators: the built file written whole, or no file at all.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

// Writes `bytes` to `path`; on failure says so, removes what was written and returns false, so
// a build never goes on with a half-written data file.
inline bool writeGeneratedFile(const char* path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::cerr << path << ": cannot write\n";
    std::remove(path);
    return false;
  }
  return true;
}
