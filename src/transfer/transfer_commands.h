#pragma once
// The program check, transfer and readback commands: "C&heck Active Win " (Alt+F9),
// "&Execute Active Win" (menu, Ctrl+F9 and the RunBtn speed button) and "&Upload...".

#include <optional>
#include <string>
#include <vector>

namespace orvant {

class CommandRegistry;
struct CommandContext;

void RegisterTransferCommands(CommandRegistry& registry, CommandContext& context);

// Checks the active document's script and shows the check's boxes (the closing one on
// success only when `reportSuccess`); its lines when it passed, nothing when it failed or
// no editor document is active.
std::optional<std::vector<std::string>> CheckActiveScript(CommandContext& context,
                                                          bool reportSuccess);

// The handlers, for the registration and for tests.
void CheckActiveWin1Click(CommandContext& context);
void ExecuteActiveWin1Click(CommandContext& context);
void Upload1Click(CommandContext& context);

} // namespace orvant
