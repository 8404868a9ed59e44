#include "workspace/tmain_form.h"

#include "language/session.h"
#include "workspace/help_router.h"
#include "workspace/script_assist.h"
#include "workspace/structure_outline.h"
#include "workspace/tmdi_child.h"
#include "workspace/toolbar_glyphs.h"
#include "workspace/ttrace_win.h"
#include "workspace/window_layouts.h"
#include "workspace/workspace.h"
#include "workspace/workspace_commands.h"
#include "workspace/workspace_state.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace orvant {

namespace {

QString HintText(const char* hint) {
    return QString(hint).section('|', 0, 0);
}

} // namespace

TMainForm::TMainForm(Session& session, Operator& op, QWidget* parent)
    : QMainWindow(parent), session_(session), commands_(op, cancel_) {
    setObjectName("MainForm");
    setWindowTitle("ORVANT PC Utilities ");
    setWindowIcon(ApplicationIcon());
    resize(469, 331);

    workspace_ = std::make_unique<Workspace>(session, op, *this);
    layouts_ = std::make_unique<WindowLayouts>(*workspace_);
    help_ = std::make_unique<HelpRouter>(*this);
    state_ = std::make_unique<WorkspaceState>(session, op, *this, *workspace_, *layouts_, commands_,
                                              [this] { return shutDownDone_; });
    items_ = std::make_unique<WorkspaceCommands>(op, *this, *workspace_, *layouts_, *help_);
    RegisterWorkspaceCommands(commands_, *items_, *layouts_);

    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    outline_ = std::make_unique<StructureOutline>(*this, *workspace_, *layouts_, op);
    RegisterOutlineCommands(commands_, *outline_);

    // F11 from anywhere in the workbench: the trace window's command line.
    auto* commandLine = new QAction(this);
    commandLine->setObjectName("CommandLineFocus");
    commandLine->setShortcut(QKeySequence(Qt::Key_F11));
    commandLine->setShortcutContext(Qt::WindowShortcut);
    addAction(commandLine);
    connect(commandLine, &QAction::triggered, this, [this] {
        if (TTraceWin* trace = workspace_->TraceWin())
            trace->FocusCommandLine();
    });

    connect(workspace_.get(), &Workspace::childrenChanged, this, &TMainForm::UpdateMenuItems);
    SetPanelText(0, "  Type of MCU : unknown");
    SetPanelText(1, "Serial: no init");
    SetPanelText(2, QString::fromStdString(session_.AddressStatusText(false)));
}

TMainForm::~TMainForm() {
    destroying_ = true;
    help_.reset();
    // The children go while this window is still whole, so that their signals find it so.
    workspace_->Close();
}

// --- construction ---------------------------------------------------------------------------

void TMainForm::BuildMenus() {
    for (const auto& m : MainMenuTable()) {
        QMenu* menu = menuBar()->addMenu(m.caption);
        menu->setObjectName(m.name);
        menu->menuAction()->setObjectName(QString(m.name) + "Action");
        if (m.helpContext) {
            menu->setProperty("helpContext", m.helpContext);
            menu->menuAction()->setProperty("helpContext", m.helpContext);
        }
        menu->installEventFilter(help_.get()); // F1 on its items
        mainMenus_ << menu;
    }
    windowMenu_ = mainMenus_[2];
    connect(windowMenu_, &QMenu::aboutToShow, this, &TMainForm::FillWindowList);

    for (const auto& item : MenuItemTable()) {
        QMenu* menu = mainMenus_[item.menu];
        QAction* action = menu->addAction(item.caption);
        action->setObjectName(item.name);
        QList<QKeySequence> keys;
        if (*item.shortcut)
            keys << QKeySequence(item.shortcut);
        if (*item.hiddenShortcut)
            keys << QKeySequence(item.hiddenShortcut);
        action->setShortcuts(keys);
        if (item.helpContext)
            action->setProperty("helpContext", item.helpContext);
        const QByteArray handler(item.handler);
        connect(action, &QAction::triggered, this, [this, handler] { RunMenuCommand(handler); });
        if (item.separatorAfter)
            menu->addSeparator();
    }
    for (const char* name :
         {"FileSaveItem", "FileSaveAsItem", "EditCutItem", "EditCopyItem", "EditPasteItem"})
        Action(name)->setEnabled(false);
}

void TMainForm::BuildToolBar() {
    QToolBar* bar = addToolBar("SpeedBar");
    bar->setObjectName("SpeedBar");
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const auto& b : ToolButtonTable()) {
        auto* button = new QToolButton;
        button->setObjectName(b.name);
        button->setToolTip(HintText(b.hint));
        button->setIcon(ToolGlyph(b.name));
        button->setAutoRaise(true);
        button->setEnabled(b.enabled);
        const QByteArray handler(b.handler);
        connect(button, &QToolButton::clicked, this, [this, handler] { RunMenuCommand(handler); });
        bar->addWidget(button);
        toolButtons_.insert(b.name, button);
    }
}

// Panels 0 (model) and 1 (link) start at their design widths and grow to the longest text
// they have shown, so that no model text is cut; panel 2 (the settings summary) takes the
// rest of the bar's width.
void TMainForm::BuildStatusBar() {
    statusBar()->setObjectName("StatusBar");
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel;
        panels_[i]->setObjectName(QString("Panel%1").arg(i));
        panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    for (int i = 0; i < 2; ++i) {
        panels_[i]->setFixedWidth(kFixedPanelWidths[i]);
        statusBar()->addWidget(panels_[i]);
    }
    // Its least width is its design width, so a long summary never widens the window; it
    // gives up what panels 0 and 1 grow by (see FitPanelWidth).
    panels_[2]->setMinimumWidth(kPanel2Width);
    panels_[2]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->addWidget(panels_[2], 1);
}

