// make-help HELP.TXT RAYDECK.HLP (placeholder until the help source lands): writes 9 blank pages.
#include <fstream>
int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::ofstream out(argv[2], std::ios::binary);
  for (int line = 0; line < 9 * 19; ++line) {
    out.put(14);
    out.put(0);
    for (int i = 0; i < 64; ++i) out.put(' ');
  }
  return out ? 0 : 1;
}
