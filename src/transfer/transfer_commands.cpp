#include "transfer/transfer_commands.h"

#include "commands/command_context.h"
#include "commands/command_registry.h"
#include "commands/report_boxes.h"
#include "commands/typed_line.h"
#include "language/command_checker.h"
#include "language/controller_models.h"
#include "language/download_resume.h"
#include "language/download_texts.h"
#include "language/program_checker.h"
#include "language/readback_texts.h"
#include "language/session.h"
#include "link/controller_link.h"
#include "link/latin1_text.h"
#include "link/operator.h"
#include "transfer/download_log.h"
#include "transfer/download_stops.h"
#include "transfer/program_download.h"
#include "transfer/register_readback.h"
#include "transfer/tdownload_progress_dlg.h"
#include "transfer/tdownload_stopped_dlg.h"
#include "transfer/tupload_dlg.h"
#include "transfer/tupload_output_flag_dlg.h"
#include "transfer/tupload_output_int_dlg.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <algorithm>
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

namespace {

// Offers one way on after a download stopped; true when the operator took it.
bool OfferGoingOn(CommandContext& context, const std::string& text, const std::string& caption) {
    TDownloadStoppedDlg offer(Latin1(text), Latin1(caption), context.dialogParent);
    return context.op.runDialog(offer);
}

DownloadStopKind StopKind(DownloadResult::End end) {
    switch (end) {
    case DownloadResult::PortNotReady:
        return DownloadStopKind::PortNotReady;
    case DownloadResult::WriteFailed:
        return DownloadStopKind::WriteFailed;
    case DownloadResult::Cancelled:
    case DownloadResult::Completed:
        break;
    }
    return DownloadStopKind::Cancelled;
}

// Sends `range` of the checked `lines` of `document` with the progress dialog, reports the
// refusals and a failed write, and when the download stops early keeps where it stopped
// and offers to go on from there.
void DownloadLines(CommandContext& context, DownloadStops& stops, QObject* document,
                   const std::vector<std::string>& lines, DownloadRange range) {
    // A download that takes longer than about a second shows its progress and can be
    // stopped between two lines.
    std::unique_ptr<TDownloadProgressDlg> progress;
    const std::size_t total = CountLinesToSend(lines, context.session, range);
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
    stops.Forget(document);
    const QMdiSubWindow* window =
        context.workspace ? context.workspace->activeSubWindow() : nullptr;
    const std::string documentName = window ? window->windowTitle().toLatin1().toStdString() : "";
    const auto started = std::chrono::steady_clock::now();
    const DownloadResult result = SendProgramLines(
        lines, context.session, context.sender,
        [&op](std::size_t number, const std::string& written, std::uint16_t code) {
            op.playSound(Sound::CriticalStop);
            op.showBox(BoxKind::Error, Latin1(RefusedLineText(number, written, code)));
        },
        progress.get(), range);
    context.link.RecordForLog(DownloadLogRecordOf(
        documentName, result,
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), range));
    if (result.end == DownloadResult::WriteFailed) {
        op.playSound(Sound::CriticalStop);
        op.showBox(BoxKind::Error, Latin1(WriteFailedText(result.failedLine, result.failReason)));
    }
    const std::size_t last = std::min(lines.size(), range.last);
    if (result.end == DownloadResult::Completed || result.stopLine == 0 || result.stopLine > last)
        return;
    const DownloadStop stop = MakeDownloadStop(lines, result.stopLine, range.last,
                                               StopKind(result.end), result.insideLine);
    const bool cancelledByOperator = progress && progress->Cancelled();
    if (stop.insideLine) {
        // The controller may hold a part of the line: resuming would add to it.
        if (OfferGoingOn(context, BrokenLineText(stop.line), kStartOverButtonText) &&
            !context.link.CancelRequested())
            ExecuteActiveWin1Click(context, stops);
        return;
    }
    stops.Keep(document, stop);
    // A cancellation that is not the operator's is the main window closing: ask nothing.
    if (result.end == DownloadResult::Cancelled && !cancelledByOperator)
        return;
    if (!OfferGoingOn(context, ResumeOfferText(stop), ResumeButtonText(stop.line)))
        return;
    if (cancelledByOperator)
        context.link.ClearCancel();
    if (!context.link.CancelRequested())
        ResumeDownload1Click(context, stops);
}

} // namespace

