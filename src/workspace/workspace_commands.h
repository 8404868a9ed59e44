#pragma once
// The File, Edit, Window and Help items of the main window, registered under their menu
// handler names like every other feature group's commands.

#include "workspace/script_printing.h"

#include <QString>

class QMainWindow;

namespace orvant {

class CommandRegistry;
class HelpRouter;
class Operator;
class WindowLayouts;
class Workspace;

class WorkspaceCommands {
public:
    WorkspaceCommands(Operator& op, QMainWindow& frame, Workspace& workspace,
                      WindowLayouts& layouts, HelpRouter& help);

    // File
    void FileNewItemClick();
    void FileOpenItemClick();
    void FileCloseItemClick();
    void FileSaveItemClick();
    void FileSaveAsItemClick();
    void SaveTraceBuffer1Click();
    void PrintBtnClick();
    void FileExitItemClick();
    // Edit
    void Undo1Click();
    void EditCut();
    void EditCopy();
    void EditPaste();
    void Font1Click();
    void TraceFont1Click();
    // Window (the layouts are WindowLayouts')
    void NextWindow1Click();
    void PreviousWindow1Click();
    void Trace1Click();
    void ClearTracewindow1Click();
    // Help
    void Help2Click();
    void HelpAboutItemClick();

    // What Print put together last: the job title and the lines.

private:
    Operator& op_;
    QMainWindow& frame_;
    Workspace& workspace_;
    WindowLayouts& layouts_;
    HelpRouter& help_;
    QString openDirectory_;
};

// Registers the items above and the Window menu's layouts (tile, cascade, maximize,
// minimize all, arrange icons).
void RegisterWorkspaceCommands(CommandRegistry& registry, WorkspaceCommands& commands,
                               WindowLayouts& layouts);

} // namespace orvant
