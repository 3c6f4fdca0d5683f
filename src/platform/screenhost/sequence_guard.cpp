#include "platform/screenhost/sequence_guard.h"

#include <algorithm>

namespace raydeck::screenhost {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The code point of a whole UTF-8 sequence, or -1 when it is overlong, a surrogate, past
// U+10FFFF or a C1 control.
long printableCodePoint(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  long point = bytes.size() == 2 ? lead & 0x1F : bytes.size() == 3 ? lead & 0x0F : lead & 0x07;
  for (std::size_t i = 1; i < bytes.size(); ++i) point = point << 6 | (static_cast<unsigned char>(bytes[i]) & 0x3F);
  constexpr long kShortest[] = {0, 0, 0xA0, 0x800, 0x10000};  // 0x80..0x9F are the C1 controls
  if (point < kShortest[bytes.size()] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return -1;
  return point;
}

}  // namespace

std::vector<SequenceGuard::Piece> SequenceGuard::pass(std::string_view bytes) {
  std::vector<Piece> pieces(1);
  pieces.back().bytes.reserve(bytes.size() + 8);
  for (const char c : bytes) step(static_cast<unsigned char>(c), pieces);
  return pieces;
}

void SequenceGuard::endCharacter(std::string& out) {
  if (character_.empty()) return;
  character_.clear();
  out += kReplacement;
  lastCharacter_ = kReplacement;
}

void SequenceGuard::text(unsigned char byte, std::string& out) {
  if (byte >= 0x80 && byte < 0xC0 && !character_.empty()) {
    character_.push_back(static_cast<char>(byte));
    if (character_.size() < characterLength_) return;
    const bool printable = printableCodePoint(character_) >= 0;
    lastCharacter_ = printable ? character_ : std::string(kReplacement);
    out += lastCharacter_;
    character_.clear();
    return;
  }
  endCharacter(out);
  if (byte < 0x80) {
    out.push_back(static_cast<char>(byte));
    lastCharacter_.assign(1, static_cast<char>(byte));
  } else if (byte >= 0xC2 && byte < 0xF5) {
    character_.assign(1, static_cast<char>(byte));
    characterLength_ = byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
  } else {  // a lone continuation byte, or a lead byte of no character
    out += kReplacement;
    lastCharacter_ = kReplacement;
  }
}

void SequenceGuard::step(unsigned char byte, std::vector<Piece>& pieces) {
  std::string& out = pieces.back().bytes;
  // The bytes libvterm looks at before its states: NUL and DEL are passed over, CAN and SUB
  // cancel, ESC starts a sequence (or may end a string), BEL ends a string, other C0 controls
  // are obeyed without leaving the state. Only NUL and DEL leave a character being read whole.
  if (byte == 0x00 || byte == 0x7F) {
    out.push_back(static_cast<char>(byte));
    return;
  }
  if (byte < 0x20) {
    endCharacter(out);
    out.push_back(static_cast<char>(byte));
    if (byte == 0x18 || byte == 0x1A)
      state_ = State::Normal;
    else if (byte == 0x1B)
      state_ = state_ == State::String ? State::EscapeInString : State::Escape;
    else if (byte == 0x07 && state_ == State::String)
      state_ = State::Normal;
    return;
  }

  switch (state_) {
    case State::Normal:
      text(byte, out);
      return;
    case State::String:  // in UTF-8 mode only BEL or ESC \ ends it
      out.push_back(static_cast<char>(byte));
      return;
    case State::EscapeInString:
      if (byte == 0x5C) {
        state_ = State::Normal;
        out.push_back(static_cast<char>(byte));
        return;
      }
      [[fallthrough]];
    case State::Escape:
      if (byte == 'P' || byte == ']') {
        state_ = State::String;
      } else if (byte == '[') {
        state_ = State::Leader;
        plain_ = true;
      } else if (byte >= 0x30 && byte <= 0x7E) {
        state_ = State::Normal;
      } else {
        state_ = State::Escape;  // an intermediate, or a byte libvterm passes over
      }
      out.push_back(static_cast<char>(byte));
      return;
    case State::Leader:
      if (byte >= 0x3C && byte <= 0x3F) {
        plain_ = false;
        out.push_back(static_cast<char>(byte));
        return;
      }
      state_ = State::Parameters;
      separators_ = 0;
      firstParameter_ = 0;
      [[fallthrough]];
    case State::Parameters:
      if (byte >= '0' && byte <= '9') {
        if (separators_ == 0) firstParameter_ = std::min(firstParameter_ * 10 + (byte - '0'), 1'000'000L);
        if (separators_ < kMostParameters) out.push_back(static_cast<char>(byte));
        return;
      }
      if (byte == ';' || byte == ':') {
        if (separators_ < kMostParameters && ++separators_ < kMostParameters) out.push_back(static_cast<char>(byte));
        return;
      }
      state_ = State::Intermediates;
      [[fallthrough]];
    case State::Intermediates:
      if (byte >= 0x20 && byte <= 0x2F) {
        plain_ = false;
        out.push_back(static_cast<char>(byte));
        return;
      }
      state_ = State::Normal;  // a final byte, or a sequence libvterm gives up
      if (byte != 'b' || !plain_) {
        out.push_back(static_cast<char>(byte));
        return;
      }
      out.push_back('\x18');  // CAN: REP ends doing nothing, and its copies follow as text
      if (lastCharacter_.empty()) return;
      pieces.back().repeats = static_cast<int>(std::clamp(firstParameter_, 1L, long{kMostRepeats}));
      pieces.back().character = lastCharacter_;
      pieces.emplace_back();
      return;
  }
}

}  // namespace raydeck::screenhost