void TMainForm::FitPanelWidth(int panel) {
    if (panel < 0 || panel > 1)
        return;
    QLabel* label = panels_[panel];
    const int needed = label->sizeHint().width(); // the text, margins and frame
    if (needed > label->width() || label->width() < kFixedPanelWidths[panel])
        label->setFixedWidth(std::max(needed, kFixedPanelWidths[panel]));
    // What panels 0 and 1 grow by comes out of panel 2's least width, so that the three still
    // lie side by side at the window's first size instead of a long model text running under
    // panel 1.
    const int grown =
        panels_[0]->width() - kFixedPanelWidths[0] + panels_[1]->width() - kFixedPanelWidths[1];
    panels_[2]->setMinimumWidth(std::max(kPanel2LeastWidth, kPanel2Width - grown));
}

void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::FontChange && panels_[0] != nullptr) {
        // A new font measures the texts anew, from the design widths up.
        for (int i = 0; i < 2; ++i) {
            panels_[i]->setFixedWidth(kFixedPanelWidths[i]);
            FitPanelWidth(i);
        }
    }
}

// --- wiring ---------------------------------------------------------------------------------

void TMainForm::SetPanelText(int panel, const QString& text) {
    if (panel >= 0 && panel < 3) {
        panels_[panel]->setText(text);
        panels_[panel]->setToolTip(text);
        FitPanelWidth(panel);
    }
}

QString TMainForm::PanelText(int panel) const {
    return (panel >= 0 && panel < 3) ? panels_[panel]->text() : QString();
}

void TMainForm::SetMainMenusEnabled(bool enabled) {
    for (QMenu* m : mainMenus_)
        m->menuAction()->setEnabled(enabled);
}

QAction* TMainForm::Action(const QString& name) const {
    for (QMenu* m : mainMenus_)
        for (QAction* a : m->actions())
            if (a->objectName() == name)
                return a;
    return nullptr;
}

QToolButton* TMainForm::Button(const QString& name) const {
    // Looked up in the tool bar's own table: a search of the widget tree would visit every
    // document's widgets, and the buttons are looked up at each change of the active window.
    return toolButtons_.value(name, nullptr);
}

bool TMainForm::RunMenuCommand(const QByteArray& handler) {
    return commands_.Run(handler.toStdString());
}

// --- enabling -------------------------------------------------------------------------------

void TMainForm::UpdateMenuItems() {
    if (destroying_)
        return;
    const int n = workspace_->ChildCount();
    for (const char* name : {"FileCloseItem", "FileSaveItem", "FileSaveAsItem", "EditCutItem",
                             "EditCopyItem", "EditPasteItem", "WindowCascadeItem", "WindowTileItem",
                             "WindowArrangeItem", "WindowMinimizeItem"})
        Action(name)->setEnabled(n > 0);
    for (const char* name : {"SaveBtn", "CutBtn", "CopyBtn", "PasteBtn"})
        Button(name)->setEnabled(n > 0);
    for (const char* name : {"TilleBtn", "CascadeBtn", "MaximizeBtn"})
        Button(name)->setEnabled(n > 2);
    Button("RunBtn")->setEnabled(n > 1);
}

void TMainForm::FillWindowList() {
    for (QAction* a : windowListActions_) {
        windowMenu_->removeAction(a);
        delete a;
    }
    windowListActions_.clear();
    const auto windows = workspace_->MdiArea()->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    windowListActions_ << windowMenu_->addSeparator();
    int number = 1;
    for (QMdiSubWindow* w : windows) {
        QAction* a = windowMenu_->addAction(QString("&%1 %2").arg(number++).arg(w->windowTitle()));
        a->setCheckable(true);
        a->setChecked(w == workspace_->MdiArea()->currentSubWindow());
        QPointer<QMdiSubWindow> target(w);
        connect(a, &QAction::triggered, this, [this, target] {
            if (!target)
                return;
            if (target->isMinimized())
                target->showNormal();
            workspace_->MdiArea()->setActiveSubWindow(target);
        });
        windowListActions_ << a;
    }
}

QString TMainForm::EndWithoutAsking() {
    shutDownDone_ = true;
    QStringList problems;
    for (TMDIChild* doc : workspace_->Documents()) {
        if (const QString problem = doc->KeepRecoveryNow(true); !problem.isEmpty())
            problems << "The unsaved changes of " + doc->FileName + " were not kept: " + problem;
        doc->SetCloseApproved(true);
    }
    if (const QString problem = state_->WriteConfig(); !problem.isEmpty())
        problems << QString(problem).replace('\r', ' ');
    help_->CloseViewer();
    emit shutDown();
    return problems.join('\n');
}

// --- frame events ---------------------------------------------------------------------------

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!destroying_ && layouts_)
        layouts_->DockTraceWindow();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (shutDownDone_) {
        event->accept();
        return;
    }
    // A running command ends first (a download between two lines, a link wait as a
    // cancellation); then the normal close runs as soon as it has returned. File, Exit is
    // such a command itself: it closes right after returning.
    if (commands_.Busy()) {
        event->ignore();
        commands_.CancelThen([this] { close(); });
        return;
    }
    if (!state_->CloseQuery()) {
        event->ignore();
        return;
    }
    shutDownDone_ = true;
    event->accept();
    help_->CloseViewer();
    emit shutDown();
}

} // namespace orvant
