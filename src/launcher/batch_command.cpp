#include "launcher/batch_command.h"
#include "platform/dos_world.h"

#include <algorithm>
#include <array>
#include <map>

namespace raydeck::launcher {

namespace {

namespace fs = std::filesystem;

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

struct Token {
  std::string separator;  // the blanks before the word, kept as written
  std::string word;
};

std::vector<Token> tokens(std::string_view line, std::string& trailing) {
  std::vector<Token> result;
  std::size_t i = 0;
  while (i < line.size()) {
    const std::size_t start = i;
    while (i < line.size() && isBlank(line[i])) ++i;
    const std::size_t wordStart = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    if (i == wordStart) {
      trailing = std::string(line.substr(start));
      break;
    }
    result.push_back({std::string(line.substr(start, wordStart - start)), std::string(line.substr(wordStart, i - wordStart))});
  }
  return result;
}

// Words that end one command and start the next.
bool isCommandSeparator(std::string_view word) {
  return word == "|" || word == "||" || word == "&&" || word == ";" || word == "&" || word == "|&";
}

// A word the user wrote in shell terms (quotes, expansions, groups): left exactly as written.
bool isShellWord(std::string_view word) { return word.find_first_of("'\"$`(){}[]") != std::string_view::npos; }

// A DOS mask: DOS programs expand "*" and "?" themselves, by DOS names and without regard to case.
bool isMask(std::string_view word) { return word.find_first_of("*?") != std::string_view::npos; }

// Written as a path: a separator or a drive letter.
bool looksLikePath(std::string_view text) {
  return text.find_first_of("\\/") != std::string_view::npos || (text.size() >= 2 && isLetter(text[0]) && text[1] == ':');
}

// A path as POV-Ray 3.7 reads it after a switch: it splits its options at blanks and stops a
// value at ";", "=", "#" or "'" even inside one argument, but takes a value in double quotes
// whole. A path of letters, digits and "/._-~" stays bare; one holding a double quote cannot be
// written for POV-Ray at all and is left as it is.
std::string povrayPathText(const std::string& path) {
  const bool safe = std::all_of(path.begin(), path.end(), [](char c) {
    return isLetter(c) || (c >= '0' && c <= '9') || c == '/' || c == '.' || c == '_' || c == '-' || c == '~';
  });
  if (safe || path.find('"') != std::string::npos) return path;
  return "\"" + path + "\"";
}

struct MappedWord {
  std::string text;
  std::string argument;  // the text as the program receives it, without the shell's quotes
  std::optional<fs::path> host;  // the path the word's path part was mapped to
  std::string prefix;            // the switch or redirection before it
};

// The last component of a path as written.
std::string_view lastComponent(std::string_view path) {
  const std::size_t split = path.find_last_of("\\/:");
  return split == std::string_view::npos ? path : path.substr(split + 1);
}

// The host path of a path part, or nullopt. A part written as a path is mapped when its folder
// exists. A part that holds shell characters is mapped only when it names an existing entry,
// or a new name of plain characters in an existing folder: such a part is a host name that
// happens to hold them (a folder called "it's"), and passing it quoted keeps the shell from
// running it; anything else keeps the meaning the user wrote.
std::optional<fs::path> mapPathPart(std::string_view part, bool mayBeBare, const CommandWorld& world) {
  if (!isShellWord(part)) {
    if (looksLikePath(part)) return world.resolvePath(part, true);
    return mayBeBare ? world.resolvePath(part, false) : std::nullopt;
  }
  if (!looksLikePath(part) && !mayBeBare) return std::nullopt;
  if (auto existing = world.resolvePath(part, false)) return existing;
  if (looksLikePath(part) && !isShellWord(lastComponent(part))) return world.resolvePath(part, true);
  return std::nullopt;
}

// The word with its path part mapped: the whole word, or what follows a switch ("+i", "-o",
// "--name=") or a redirection. A part written as a path is mapped when its folder exists; a
// bare name only when it names an existing entry (after a switch, only a name with an
// extension, so that "+ft" or "+q9" never turn into paths). POV-Ray's library path switch
// ("+l", "-l") always names a folder, so its bare name is mapped too. See mapPathPart for a
// part that holds shell characters.
MappedWord mapWord(std::string_view word, const CommandWorld& world, bool povraySwitches = false) {
  MappedWord mapped{std::string(word), std::string(word), std::nullopt, ""};
  if (isMask(word)) {
    const bool plain = word.front() != '+' && word.front() != '-' && word.find_first_of("<>|&;") == std::string_view::npos;
    const std::vector<fs::path> matches = plain && world.expandPattern ? world.expandPattern(word) : std::vector<fs::path>{};
    if (matches.empty()) return mapped;
    mapped.text.clear();
    for (const fs::path& match : matches) {
      if (!mapped.text.empty()) mapped.text += ' ';
      mapped.text += shellQuote(match.string());
    }
    return mapped;
  }
  struct Candidate {
    std::size_t prefix;
    bool isSwitch;
  };
  std::vector<Candidate> candidates;
  bool libraryPath = false;
  const bool switchWord = word.size() > 2 && (word[0] == '+' || word[0] == '-');
  if (!switchWord) {
    for (std::string_view redirection : {"2>>", "2>", ">>", ">", "<"}) {
      if (word.starts_with(redirection)) {
        candidates.push_back({redirection.size(), false});
        break;
      }
    }
    if (candidates.empty()) candidates.push_back({0, false});
  } else {
    if (isLetter(word[1])) candidates.push_back({2, true});
    libraryPath = povraySwitches && (word[1] == 'l' || word[1] == 'L');
    if (word[0] == '-')
      if (const std::size_t equals = word.find('='); equals != std::string_view::npos) candidates.push_back({equals + 1, true});
  }
  for (const Candidate& candidate : candidates) {
    const std::string_view rest = word.substr(candidate.prefix);
    if (rest.empty()) continue;
    const bool mayBeBare = !candidate.isSwitch || libraryPath || rest.find('.') != std::string_view::npos;
    std::optional<fs::path> host = mapPathPart(rest, mayBeBare, world);
    if (host) {
      // A folder written with its separator keeps one: POV-Ray's "+oIMAGES\\" writes into it.
      std::string hostText = host->string();
      if ((rest.back() == '\\' || rest.back() == '/') && !hostText.ends_with('/')) hostText += '/';
      mapped.prefix = std::string(word.substr(0, candidate.prefix));
      mapped.argument =
          mapped.prefix + (povraySwitches && candidate.isSwitch ? povrayPathText(host->string()) : host->string());
      mapped.text = mapped.prefix +
                    shellQuote(povraySwitches && candidate.isSwitch ? povrayPathText(hostText) : hostText);
      mapped.host = std::move(host);
      return mapped;
    }
  }
  return mapped;
}

std::optional<fs::path> mapProgram(std::string_view word, const CommandWorld& world) {
  if (looksLikePath(word)) return world.resolvePath(word, false);  // an existing file, whatever it holds
  if (isShellWord(word)) return std::nullopt;
  return world.findProgram(word);
}

std::vector<std::string> blankSeparated(std::string_view text) {
  std::string trailing;
  std::vector<std::string> words;
  for (Token& token : tokens(text, trailing)) words.push_back(std::move(token.word));
  return words;
}

// The extension POV-Ray 3.7 gives the image of an output format switch ("+ft" and so on);
// empty for "-f" (no image) and for formats it names otherwise.
std::optional<std::string> formatExtension(std::string_view word) {
  if (word.size() < 2 || (word[0] != '+' && word[0] != '-') || (word[1] != 'f' && word[1] != 'F')) return std::nullopt;
  if (word[0] == '-') return std::string();
  if (word.size() < 3) return std::string();
  switch (word[2]) {
    case 't': case 'T': case 'c': case 'C': return std::string(".tga");
    case 'n': case 'N': return std::string(".png");
    case 'p': case 'P': return std::string(".ppm");
    case 'b': case 'B': return std::string(".bmp");
    case 'j': case 'J': return std::string(".jpg");
    case 'e': case 'E': return std::string(".exr");
    case 'h': case 'H': return std::string(".hdr");
    default: return std::string();
  }
}

bool isOutputSwitch(std::string_view prefix) { return prefix == "+o" || prefix == "+O" || prefix == "-o" || prefix == "-O"; }

// One POV-Ray command being assembled: the output format and name its switches chose.
struct PovrayOutput {
  std::string extension;
  std::optional<fs::path> image;

