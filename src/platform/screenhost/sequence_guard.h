// What the text screen feeds libvterm passes through here first, for three faults of libvterm
// 0.1.4 that the output of any program could reach: it counts a control sequence's parameters
// into a table of 16 without a bound (more overwrite the terminal's own pointers and crash it
// later, at a key or when it is freed); it repeats the last character for REP (CSI n b) in a
// loop that never ends when no character of a width came before it; and it prints a C1 control
// that came as UTF-8 (U+0080..U+009F) as a character of width -1, moving the cursor backwards.
//
// Choices:
// - The guard follows libvterm's input parser byte for byte (its states from ESC to a final
//   byte, the strings of OSC and DCS, CAN and SUB, the C0 controls obeyed inside a sequence),
//   so it knows where libvterm counts and where it reads text.
// - A sequence keeps its first 16 parameters, as libvterm holds them; the separators past the
//   15th and the digits after them are left out: the cut only drops parameters of a sequence no
//   terminal would honour whole.
// - Text reaches libvterm as whole UTF-8 characters only: a character cut by the end of a write
//   is held until its next byte comes (at most three bytes); a C1 control, a broken or
//   overlong sequence, and a lone byte of no character each become U+FFFD, as libvterm shows
//   other bad UTF-8. NUL and DEL inside a character are passed over, as libvterm does.
// - REP never reaches libvterm: its final byte becomes CAN, which ends the sequence doing
//   nothing, and the guard hands back the repetition for its owner to write as text: the last
//   character printed, as many times as REP says (1 for none or 0), which the owner bounds by
//   the end of the cursor's row, as REP is. With no character printed yet there is nothing to
//   repeat. ncurses sends REP for runs of one character when TERM is xterm.
// - Every other byte passes unchanged. The guard keeps its state between calls, as the parser
//   does, so any cut of the output into pieces is guarded alike. Everything fed to one terminal
//   must go through one guard.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace raydeck::screenhost {

class SequenceGuard {
 public:
  static constexpr int kMostParameters = 16;  // libvterm's table of a sequence's parameters
  static constexpr int kMostRepeats = 1000;   // far past any row; REP stops at the row's end

  // A piece of what libvterm may be given: bytes to write, then (when `repeats` > 0) that many
  // copies of `character`, at most to the end of the cursor's row.
  struct Piece {
    std::string bytes;
    int repeats = 0;
    std::string character;  // one character, UTF-8
  };

  // The bytes as libvterm may be given them, after all bytes passed before: one piece, or more
  // where REP stood.
  std::vector<Piece> pass(std::string_view bytes);

 private:
  enum class State { Normal, Escape, Leader, Parameters, Intermediates, String, EscapeInString };
  void step(unsigned char byte, std::vector<Piece>& pieces);
  void text(unsigned char byte, std::string& out);
  void endCharacter(std::string& out);  // a character cut short becomes U+FFFD

  State state_ = State::Normal;
  int separators_ = 0;         // of the sequence in Parameters
  bool plain_ = true;          // the sequence has no leader and no intermediate: REP is "b"
  long firstParameter_ = 0;    // its first parameter, 0 when none
  std::string lastCharacter_;  // the last character printed, UTF-8
  std::string character_;      // a UTF-8 character still being read
  std::size_t characterLength_ = 0;  // the bytes it will have
};

}  // namespace raydeck::screenhost
