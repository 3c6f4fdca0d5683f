/*
 * Cuts a command line into pipeline stages in one pass from left to right, adding each plain
 * character to the newest stage's command. Open quotes are tested first, then words that name host
 * paths, then the signs themselves, so a sign acts as an operator when neither earlier test has
 * claimed it. The two callbacks let the caller decide what belongs to the host.
 */
#include "launcher/batch_redirection.h"

#include "launcher/batch_script.h"

namespace raydeck::launcher {

namespace {

bool endsFileName(char c) { return isBlank(c) || c == '<' || c == '>' || c == '|'; }

bool onlyBlanks(std::string_view text) {
  for (char c : text)
    if (!isBlank(c)) return false;
  return true;
}

}  // namespace

std::optional<std::vector<PipelineStage>> splitPipeline(std::string_view line,
                                                        const std::function<bool(std::string_view stage)>& isHostCommand,
                                                        const std::function<bool(std::string_view word)>& namesHostPath) {
  std::vector<PipelineStage> stages(1);
  std::size_t i = 0;
  char quote = 0;
  while (i < line.size()) {
    // Taken afresh each round, because emplace_back may move the stages and leave an older
    // reference dangling.
    PipelineStage& stage = stages.back();
    const char c = line[i];
    if (quote) {
      if (c == quote) quote = 0;
      stage.command += c;
      ++i;
      continue;
    }
    if (c == '"') {
      quote = c;
      stage.command += c;
      ++i;
      continue;
    }
    if ((c == '|' || c == '<' || c == '>') && namesHostPath) {
      // The word is widened to the blanks on both sides, but its front is already in the command,
      // so the append starts at the sign: for "+IP|Q" the callback sees the whole word and "|Q" is
      // added.
      std::size_t start = i;
      while (start > 0 && !isBlank(line[start - 1])) --start;
      std::size_t end = i;
      while (end < line.size() && !isBlank(line[end])) ++end;
      if (namesHostPath(line.substr(start, end - start))) {
        stage.command += line.substr(i, end - i);
        i = end;
        continue;
      }
    }
    if (c == '|') {
      stages.emplace_back();
      ++i;
      continue;
    }
    if (c == '<' || c == '>') {
      const bool append = c == '>' && i + 1 < line.size() && line[i + 1] == '>';
      // The shell's "2>" after a blank: kept with its file for the host.
      const bool shellErrors = c == '>' && !stage.command.empty() && stage.command.back() == '2' &&
                               stage.command.size() >= 2 && isBlank(stage.command[stage.command.size() - 2]) &&
                               isHostCommand && isHostCommand(stage.command);
      std::size_t j = i + (append ? 2 : 1);
      while (j < line.size() && isBlank(line[j])) ++j;
      const std::size_t start = j;
      while (j < line.size() && !endsFileName(line[j])) ++j;
      // Reached by "DIR >" as well as "DIR > | SORT", where the next sign ends the name before it
      // begins.
      if (j == start) return std::nullopt;
      if (shellErrors) {
        stage.command += line.substr(i, j - i);
      } else if (c == '<') {
        stage.input = std::string(line.substr(start, j - start));
      } else {
        stage.output = std::string(line.substr(start, j - start));
        stage.append = append;
      }
      i = j;
      continue;
    }
    stage.command += c;
    ++i;
  }
  // A single blank stage passes: an empty line, or "> F" alone, is no syntax error.
  if (stages.size() > 1)
    for (const PipelineStage& stage : stages)
      if (onlyBlanks(stage.command)) return std::nullopt;
  return stages;
}

}  // namespace raydeck::launcher
