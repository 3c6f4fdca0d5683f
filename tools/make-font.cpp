// make-font FONT.TXT RAYDECK.FNT (placeholder until the glyph source lands): writes an empty font.
#include <fstream>
int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::ofstream out(argv[2], std::ios::binary);
  const unsigned char header[7] = {0xFD, 0, 0, 0, 0, 0xB2, 0x0C};
  out.write(reinterpret_cast<const char*>(header), 7);
  for (int i = 0; i < 3250; ++i) out.put(0);
  return out ? 0 : 1;
}
