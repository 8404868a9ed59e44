/*
 * Builds the outline dock: a one-column tree showing the structure that the active document's
 * ScriptAssist reports, plus the panel's stored side, floating and shown flags. The constructor
 * loads OutlinePanelState from the settings file, creates the dock and tree, and connects the
 * workspace, dock and assist signals; later changes to those flags go through Keep, which rewrites
 * the file. FollowActiveDocument picks the document to show and subscribes to its structureChanged
 * signal. Refill rebuilds the tree through Fill, but only while the panel is visible and marked
 * stale, and only when the structure differs from the one last filled. Activating an entry that
 * carries a line number moves that document's caret to the line.
 */
#include "workspace/structure_outline.h"

#include "commands/command_registry.h"
#include "files/regular_file.h"
#include "language/program_structure.h"
#include "link/operator.h"
#include "workspace/file_io.h"
#include "workspace/script_assist.h"
#include "workspace/tmdi_child.h"
#include "workspace/window_layouts.h"
#include "workspace/workspace.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTreeWidget>

#include <vector>

namespace orvant {

namespace {

// A settings file holds a few short lines; anything far larger is not ours.
constexpr std::uint64_t kMostSettingsBytes = 4096;

// Each entry that can be jumped to stores its 1-based line under this role; groups and "and N
// more" entries store nothing, so they read back as 0.
constexpr int kLineRole = Qt::UserRole;

// PanelSide::Right, and any value not listed, maps to the right dock area.
Qt::DockWidgetArea AreaOf(PanelSide side) {
    switch (side) {
    case PanelSide::Left:
        return Qt::LeftDockWidgetArea;
    case PanelSide::Top:
        return Qt::TopDockWidgetArea;
    case PanelSide::Bottom:
        return Qt::BottomDockWidgetArea;
    case PanelSide::Right:
        break;
    }
    return Qt::RightDockWidgetArea;
}

// Any area other than left, top or bottom reads as the right side.
PanelSide SideOf(Qt::DockWidgetArea area) {
    switch (area) {
    case Qt::LeftDockWidgetArea:
        return PanelSide::Left;
    case Qt::TopDockWidgetArea:
        return PanelSide::Top;
    case Qt::BottomDockWidgetArea:
        return PanelSide::Bottom;
    default:
        return PanelSide::Right;
    }
}

QString CodeOfLine(const TMDIChild* doc, std::size_t line) {
    const QTextBlock block = doc->Editor->document()->findBlockByNumber(static_cast<int>(line) - 1);
    QString text = block.text();
    const qsizetype comment = text.indexOf(';');
    if (comment >= 0)
        text.truncate(comment);
    return text.trimmed();
}

// A line of 0 stores no data, which marks the entry as one that Activate ignores.
QTreeWidgetItem* Entry(QTreeWidgetItem* parent, const QString& text, std::size_t line) {
    auto* item = new QTreeWidgetItem(parent, QStringList{text});
    if (line != 0)
        item->setData(0, kLineRole, static_cast<int>(line));
    return item;
}

// Adds the "and N more" entry when a group has more than it lists; true while there is room.
bool Room(QTreeWidgetItem* group, std::size_t listed, std::size_t total) {
    // Callers pass the count before the current entry. With 620 items, entries 0 to 499 pass; the
    // call for the 501st adds "... and 120 more" and returns false, and the caller breaks there.
    if (listed < static_cast<std::size_t>(StructureOutline::kMostEntries))
        return true;
    if (listed == static_cast<std::size_t>(StructureOutline::kMostEntries))
        Entry(group, QString("... and %1 more").arg(total - listed), 0);
    return false;
}

} // namespace

QString StructureOutline::DefaultSettingsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           "/orvant/outline.conf";
}

