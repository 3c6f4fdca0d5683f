#include "launcher/batch_interpreter.h"
#include "platform/dos_world.h"

namespace raydeck::launcher {

BatchEnd runBatch(std::string_view bytes, BatchEnvironment& environment, BatchHost& host) {
  bool echo = true;
  for (const std::string& raw : splitBatchLines(bytes)) {
    const std::optional<std::string> expanded = expandVariables(raw, environment);
    if (!expanded) {
      // The line is not run, but the script goes on, as DOS went on after a line it refused.
      host.print("Line too long");
      continue;
    }
    const std::string& line = *expanded;
    const Statement statement = parseStatement(line);
    if (statement.kind == StatementKind::Label) continue;  // labels are never echoed
    if (echo && !statement.quiet && statement.kind != StatementKind::Empty) host.print(host.prompt() + line);
    switch (statement.kind) {
      case StatementKind::Empty:
      case StatementKind::Label:
      case StatementKind::Rem:
        break;
      case StatementKind::EchoOff: echo = false; break;
      case StatementKind::EchoOn: echo = true; break;
      case StatementKind::EchoState: host.print(echo ? "ECHO is on" : "ECHO is off"); break;
      case StatementKind::Echo: host.print(statement.text); break;
      case StatementKind::Set:
        if (statement.text.empty()) host.print("Syntax error");
        else environment.set(statement.text, statement.value);
        break;
      case StatementKind::SetList:
        for (const std::string& entry : environment.entries()) host.print(entry);
        break;
      case StatementKind::SetShow: {
        const std::string prefix = dosworld::upperCase(statement.text);
        bool any = false;
        for (const std::string& entry : environment.entries()) {
          if (dosworld::upperCase(entry.substr(0, prefix.size())) == prefix) {
            host.print(entry);
            any = true;
          }
        }
        if (!any) host.print("Environment variable " + statement.text + " not defined");
        break;
      }
      case StatementKind::Cd:
        if (!host.changeFolder(statement.text)) host.print("Invalid directory");
        break;
      case StatementKind::CdShow: host.print(host.currentFolderName()); break;
      case StatementKind::Pause:
        host.print("Press any key to continue . . .");
        host.pause();
        break;
      case StatementKind::Pov: return BatchEnd::PovLine;
      case StatementKind::Command: host.runCommand(statement.text, environment); break;
    }
  }
  return BatchEnd::EndOfScript;
}

}  // namespace raydeck::launcher
