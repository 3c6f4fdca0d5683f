#include "dialogs/aa_threshold.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "program/program.h"
#include "mainscreen/status.h"
#include "toolkit/font.h"
#include "toolkit/panels.h"
#include "toolkit/pointer.h"

namespace raydeck {

namespace {

constexpr Rect kAcceptButton{120, 180, 164, 193};
constexpr Rect kCancelButton{186, 180, 230, 193};
constexpr Rect kLowerButton{105, 135, 120, 150};  // labelled "+", yet it lowers the value
constexpr Rect kRaiseButton{230, 135, 245, 150};  // labelled "-", yet it raises the value
constexpr int kMarkerTop = 137;
constexpr int kMarkerBottom = 148;
constexpr int kReadOutX = 165;
constexpr int kReadOutY = 155;
constexpr float kStep = 0.01f;

// The decimal number at the start of the text: leading blanks skipped, an optional sign, digits
// with at most one point. Anything else ends the number; no digit at all gives 0.
float leadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::string digits;
  bool point = false, anyDigit = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      anyDigit = true;
      digits += c;
    } else if (c == '.' && !point) {
      point = true;
      digits += c;
    } else {
      break;
    }
  }
  if (!anyDigit) return 0.0f;
  float value = 0.0f;
  if (digits.front() == '.') digits.insert(digits.begin(), '0');
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return negative ? -value : value;
}

// What the read-out shows for a rounded value: ".00  " at 0, "1.0 " above 0.999, otherwise the
// point and two digits, the first three characters of the value's shortest decimal form
// without its leading zero.
std::string readOutText(float t) {
  if (t == 0.0f) return ".00  ";
  if (t > 0.999f) return "1.0 ";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, t, std::chars_format::fixed);
  std::string_view shortest(buffer, static_cast<std::size_t>(result.ptr - buffer));
  if (shortest.starts_with('0')) shortest.remove_prefix(1);
  return std::string(shortest.substr(0, 3));
}

enum class Press { Accept, Cancel, Lower, Raise };

// Polls until the left button is down on one of the four buttons, tested in this order. The
// right button and presses elsewhere change nothing.
Press nextPress(Program& program) {
  for (;;) {
    if (!pollPointer(program).left) continue;
    if (hitTest(program, kAcceptButton)) return Press::Accept;
    if (hitTest(program, kCancelButton)) return Press::Cancel;
    if (hitTest(program, kLowerButton)) return Press::Lower;
    if (hitTest(program, kRaiseButton)) return Press::Raise;
  }
}

}  // namespace

float roundToStep(float value, std::int16_t exponent) {
  const float s = static_cast<float>(std::pow(10.0, exponent) + 0.000001);
  return s * std::floor(value / s + 0.5f);
}

void editAntiAliasThreshold(Program& program) {
  Display& display = program.display;
  Settings& settings = program.state.settings;

  float t = leadingNumber(settings.aaThreshold.view());
  DialogArea area(program, 100, 100, 250, 200);
  drawFrame(program, "SET ANTI-ALIASING", 100, 100, 250, 200);
  drawButton(program, kAcceptButton, program.state.acceptCaption, 125, 185, 14);
  drawButton(program, kCancelButton, program.state.cancelCaption, 191, 185, 14);
  drawButton(program, kLowerButton, "+", 110, 140, 10);
  drawPanel(program, 121, 135, 229, 150, 8);
  drawButton(program, kRaiseButton, "-", 235, 140, 10);

  // Each pass shows the value with the pointer hidden, then polls without pause until a press
  // decides; a step starts the next pass, ACCEPT and CANCEL close at once.
  for (;;) {
    if (t < 0.0f) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    const int markerX = static_cast<int>(std::nearbyint(t * 100.0f + 125.0f));
    display.drawLine(markerX, kMarkerTop, markerX, kMarkerBottom, 10);
    t = roundToStep(t + 0.00001f, -2);
    const std::string readOut = readOutText(t);
    drawText(program, readOut, kReadOutX, kReadOutY, 10, 8, kOpaque);
    display.pointerShow();
    display.waitTicks(2);

    const Press press = nextPress(program);
    if (press == Press::Accept) settings.aaThreshold = trimBlanks(readOut);
    if (press == Press::Accept || press == Press::Cancel) break;
    t += press == Press::Lower ? -kStep : kStep;
    display.pointerHide();
    display.drawLine(markerX, kMarkerTop, markerX, kMarkerBottom, 8);
  }
  drawStatus(program);
  area.close();
}

}  // namespace raydeck
