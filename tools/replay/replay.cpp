/*
 * Turns a text script into a list of timed input events and runs the program against them on a
 * headless platform. The parser walks the script line by line, splitting each into words and
 * range-checking the numbers before it appends events in script order. The driver parses the whole
 * script first, so a bad line ends the run before a platform is even built. It then moves the
 * events into the platform and starts the program, and how that run ends decides the exit status.
 */
#include "replay.h"

#include <charconv>
#include <ostream>
#include <sstream>

#include "core/main_loop.h"

namespace raydeck {

namespace {

// The words are views into the caller's text, so they last only as long as the script does. Runs
// of blanks yield no empty words, which lets callers read the first character of any word.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> result;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) result.push_back(line.substr(start, i - start));
  }
  return result;
}

long number(std::string_view word, int line, long low, long high, const char* what) {
  long value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be consumed: "12x" parses as 12 but stops early and is rejected, and a
  // value too big for long fails through ec.
  if (ec != std::errc() || end != word.data() + word.size() || value < low || value > high)
    throw ScriptError(line, std::string("bad ") + what + " \"" + std::string(word) + "\"");
  return value;
}

// Reads w[1] and w[2] unchecked, so the caller must have verified the word count. "click 10 20"
// queues mask 1 at (10, 20), then mask 0 at the same spot as the release.
void pollAt(std::vector<TimelineEvent>& out, long mask, const std::vector<std::string_view>& w, int line) {
  const auto x = static_cast<std::int16_t>(number(w[1], line, -32768, 32767, "x"));
  const auto y = static_cast<std::int16_t>(number(w[2], line, -32768, 32767, "y"));
  out.push_back(TimelinePoll{static_cast<std::uint16_t>(mask), x, y});
  out.push_back(TimelinePoll{0, x, y});
}

}  // namespace

std::vector<TimelineEvent> parseReplayScript(std::string_view script) {
  std::vector<TimelineEvent> events;
  int lineNumber = 0;
  while (!script.empty()) {
    ++lineNumber;
    const std::size_t end = script.find('\n');
    std::string_view line = script.substr(0, end);
    // The last line may lack a newline; npos + 1 would wrap to 0 and parse that line forever.
    script = end == std::string_view::npos ? std::string_view() : script.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto w = words(line);
    if (w.empty() || w[0].front() == '#') continue;
    const std::string_view command = w[0];
    if (command == "type") {
      // Works on the raw line, not the words, so that inner and trailing spaces in the text are
      // kept.
      const std::size_t at = line.find("type") + 4;
      if (at < line.size() && line[at] == ' ')
        for (unsigned char c : line.substr(at + 1)) events.push_back(TimelineKey{static_cast<std::int16_t>(c)});
    } else if (command == "poll") {
      if (w.size() != 4 && w.size() != 5) throw ScriptError(lineNumber, "poll takes MASK X Y [N]");
      const long mask = number(w[1], lineNumber, 0, 65535, "button mask");
      const auto x = static_cast<std::int16_t>(number(w[2], lineNumber, -32768, 32767, "x"));
      const auto y = static_cast<std::int16_t>(number(w[3], lineNumber, -32768, 32767, "y"));
      // A count of 0 queues nothing; otherwise each reading becomes its own event.
      const long count = w.size() == 5 ? number(w[4], lineNumber, 0, 10000000, "count") : 1;
      for (long i = 0; i < count; ++i) events.push_back(TimelinePoll{static_cast<std::uint16_t>(mask), x, y});
    } else if (command == "click" || command == "rclick") {
      if (w.size() != 3) throw ScriptError(lineNumber, std::string(command) + " takes X Y");
      pollAt(events, command == "click" ? 1 : 2, w, lineNumber);
    } else if (command == "key") {
      if (w.size() < 2) throw ScriptError(lineNumber, "key takes at least one key code");
      for (std::size_t i = 1; i < w.size(); ++i) {
        std::int16_t code;
        if (w[i] == "ENTER") code = 13;
        else if (w[i] == "ESC") code = 27;
        else if (w[i] == "BACKSPACE") code = 8;
        else code = static_cast<std::int16_t>(number(w[i], lineNumber, -32768, 32767, "key code"));
        events.push_back(TimelineKey{code});
      }
    } else if (command == "shot") {
      if (w.size() != 2) throw ScriptError(lineNumber, "shot takes one FILE");
      events.push_back(TimelineShot{std::string(w[1])});
    } else {
      throw ScriptError(lineNumber, "unknown command \"" + std::string(command) + "\"");
    }
  }
  return events;
}

ReplayOutcome runReplay(HeadlessPlatform& platform, std::ostream& out, std::ostream& err) {
  try {
    runRaydeck(platform);
    out << "ended\n" << std::flush;
    return ReplayOutcome::Ended;
  } catch (const TimelineEnded&) {
    // The power went: nothing is saved.
    out << "stopped\n" << std::flush;
    // Running out of timeline is a normal ending, so replayMain returns 0 for it.
    return ReplayOutcome::Stopped;
  } catch (const FileError& error) {
    err << "raydeck: " << error.what() << "\n" << std::flush;
    return ReplayOutcome::Failed;
  }
}

int replayMain(std::string_view script, const std::filesystem::path& folder, std::ostream& out, std::ostream& err) {
  std::vector<TimelineEvent> events;
  try {
    events = parseReplayScript(script);
  } catch (const ScriptError& error) {
    err << "raydeck-replay: " << error.what() << "\n";
    return 2;
  }
  HeadlessPlatform platform(folder, out);
  for (auto& event : events) platform.push(std::move(event));
  return runReplay(platform, out, err) == ReplayOutcome::Failed ? 1 : 0;
}

}  // namespace raydeck
