#include "launcher/render_log.h"

namespace raydeck::launcher {

std::string formatRenderLog(const RenderRecord& record) { return {}; }
void writeRenderLog(const std::filesystem::path& workspace, const RenderRecord& record) {}

}  // namespace raydeck::launcher
