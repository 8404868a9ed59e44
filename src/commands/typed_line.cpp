/*
 * Runs one checked line from typing or a dialog: the checker may rewrite it, an accepted line goes
 * to the context's sender, and a refused one sounds the critical-stop alert, with the error box
 * only when the caller asks for it.
 */
#include "commands/typed_line.h"

#include "commands/command_context.h"
#include "language/command_checker.h"
#include "language/command_errors.h"
#include "link/controller_link.h"
#include "link/operator.h"

#include <QString>

namespace orvant {

void ShowCommandError(Operator& op, std::uint16_t code) {
    op.playSound(Sound::CriticalStop);
    const std::string_view message = CommandErrorMessage(code);
    // The box is shown only when the code has a message; the view is converted using its explicit
    // length, so it need not end in a null character.
    if (!message.empty())
        op.showBox(BoxKind::Error,
                   QString::fromLatin1(message.data(), static_cast<qsizetype>(message.size())));
}

TypedLineResult SendTypedLine(CommandContext& context, std::string line, RefusalReport report) {
    TypedLineResult result;
    result.code = CheckCommandLine(line, context.session);
    // Moved only after the check, so result.line holds the text as the checker left it, and that
    // text is what gets sent.
    result.line = std::move(line);
    if (result.code == 0)
        result.outcome = context.sender.SendCommand(result.line);
    else if (report == RefusalReport::Box)
        ShowCommandError(context.op, result.code);
    else
        context.op.playSound(Sound::CriticalStop);
    return result;
}

} // namespace orvant
