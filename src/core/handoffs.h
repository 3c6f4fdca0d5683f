// The hand-offs: RAYDECK never runs POV-Ray, the editor or a batch button itself. It writes
// CTRL.BAT in its folder, switches to text mode, saves its settings and ends; the launcher runs
// the script, whose last line ("POV") starts the launcher and so RAYDECK again.
#pragma once

#include <string>
#include <vector>

namespace raydeck {

struct Program;
struct Settings;

// The POV-Ray switches composed from the settings, joined by single blanks.
std::string composeOptionText(const Settings& settings);

// Each script is created anew, every line ended by CR LF.
std::vector<std::string> renderScriptLines(const Settings& settings);
std::vector<std::string> editScriptLines(int kind, const Settings& settings);  // kind 1..4
std::vector<std::string> batchScriptLines(int button, const Settings& settings);  // button 1..42
std::string joinScriptLines(const std::vector<std::string>& lines);

void writeRenderScript(Program& program);
void writeEditScript(Program& program, int kind);
void writeBatchScript(Program& program, int button);
void writeQuitScript(Program& program);

// Text mode, the message, then the user's interactive shell; returns when the user leaves it.
void runDosShell(Program& program);

// The common end of every hand-off but the DOS shell: text mode, then the settings are saved.
// The caller then ends the program.
void finishHandOff(Program& program);

}  // namespace raydeck