  void note(std::string_view switchWord, const MappedWord& mapped) {
    if (const auto ext = formatExtension(switchWord)) extension = *ext;
    if (mapped.host && isOutputSwitch(mapped.prefix)) image = mapped.host;
  }
  std::optional<OutputRename> rename() const {
    if (extension.empty() || !image) return std::nullopt;
    const std::string name = image->filename().string();
    if (name.find('.') == std::string::npos || name.ends_with(extension)) return std::nullopt;
    return OutputRename{fs::path(image->string() + extension), *image};
  }
};

// The last component of a DOS path, cut at its "." into base and extension ("BEN~ELTF" and
// ".TGA" of "C:\IMAGES\BEN~ELTF.TGA").
std::pair<std::string_view, std::string_view> lastNameOf(std::string_view dosPath) {
  const std::size_t cut = dosPath.find_last_of("\\/:");
  const std::string_view name = cut == std::string_view::npos ? dosPath : dosPath.substr(cut + 1);
  const std::size_t dot = std::min(name.find('.'), name.size());
  return {name.substr(0, dot), name.substr(dot)};
}

// The upper-cased base of a DOS path's last component when it is an alias; empty otherwise.
std::string aliasBaseOf(std::string_view dosPath) {
  const std::string_view base = lastNameOf(dosPath).first;
  return base.find('~') == std::string_view::npos ? std::string() : dosworld::upperCase(base);
}

// The new name an alias stands for when an earlier word of the command named an existing entry
// by an alias of the same base: that entry's host name with the new extension, as an alias of
// it would show ("BEN~ELTF.TGA" after "benchmark.pov" is "benchmark.tga"). So a render's image
// takes its scene's name, and never an unrelated file that holds the same alias in the image
// folder.
class NamesAfterSources {
 public:
  explicit NamesAfterSources(const CommandWorld& world) : world_(world) {}

