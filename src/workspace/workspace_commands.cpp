/*
 * Carries out the main window's File, Edit, Window and Help items against the workspace, acting on
 * the active child and doing nothing when no child of the needed kind is active.
 * RegisterWorkspaceCommands enters each item in the registry under its menu handler name as a
 * closure holding references to the given WorkspaceCommands or WindowLayouts, so both must outlive
 * any run of those commands. New, Open and Close reapply the window layout after changing the
 * children. The font items store the chosen font in the workspace before applying it to the open
 * windows.
 */
#include "workspace/workspace_commands.h"

#include "commands/command_registry.h"
#include "link/operator.h"
#include "workspace/help_router.h"
#include "workspace/tabout_box.h"
#include "workspace/tmdi_child.h"
#include "workspace/trace_view.h"
#include "workspace/ttrace_win.h"
#include "workspace/window_layouts.h"
#include "workspace/workspace.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextCharFormat>
#include <QTextCursor>

namespace orvant {

WorkspaceCommands::WorkspaceCommands(Operator& op, QMainWindow& frame, Workspace& workspace,
                                     WindowLayouts& layouts, HelpRouter& help)
    : op_(op), frame_(frame), workspace_(workspace), layouts_(layouts), help_(help),
      openDirectory_(QCoreApplication::applicationDirPath()) {}

// --- File -----------------------------------------------------------------------------------

void WorkspaceCommands::FileNewItemClick() {
    // CreateMDIChild has already shown and activated the window the new document goes into.
    workspace_.CreateMDIChild()->NewDocument();
    layouts_.Reapply();
}

void WorkspaceCommands::FileOpenItemClick() {
    FileRequest request;
    request.filter = kScriptFilter;
    request.directory = openDirectory_;
    request.helpContext = 10102;
    const FileChoice choice = op_.chooseFile(request);
    // A cancelled dialog or an empty name opens nothing, but the layout is still reapplied.
    if (choice.accepted && !choice.fileName.isEmpty()) {
        const QString name = WithFilterExtension(choice.fileName, choice.filterIndex);
        workspace_.CreateMDIChild()->OpenDocument(name, choice.readOnly);
    }
    layouts_.Reapply();
}

void WorkspaceCommands::FileCloseItemClick() {
    if (QMdiSubWindow* w = workspace_.MdiArea()->currentSubWindow())
        w->close();
    // Sent even when nothing was open or the window stayed open, so the menus' enabling is brought
    // up to date either way.
    workspace_.NotifyChildrenChanged();
    layouts_.Reapply();
}

void WorkspaceCommands::FileSaveItemClick() {
    if (TMDIChild* d = workspace_.ActiveDocument())
        d->SaveDocument();
}

void WorkspaceCommands::FileSaveAsItemClick() {
    if (TMDIChild* d = workspace_.ActiveDocument())
        d->SaveDocumentAs();
}

void WorkspaceCommands::SaveTraceBuffer1Click() {
    if (TTraceWin* trace = workspace_.TraceWin())
        trace->SaveTraceBuffer1Click();
}

// Prints the active editor document or the trace window, each with its own page text and its
// editor's font; any other active child, or none, prints nothing. Lines go through fromLatin1, so
// each byte becomes one character. The printer set-up comes only after the text is gathered, and
// declining it ends the print.
void WorkspaceCommands::PrintBtnClick() {
    // Read once, so the page text of this print carries a single time.
    const QDateTime now = QDateTime::currentDateTime();
    QMdiSubWindow* active = workspace_.MdiArea()->currentSubWindow();
    TTraceWin* trace = workspace_.TraceWin();
    QStringList lines;
    QFont font;
    PrintText page;
    if (auto* d = qobject_cast<TMDIChild*>(active)) {
        for (const std::string& l : d->Lines())
            lines << QString::fromLatin1(l.data(), static_cast<qsizetype>(l.size()));
        page = DocumentPrintText(d->FileName, lines, now);
        font = d->Editor->font();
    } else if (active && active == trace) {
        for (std::size_t i = 0; i < trace->Editor->LineCount(); ++i) {
            const auto l = trace->Editor->Line(i);
            lines << QString::fromLatin1(l.data(), static_cast<qsizetype>(l.size()));
        }
        page = TracePrintText(lines, now);
        font = trace->Editor->font();
    } else {
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(page.jobTitle);
    if (!op_.setUpPrinter(printer))
        return;
    DrawPrintText(printer, font, page, op_);
}

void WorkspaceCommands::FileExitItemClick() {
    frame_.close();
}

// --- Edit -----------------------------------------------------------------------------------

void WorkspaceCommands::Undo1Click() {
    if (TMDIChild* d = workspace_.ActiveDocument())
        d->Editor->undo();
}

void WorkspaceCommands::EditCut() {
    if (TMDIChild* d = workspace_.ActiveDocument())
        d->Editor->cut();
}

void WorkspaceCommands::EditCopy() {
    if (TMDIChild* d = workspace_.ActiveDocument())
        d->Editor->copy();
}

void WorkspaceCommands::EditPaste() {
    if (TMDIChild* d = workspace_.ActiveDocument())
        d->Editor->paste();
}

void WorkspaceCommands::Font1Click() {
    QFont font = workspace_.EditorFont();
    // Declining the dialog leaves the stored font and every editor unchanged.
    if (!op_.chooseFont(font, 10204))
        return;
    workspace_.SetEditorFont(font);
    for (QMdiSubWindow* w : workspace_.VisitOrder()) {
        auto* d = qobject_cast<TMDIChild*>(w);
        if (!d)
            continue;
        d->Editor->setFont(font);
        // Selecting all first makes the merge below reach every character, so formats already on
        // the text cannot keep the old font. The format is merged through a copy of the cursor,
        // which still edits the shared document. The caret is then put at offset 0, and focus ends
        // on the last document visited.
        d->Editor->selectAll();
        QTextCharFormat format;
        format.setFont(font);
        d->Editor->textCursor().mergeCharFormat(format);
        d->SetCaretOffset(0);
        d->Editor->setFocus();
    }
}

void WorkspaceCommands::TraceFont1Click() {
    QFont font = workspace_.TraceFont();
    if (!op_.chooseFont(font, 10205))
        return;
    // Stored even with no trace window, so CreateTraceWindow gives a trace window made later this
    // font.
    workspace_.SetTraceFont(font);
    TTraceWin* trace = workspace_.TraceWin();
    if (!trace)
        return;
    trace->Editor->setFont(font);
    trace->Editor->ClearSelection();
    trace->Editor->setFocus();
}

// --- Window ---------------------------------------------------------------------------------

void WorkspaceCommands::NextWindow1Click() {
    // Follows the creation order set on the area, not the order of recent use.
    workspace_.MdiArea()->activateNextSubWindow();
}

void WorkspaceCommands::PreviousWindow1Click() {
    workspace_.MdiArea()->activatePreviousSubWindow();
}

void WorkspaceCommands::Trace1Click() {
    if (TTraceWin* trace = workspace_.TraceWin())
        trace->Trace1Click();
}

void WorkspaceCommands::ClearTracewindow1Click() {
    if (TTraceWin* trace = workspace_.TraceWin())
        trace->ClearTracewindow1Click();
}

// --- Help -----------------------------------------------------------------------------------

void WorkspaceCommands::Help2Click() {
    help_.ShowHelp(1);
}

void WorkspaceCommands::HelpAboutItemClick() {
    TAboutBox box(op_, &frame_);
    op_.runDialog(box);
}

void RegisterWorkspaceCommands(CommandRegistry& registry, WorkspaceCommands& commands,
                               WindowLayouts& layouts) {
    using Item = void (WorkspaceCommands::*)();
    // Each name is the key the menus and toolbar look up in the registry.
    const std::pair<const char*, Item> items[] = {
        {"FileNewItemClick", &WorkspaceCommands::FileNewItemClick},
        {"FileOpenItemClick", &WorkspaceCommands::FileOpenItemClick},
        {"FileCloseItemClick", &WorkspaceCommands::FileCloseItemClick},
        {"FileSaveItemClick", &WorkspaceCommands::FileSaveItemClick},
        {"FileSaveAsItemClick", &WorkspaceCommands::FileSaveAsItemClick},
        {"SaveTraceBuffer1Click", &WorkspaceCommands::SaveTraceBuffer1Click},
        {"PrintBtnClick", &WorkspaceCommands::PrintBtnClick},
        {"FileExitItemClick", &WorkspaceCommands::FileExitItemClick},
        {"Undo1Click", &WorkspaceCommands::Undo1Click},
        {"EditCut", &WorkspaceCommands::EditCut},
        {"EditCopy", &WorkspaceCommands::EditCopy},
        {"EditPaste", &WorkspaceCommands::EditPaste},
        {"Font1Click", &WorkspaceCommands::Font1Click},
        {"TraceFont1Click", &WorkspaceCommands::TraceFont1Click},
        {"NextWindow1Click", &WorkspaceCommands::NextWindow1Click},
        {"PreviousWindow1Click", &WorkspaceCommands::PreviousWindow1Click},
        {"Trace1Click", &WorkspaceCommands::Trace1Click},
        {"ClearTracewindow1Click", &WorkspaceCommands::ClearTracewindow1Click},
        {"Help2Click", &WorkspaceCommands::Help2Click},
        {"HelpAboutItemClick", &WorkspaceCommands::HelpAboutItemClick},
    };
    // Structured bindings cannot be captured before C++20, hence the init-capture copying the
    // member pointer. Each closure holds a reference to commands, not a copy.
    for (const auto& [name, item] : items)
        registry.Register(name, [&commands, item = item] { (commands.*item)(); });

    using Layout = void (WindowLayouts::*)();
    const std::pair<const char*, Layout> layoutItems[] = {
        {"WindowTileItemClick", &WindowLayouts::Tile},
        {"WindowCascadeItemClick", &WindowLayouts::Cascade},
        {"Maximizewindow1Click", &WindowLayouts::Maximize},
        {"WindowMinimizeItemClick", &WindowLayouts::MinimizeAll},
        {"WindowArrangeItemClick", &WindowLayouts::ArrangeIcons},
    };
    // The layout items are bound to the WindowLayouts object directly, with no WorkspaceCommands
    // step in between.
    for (const auto& [name, layout] : layoutItems)
        registry.Register(name, [&layouts, layout = layout] { (layouts.*layout)(); });
}

} // namespace orvant
