// The stand-in povray of the window benchmark: notes the wall clock in microseconds, first thing,
// in $RAYDECK_STAMP_FILE (the render command has started) and ends at once (the render ended).
#include <chrono>
#include <cstdio>
#include <cstdlib>

int main() {
  const long long now = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
  if (const char* file = std::getenv("RAYDECK_STAMP_FILE"))
    if (std::FILE* out = std::fopen(file, "a")) {
      std::fprintf(out, "%lld\n", now);
      std::fclose(out);
    }
  return 0;
}
