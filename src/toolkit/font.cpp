#include "toolkit/font.h"

#include "core/program.h"

namespace raydeck {

GlyphFont decodeFont(std::span<const std::uint8_t> fileBytes) { return GlyphFont{}; }
void loadFont(Program& program) {}
void drawText(Program& program, std::string_view text, int x, int y, int foreground, int background, int mode) {}
int centreTextX(std::string_view text, int left, int right) { return left; }

}  // namespace raydeck