  std::optional<fs::path> resolve(std::string_view dosPath, bool mayCreate) {
    const std::string base = aliasBaseOf(dosPath);
    if (mayCreate && !base.empty()) {
      if (const auto source = sources_.find(base); source != sources_.end()) {
        // The folder is the one the alias itself maps into, whatever it names there.
        const std::optional<fs::path> target = world_.resolvePath(dosPath, true);
        if (!target) return std::nullopt;
        return target->parent_path() / (source->second + dosworld::lowerCase(lastNameOf(dosPath).second));
      }
    }
    if (std::optional<fs::path> existing = world_.resolvePath(dosPath, false)) {
      if (!base.empty()) {
        const std::string host = existing->filename().string();
        sources_.emplace(base, host.substr(0, host.rfind('.')));
      }
      return existing;
    }
    return mayCreate ? world_.resolvePath(dosPath, true) : std::nullopt;
  }

 private:
  const CommandWorld& world_;
  std::map<std::string, std::string> sources_;  // alias base -> host name less its last extension
};

}  // namespace

std::string shellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  return quoted + "'";
}

std::string povray37Switch(std::string_view word) {
  // 3.7 knows the threshold only as "A0" followed by the number, so "+a.30" would not parse and
  // "+a0.30" reads as A0 with ".30": a "0" after the letter keeps every DOS threshold's value.
  if (word.size() >= 3 && (word[0] == '+' || word[0] == '-') && (word[1] == 'a' || word[1] == 'A') &&
      ((word[2] >= '0' && word[2] <= '9') || word[2] == '.'))
    return std::string(word.substr(0, 2)) + "0" + std::string(word.substr(2));
  return std::string(word);
}

bool isPovray(std::string_view program) {
  const std::string name = dosworld::lowerCase(fs::path(std::string(program)).filename().string());
  return name == "povray" || name == "povray.exe";
}

HostCommand translateCommand(std::string_view line, const BatchEnvironment& environment,
                             const CommandWorld& hostWorld) {
  NamesAfterSources names(hostWorld);
  CommandWorld world = hostWorld;
  world.resolvePath = [&names](std::string_view dosPath, bool mayCreate) { return names.resolve(dosPath, mayCreate); };
  HostCommand command;
  std::string trailing;
  const std::vector<Token> words = tokens(line, trailing);
  bool expectProgram = true;
  std::optional<PovrayOutput> povray;
  // The words of a plain POV-Ray command; dropped at the first sign of anything else.
  std::optional<std::vector<std::string>> plainWords;
  bool plain = true;
  auto endCommand = [&] {
    if (povray)
      if (auto rename = povray->rename()) command.renames.push_back(*rename);
    povray.reset();
  };
  for (const Token& token : words) {
    command.shellLine += token.separator;
    if (isCommandSeparator(token.word)) {
      plain = false;
      endCommand();
      command.shellLine += token.word;
      expectProgram = true;
      continue;
    }
    if (expectProgram) {
      expectProgram = false;
      const auto program = mapProgram(token.word, world);
      if (!program && looksLikePath(token.word) && !isShellWord(token.word) && !command.missingProgram)
        command.missingProgram = token.word;
      command.shellLine += program ? shellQuote(program->string()) : token.word;
      if (isPovray(program ? program->string() : token.word)) {
        // No preview window unless the switches ask for one; then the switches DOS POV-Ray
        // took from POVRAYOPT, before the command's own.
        povray.emplace();
        command.runsPovray = true;
        command.shellLine += " -d";
        if (&token == &words.front() && program && !isShellWord(token.word))
          plainWords = std::vector<std::string>{program->string(), "-d"};
        for (const std::string& option : blankSeparated(environment.get("POVRAYOPT").value_or(""))) {
          const std::string rewritten = povray37Switch(option);
          const MappedWord mapped = mapWord(rewritten, world, true);
          povray->note(rewritten, mapped);
          command.shellLine += " " + (mapped.host ? mapped.text : shellQuote(rewritten));
          if (plainWords) plainWords->push_back(mapped.host ? mapped.argument : rewritten);
        }
      }
      continue;
    }
    const std::string word = povray ? povray37Switch(token.word) : token.word;
    const MappedWord mapped = mapWord(word, world, povray.has_value());
    if (povray) povray->note(word, mapped);
    command.shellLine += mapped.text;
    // A redirection, a mask, or shell syntax that is not part of a mapped path.
    const bool redirection = word.starts_with('>') || word.starts_with('<') || word.starts_with("2>");
    if (redirection || isMask(word) ||
        (!mapped.host && (isShellWord(word) || word.find_first_of("<>|&;") != std::string::npos)))
      plain = false;
    if (plainWords) plainWords->push_back(mapped.argument);
  }
  endCommand();
  command.shellLine += trailing;
  if (plain && plainWords) command.povrayWords = std::move(plainWords);
  return command;
}

}  // namespace raydeck::launcher
