#include "transfer/transfer_commands.h"

#include "commands/command_context.h"
#include "commands/command_registry.h"
#include "commands/report_boxes.h"
#include "commands/typed_line.h"
#include "language/command_checker.h"
#include "language/controller_models.h"
#include "language/download_texts.h"
#include "language/program_checker.h"
#include "language/readback_texts.h"
#include "language/session.h"
#include "link/controller_link.h"
#include "link/latin1_text.h"
#include "link/operator.h"
#include "transfer/download_log.h"
#include "transfer/program_download.h"
#include "transfer/register_readback.h"
#include "transfer/tdownload_progress_dlg.h"
#include "transfer/tupload_dlg.h"
#include "transfer/tupload_output_flag_dlg.h"
#include "transfer/tupload_output_int_dlg.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <chrono>
#include <memory>

namespace orvant {

std::optional<std::vector<std::string>> CheckActiveScript(CommandContext& context,
                                                          bool reportSuccess) {
    std::optional<std::vector<std::string>> lines = context.activeScript.ActiveScriptLines();
    if (!lines)
        return std::nullopt; // the trace window or no window is active
    const ProgramCheckReport report = CheckProgram(*lines, context.session, reportSuccess);
    ShowProgramCheckReport(context.op, report);
    if (!report.passed)
        return std::nullopt;
    return lines;
}

void CheckActiveWin1Click(CommandContext& context) {
    CheckActiveScript(context, true);
}

void ExecuteActiveWin1Click(CommandContext& context) {
    const std::optional<std::vector<std::string>> lines = CheckActiveScript(context, false);
    if (!lines)
        return;

    // A download that takes longer than about a second shows its progress and can be
    // stopped between two lines.
    std::unique_ptr<TDownloadProgressDlg> progress;
    const std::size_t total = CountLinesToSend(*lines, context.session);
    const double gap = SendGapSeconds(context.session.ModelCode());
    if (total > 1 && static_cast<double>(total - 1) * gap > kProgressDialogSeconds) {
        progress = std::make_unique<TDownloadProgressDlg>(context.dialogParent);
        // The send gap services events: Cancel ends the gap at once, and the line waiting
        // for it stays unsent. The request ends with this command.
        ControllerLink& link = context.link;
        QObject::connect(progress.get(), &QDialog::rejected, progress.get(),
                         [&link] { link.RequestCancel(); });
    }

    Operator& op = context.op;
    const QMdiSubWindow* document =
        context.workspace ? context.workspace->activeSubWindow() : nullptr;
    const std::string documentName =
        document ? document->windowTitle().toLatin1().toStdString() : "";
    const auto started = std::chrono::steady_clock::now();
    const DownloadResult result = SendProgramLines(
        *lines, context.session, context.sender,
        [&op](std::size_t number, const std::string& written, std::uint16_t code) {
            op.playSound(Sound::CriticalStop);
            op.showBox(BoxKind::Error, Latin1(RefusedLineText(number, written, code)));
        },
        progress.get());
    context.link.RecordForLog(DownloadLogRecordOf(
        documentName, result,
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()));
    if (result.end == DownloadResult::WriteFailed) {
        op.playSound(Sound::CriticalStop);
        op.showBox(BoxKind::Error, Latin1(WriteFailedText(result.failedLine, result.failReason)));
    }
}

void Upload1Click(CommandContext& context) {
    TUploadDlg dialog(context.dialogParent);
    if (!context.op.runDialog(dialog))
        return;
    const int index = dialog.choices().item;
    if (index < 0 || index >= kUploadItemCount)
        return;
    const UploadItem& item = UploadItems()[static_cast<std::size_t>(index)];
    if (item.display == UploadDisplay::None) {
        context.op.playSound(Sound::Default);
        return;
    }
    const std::optional<std::uint32_t> value =
        ReadRegisters(context.link, context.sender, item.firstRegister, item.registerCount);
    if (context.link.CancelRequested())
        return; // the window is closing: the wait ended as a cancellation, not as no answer
    if (!value) {
        ShowCommandError(context.op, kNoAnswer);
        return;
    }
    if (item.display == UploadDisplay::Flags) {
        TUploadOutputFlagDlg box(
            FlagBoxLines(item.flagPrefix, item.firstFlag, static_cast<std::uint8_t>(*value)),
            context.dialogParent);
        context.op.runDialog(box);
    } else {
        TUploadOutputIntDlg box(ValueBoxContents(index, *value), context.dialogParent);
        context.op.runDialog(box);
    }
}

void RegisterTransferCommands(CommandRegistry& registry, CommandContext& context) {
    registry.Register("CheckActiveWin1Click", [&context] { CheckActiveWin1Click(context); });
    registry.Register("ExecuteActiveWin1Click", [&context] { ExecuteActiveWin1Click(context); });
    registry.Register("Upload1Click", [&context] { Upload1Click(context); });
}

} // namespace orvant