StructureOutline::StructureOutline(QMainWindow& frame, Workspace& workspace, WindowLayouts& layouts,
                                   Operator& op, QString settingsPath)
    : frame_(frame), workspace_(workspace), layouts_(layouts), op_(op),
      settingsPath_(std::move(settingsPath)) {
    // A missing file keeps the default state and leaves writing allowed. Any other failure,
    // including a file over 4096 bytes, also keeps the defaults but records the reason, so Keep
    // never overwrites that file.
    const FileReadResult read = ReadRegularFile(PathBytes(settingsPath_), kMostSettingsBytes);
    if (read.status == FileStatus::Ok)
        state_ = ParseOutlinePanelState(read.bytes);
    else if (read.status != FileStatus::Missing)
        unreadable_ = QString::fromStdString(FileReadProblem(read, kMostSettingsBytes));

    dock_ = new QDockWidget("Outline", &frame);
    dock_->setObjectName("OutlinePanel");
    dock_->setProperty("helpContext", kHelpContext);
    tree_ = new QTreeWidget;
    tree_->setObjectName("OutlineTree");
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setUniformRowHeights(true);
    dock_->setWidget(tree_);
    dock_->installEventFilter(this);
    tree_->installEventFilter(this);
    // The dock is placed from the loaded state before the signals below are connected, so
    // restoring it writes nothing back.
    frame.addDockWidget(AreaOf(state_.side), dock_);
    dock_->setFloating(state_.floating);
    dock_->setVisible(state_.shown);

    menuItem_ = frame.findChild<QAction*>("Outline1");
    if (menuItem_) {
        menuItem_->setCheckable(true);
        menuItem_->setChecked(state_.shown);
    }

    connect(tree_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { Activate(item); });
    connect(&workspace_, &Workspace::childrenChanged, this,
            &StructureOutline::FollowActiveDocument);
    connect(dock_, &QDockWidget::dockLocationChanged, this, [this](Qt::DockWidgetArea area) {
        // Only a real move to another side is kept, so a repeated signal for the same area writes
        // nothing.
        if (area == Qt::NoDockWidgetArea || SideOf(area) == state_.side)
            return;
        state_.side = SideOf(area);
        Keep();
    });
    connect(dock_, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        // A change of floating is stored only while the dock is visible and differs from the
        // stored flag.
        if (floating == state_.floating || !dock_->isVisible())
            return;
        state_.floating = floating;
        Keep();
    });
    // While the panel takes room from the workspace, the documents and the trace window keep
    // to the room that is left.
    QWidget* viewport = workspace_.MdiArea()->viewport();
    workspaceViewport_ = viewport;
    viewport->installEventFilter(this);
}

// Uses isHidden rather than isVisible, so a dock set visible counts as shown even before the main
// window appears.
bool StructureOutline::IsShown() const {
    return !dock_->isHidden();
}

void StructureOutline::Outline1Click() {
    // Toggling goes through SetShown, so the menu check and the file follow it. Hiding hands the
    // focus back to the shown document, if one is still open.
    SetShown(!IsShown());
    if (IsShown()) {
        FollowActiveDocument();
        dock_->raise();
        tree_->setFocus();
    } else if (shown_) {
        shown_->Editor->setFocus();
    }
}

void StructureOutline::SetShown(bool shown) {
    dock_->setVisible(shown);
    if (menuItem_)
        menuItem_->setChecked(shown);
    // The menu check is set every time, but the file is written only when the flag actually
    // changes.
    if (state_.shown == shown)
        return;
    state_.shown = shown;
    Keep();
}

void StructureOutline::Keep() {
    // The warning about an unreadable file appears once per run; a failed write warns on every
    // attempt.
    if (!unreadable_.isEmpty()) {
        // A file that could not be read is never written over.
        if (!unreadableTold_)
            op_.showBox(BoxKind::Warning, "The outline's settings are not kept: " + settingsPath_ +
                                              " could not be read.\r" + unreadable_);
        unreadableTold_ = true;
        return;
    }
    // The configuration folder may not exist yet, so it is created before the file is replaced.
    QDir().mkpath(QFileInfo(settingsPath_).absolutePath());
    const std::string problem =
        ReplaceRegularFile(PathBytes(settingsPath_), FormatOutlinePanelState(state_));
    if (!problem.empty())
        op_.showBox(BoxKind::Warning, "Cannot keep the outline's settings in " + settingsPath_ +
                                          ".\r" + QString::fromStdString(problem));
}

