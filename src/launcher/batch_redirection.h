// A command line split as COMMAND.COM splits it before running anything: the stages of a
// pipeline ("|") and each stage's redirections ("<", ">", ">>"), which apply to internal and
// host commands alike.
//
// Choices:
// - A redirection's file name follows its sign after optional blanks and ends at a blank or
//   at the next "<", ">" or "|". The last redirection of a kind wins, as in DOS.
// - The blanks in front of a redirection stay in the command's text: "ECHO X > F" writes
//   "X " and its line end, as DOS does.
// - Text in double quotes is never split: a host command written in shell terms
//   (GREP "A|B" X.TXT) reaches the host whole. Single quotes do not count, as an apostrophe
//   is common in ECHO's text. In a host command, "2>" and "2>>" after a blank are the host
//   shell's error redirection, which DOS never had: they and their file stay in the text. In
//   the batch language's own commands they are DOS's "2" and ">" ("ECHO 2>>F" writes "2").
// - A sign inside a word that names a host path ("+IP|Q\\MARBLES.POV" for a folder the host
//   calls "p|q", as a RAYDECK path setting may name it) is part of that word: such a name is no
//   DOS name, so no DOS line could have meant a pipe or a redirection there.
// - A sign without a file name, or an empty stage of a pipeline, is a syntax error.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace raydeck::launcher {

struct PipelineStage {
  std::string command;  // the stage without its redirections
  std::string input;    // "<": a DOS path, empty when none
  std::string output;   // ">" or ">>": a DOS path, empty when none
  bool append = false;  // the output was ">>"
};

// The stages of `line` in order; nullopt for a syntax error. `isHostCommand` tells from a
// stage's text so far whether it runs on the host, `namesHostPath` whether a blank-separated
// word is a host path; without them no stage runs on the host and no word is a path.
std::optional<std::vector<PipelineStage>> splitPipeline(
    std::string_view line, const std::function<bool(std::string_view stage)>& isHostCommand = {},
    const std::function<bool(std::string_view word)>& namesHostPath = {});

}  // namespace raydeck::launcher