void ExecuteActiveWin1Click(CommandContext& context, DownloadStops& stops) {
    const std::optional<std::vector<std::string>> lines = CheckActiveScript(context, false);
    if (!lines)
        return;
    DownloadLines(context, stops, context.activeScript.ActiveScriptDocument(), *lines, {});
}

bool ResumeDownloadAvailable(CommandContext& context, DownloadStops& stops) {
    const DownloadStop* stop = stops.Find(context.activeScript.ActiveScriptDocument());
    if (!stop)
        return false;
    const std::optional<std::vector<std::string>> lines = context.activeScript.ActiveScriptLines();
    return lines && !EditedAbove(*stop, *lines);
}

void ResumeDownload1Click(CommandContext& context, DownloadStops& stops) {
    QObject* document = context.activeScript.ActiveScriptDocument();
    const DownloadStop* kept = stops.Find(document);
    if (!kept) {
        context.op.playSound(Sound::Default);
        return;
    }
    const DownloadStop stop = *kept;
    const std::optional<std::vector<std::string>> current =
        context.activeScript.ActiveScriptLines();
    if (!current)
        return;
    if (EditedAbove(stop, *current)) {
        stops.Forget(document);
        if (OfferGoingOn(context, EditedAboveText(stop.line), kStartOverButtonText))
            ExecuteActiveWin1Click(context, stops);
        return;
    }
    // The same check as a whole download; then the lines above the stop only set the
    // session, as they did when they went out.
    const std::optional<std::vector<std::string>> lines = CheckActiveScript(context, false);
    if (!lines)
        return;
    DownloadLines(context, stops, document, *lines, {stop.line, stop.last});
}

void ExecuteFromCursorLine1Click(CommandContext& context, DownloadStops& stops) {
    const std::optional<ActiveScript::Selection> selection =
        context.activeScript.ActiveScriptSelection();
    if (!selection)
        return;
    const std::optional<std::vector<std::string>> lines = CheckActiveScript(context, false);
    if (!lines)
        return;
    DownloadLines(context, stops, context.activeScript.ActiveScriptDocument(), *lines,
                  {selection->first, static_cast<std::size_t>(-1)});
}

void ExecuteSelection1Click(CommandContext& context, DownloadStops& stops) {
    const std::optional<ActiveScript::Selection> selection =
        context.activeScript.ActiveScriptSelection();
    if (!selection)
        return;
    if (!selection->selected) {
        context.op.playSound(Sound::Default); // nothing is selected
        return;
    }
    const std::optional<std::vector<std::string>> lines = CheckActiveScript(context, false);
    if (!lines)
        return;
    DownloadLines(context, stops, context.activeScript.ActiveScriptDocument(), *lines,
                  {selection->first, selection->last});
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
    // Where downloads stopped, per document, for as long as the commands are registered.
    auto stops = std::make_shared<DownloadStops>();
    registry.Register("ExecuteActiveWin1Click",
                      [&context, stops] { ExecuteActiveWin1Click(context, *stops); });
    registry.Register("ResumeDownload1Click",
                      [&context, stops] { ResumeDownload1Click(context, *stops); });
    registry.Register("ExecuteFromCursorLine1Click",
                      [&context, stops] { ExecuteFromCursorLine1Click(context, *stops); });
    registry.Register("ExecuteSelection1Click",
                      [&context, stops] { ExecuteSelection1Click(context, *stops); });
    // "&Resume Download" is enabled while the active document has a stop to go on from.
    if (QWidget* window = context.dialogParent) {
        QAction* resume = window->findChild<QAction*>("ResumeDownload1");
        QMenu* file = window->findChild<QMenu*>("File1");
        if (resume && file) {
            QObject::connect(file, &QMenu::aboutToShow, resume, [&context, stops, resume] {
                resume->setEnabled(ResumeDownloadAvailable(context, *stops));
            });
            resume->setEnabled(false);
        }
    }
    registry.Register("Upload1Click", [&context] { Upload1Click(context); });
}

} // namespace orvant