bool StructureOutline::eventFilter(QObject* watched, QEvent* event) {
    // Compared by address only: while the workspace is being destroyed its viewport still
    // sends events, and the area is no longer whole enough to ask for its viewport.
    if (watched == workspaceViewport_ && event->type() == QEvent::Resize) {
        // The workspace changed size while the main window did not: the panel came, went,
        // moved or was widened, and the tiled or cascaded documents take the room that is
        // left. A resize of the main window only docks the trace window, as always.
        const bool panel = frame_.size() == frameSize_;
        frameSize_ = frame_.size();
        // frameSize_ starts as an invalid QSize, so the first viewport resize never counts as a
        // panel change and only docks the trace window.
        if (panel && layouts_.Mode() == LayoutMode::Tiled)
            layouts_.Tile();
        else if (panel && layouts_.Mode() == LayoutMode::Cascaded)
            layouts_.Cascade();
        else
            layouts_.DockTraceWindow();
    } else if (watched == dock_ && event->type() == QEvent::Close) {
        // Its own close button.
        if (menuItem_)
            menuItem_->setChecked(false);
        // A close while the main window is not visible leaves the stored flag unchanged.
        if (state_.shown && frame_.isVisible()) {
            state_.shown = false;
            Keep();
        }
    } else if (watched == dock_ && event->type() == QEvent::Show) {
        // Refill does nothing while the dock is hidden and leaves stale_ set, so the deferred
        // rebuild happens here.
        if (stale_)
            FollowActiveDocument();
    } else if (watched == tree_ && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && shown_) {
        shown_->Editor->setFocus(); // back to the document
        // Returning true consumes Escape, so the tree does not act on it as well.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void StructureOutline::FollowActiveDocument() {
    // shown_ is a QPointer and becomes null when its document is destroyed; a tree filled from
    // that document must then be cleared.
    if (!shown_ && filled_)
        stale_ = true; // the document it showed was closed
    TMDIChild* active = workspace_.ActiveDocument();
    // A null active document while shown_ is still open means a window that is not a document is
    // in front; the outline keeps the last document instead of clearing.
    if (active == nullptr && shown_ && workspace_.Documents().contains(shown_.data()))
        active = shown_; // the trace window or the calculator in front: keep the document
    // The old assist's connections are dropped first, so a check of the previous document cannot
    // refill the tree. filled_ is reset so that the new structure is never mistaken for an
    // unchanged one.
    if (active != shown_) {
        if (shown_)
            disconnect(shown_->Assist(), nullptr, this, nullptr);
        shown_ = active;
        filled_.reset();
        stale_ = true;
        if (shown_)
            connect(shown_->Assist(), &ScriptAssist::structureChanged, this, [this] {
                stale_ = true;
                Refill();
            });
    }
    Refill();
}

void StructureOutline::Refill() {
    // While the dock is hidden, stale_ stays true until a Show event, or a later call, finds the
    // panel visible.
    if (dock_->isHidden() || !stale_)
        return; // filled when it is shown
    stale_ = false;
    if (!shown_) {
        filled_.reset();
        tree_->clear();
        dock_->setWindowTitle("Outline");
        return;
    }
    const auto structure = shown_->Assist()->Structure();
    dock_->setWindowTitle("Outline - " + shown_->windowTitle());
    // Structures compare by value, so a recheck that gives the same result leaves the existing
    // items untouched; only the title is refreshed.
    if (filled_ && structure && *filled_ == *structure)
        return;
    filled_ = structure;
    Fill(*structure);
}

void StructureOutline::Fill(const ProgramStructure& s) {
    // Updates stay off during the rebuild, so the inserts cause a single repaint.
    tree_->setUpdatesEnabled(false);
    tree_->clear();
    const TMDIChild* doc = shown_;

    auto* labels =
        new QTreeWidgetItem(tree_, QStringList{QString("Labels (%1)").arg(s.labels.size())});
    std::size_t listed = 0;
    for (const LabelDefinition& label : s.labels) {
        if (!Room(labels, listed++, s.labels.size()))
            break;
        QTreeWidgetItem* item =
            Entry(labels, QString("@%1   line %2").arg(label.number).arg(label.line), label.line);
        std::size_t refs = 0;
        // Each listed label gets its own references as children, capped the same way. The code
        // shown for each reference is read from the editor's current text.
        const std::vector<LabelReference> references = ReferencesTo(s, label.number);
        for (const LabelReference& r : references) {
            if (!Room(item, refs++, references.size()))
                break;
            Entry(item, QString("line %1: %2").arg(r.line).arg(CodeOfLine(doc, r.line)), r.line);
        }
    }

    auto* loops =
        new QTreeWidgetItem(tree_, QStringList{QString("Loops (%1)").arg(s.loops.size())});
    // open[d] is the parent for a loop of depth d: open[0] is the group, open[1] the last depth-0
    // loop. Depths 0,1,1,0 place the loops under the group, the first loop, the first loop and the
    // group. A depth deeper than one past the last is clamped to nest under the latest loop.
    std::vector<QTreeWidgetItem*> open{loops}; // the loop each depth nests in
    listed = 0;
    for (const ProgramLoop& loop : s.loops) {
        if (!Room(loops, listed++, s.loops.size()))
            break;
        // A negative count shows no number, leaving only the "L" and the range.
        const QString count = loop.count >= 0 ? QString::number(loop.count) : QString();
        const QString range = loop.endLine != 0
                                  ? QString("lines %1 to %2").arg(loop.line).arg(loop.endLine)
                                  : QString("line %1, no end of loop").arg(loop.line);
        const std::size_t depth = std::min(loop.depth, open.size() - 1);
        open.resize(depth + 1);
        open.push_back(Entry(open[depth], QString("L%1   %2").arg(count, range), loop.line));
    }

    auto* subs = new QTreeWidgetItem(
        tree_, QStringList{QString("Subroutines (%1)").arg(s.subroutines.size())});
    // Subroutines are not capped. Each end line becomes a child entry, so it can be jumped to.
    for (const Subroutine& sub : s.subroutines) {
        QStringList ends;
        for (const std::size_t end : sub.endLines)
            ends << QString::number(end);
        const QString tail = ends.isEmpty() ? QString("no end of subroutine")
                                            : QString("ends on line %1").arg(ends.join(", "));
        QTreeWidgetItem* item = Entry(
            subs, QString("'%1   line %2, %3").arg(sub.label).arg(sub.line).arg(tail), sub.line);
        for (const std::size_t end : sub.endLines)
            Entry(item, QString("line %1: .").arg(end), end);
    }

    auto* warnings =
        new QTreeWidgetItem(tree_, QStringList{QString("Warnings (%1)").arg(s.warnings.size())});
    listed = 0;
    for (const StructureWarning& w : s.warnings) {
        if (!Room(warnings, listed++, s.warnings.size()))
            break;
        QTreeWidgetItem* item =
            Entry(warnings, QString("line %1: %2").arg(w.line).arg(QString::fromStdString(w.text)),
                  w.line);
        // The tooltip repeats the full text, which a narrow panel may cut off.
        item->setToolTip(0, item->text(0));
    }

    for (QTreeWidgetItem* group : {labels, subs, warnings})
        group->setExpanded(true);
    // The loop group starts collapsed when there are more than 50 loops; the other groups always
    // start expanded.
    loops->setExpanded(s.loops.size() <= 50);
    tree_->setUpdatesEnabled(true);
}

void StructureOutline::Activate(QTreeWidgetItem* item) {
    const int line = item ? item->data(0, kLineRole).toInt() : 0;
    if (line <= 0 || !shown_)
        return;
    if (shown_->isMinimized())
        shown_->showNormal();
    workspace_.MdiArea()->setActiveSubWindow(shown_);
    shown_->GoToLine(line);
}

void RegisterOutlineCommands(CommandRegistry& registry, StructureOutline& outline) {
    // The outline is captured by reference, so it must stay alive as long as the registry can run
    // this command.
    registry.Register("Outline1Click", [&outline] { outline.Outline1Click(); });
}

} // namespace orvant
