#pragma once
// The program check, transfer and readback commands: "C&heck Active Win " (Alt+F9),
// "&Execute Active Win" (menu, Ctrl+F9 and the RunBtn speed button), "&Resume Download",
// "Execute from C&ursor Line", "Execute Se&lection" and "&Upload...".

#include <optional>
#include <string>
#include <vector>

namespace orvant {

class CommandRegistry;
class DownloadStops;
struct CommandContext;

void RegisterTransferCommands(CommandRegistry& registry, CommandContext& context);

// Checks the active document's script and shows the check's boxes (the closing one on
// success only when `reportSuccess`); its lines when it passed, nothing when it failed or
// no editor document is active.
std::optional<std::vector<std::string>> CheckActiveScript(CommandContext& context,
                                                          bool reportSuccess);

// The handlers, for the registration and for tests.
void CheckActiveWin1Click(CommandContext& context);
void ExecuteActiveWin1Click(CommandContext& context, DownloadStops& stops);
// Sends the lines from where the active document's download stopped, after the whole
// check, with the lines above rebuilding the session's settings without being sent.
void ResumeDownload1Click(CommandContext& context, DownloadStops& stops);
// Sends from the cursor's line to the end, or only the lines the selection touches, the
// same way.
void ExecuteFromCursorLine1Click(CommandContext& context, DownloadStops& stops);
void ExecuteSelection1Click(CommandContext& context, DownloadStops& stops);
// True when the active document has a stop to go on from and was not edited above it.
bool ResumeDownloadAvailable(CommandContext& context, DownloadStops& stops);
void Upload1Click(CommandContext& context);

} // namespace orvant
