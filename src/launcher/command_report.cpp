#include "launcher/command_report.h"

namespace raydeck::launcher {

std::optional<EditTarget> findPovrayError(std::string_view transcript) { return std::nullopt; }

void CommandReport::add(CommandEnd end) {}
bool CommandReport::needsAttention() const { return !failures_.empty(); }
std::vector<std::string> CommandReport::lines() const { return {}; }
std::optional<EditTarget> CommandReport::editTarget() const { return editTarget_; }
void CommandReport::clear() {
  failures_.clear();
  editTarget_.reset();
}

}  // namespace raydeck::launcher
