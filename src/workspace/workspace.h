#pragma once
// The multi-document area of the main window: the editor documents, the trace window and
// the other children (the motion calculator), which one is active, the order Next Window
// visits them in, and the fonts of the editors and the trace.

#include <QFont>
#include <QList>
#include <QObject>
#include <QRect>

class QMainWindow;
class QMdiArea;
class QMdiSubWindow;

namespace orvant {

class CommandHistoryFile;
class CommandRegistry;
class DocumentRecovery;
class Operator;
struct CommandContext;
class Session;
class TMDIChild;
class TTraceWin;

class Workspace : public QObject {
    Q_OBJECT
public:
    // The area becomes `frame`'s central widget; its size follows the frame's.
    Workspace(Session& session, Operator& op, QMainWindow& frame);
    ~Workspace() override;

    QMdiArea* MdiArea() const { return mdiArea_; }
    TTraceWin* TraceWin() const { return traceWin_; }
    TTraceWin* CreateTraceWindow();    // start-up: width 155, top 1, normal state
    TMDIChild* CreateMDIChild();       // shown and active
    TMDIChild* AddDocumentWindow();    // hidden and not activated
    TMDIChild* ActiveDocument() const; // the active child when it is an editor document
    QList<TMDIChild*> Documents() const;
    // The model or the settings changed: the documents' checks start from them, so each
    // document checks itself again.
    void RecheckDocuments();
    int ChildCount() const;
    // Children in next-window order, starting with the active one.
    QList<QMdiSubWindow*> VisitOrder() const;
    int ClientWidth() const;
    int ClientHeight() const;
    // A child's rectangle in its normal state, also while it is minimised or maximised.
    static QRect NormalGeometry(const QMdiSubWindow* window);

    QFont EditorFont() const { return editorFont_; }
    QFont TraceFont() const { return traceFont_; }
    void SetEditorFont(const QFont& font) { editorFont_ = font; }
    void SetTraceFont(const QFont& font) { traceFont_ = font; }

    // Every document made from now on keeps its unsaved changes in `recovery`.
    void KeepRecoveryIn(DocumentRecovery& recovery) { recovery_ = &recovery; }
    DocumentRecovery* Recovery() const { return recovery_; }

    // The trace window's command line sends with `context` under the one-command rule of
    // `commands` and keeps its lines in `history` (now, or once the trace window exists).
    void JoinCommandLine(CommandContext& context, CommandRegistry& commands,
                         CommandHistoryFile& history);

    // Takes the children down while the main window is still whole (its destructor).
    void Close();

    // Says that the children changed (count or active one) where no Qt signal does.
    void NotifyChildrenChanged();

public slots:
    void AppendTraceLine(const QString& line);

signals:
    // A child came or went, or another became active: the menus' enabling follows.
    void childrenChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NotifyLater();

    Session& session_;
    Operator& op_;
    QMainWindow& frame_;
    QMdiArea* mdiArea_ = nullptr;
    TTraceWin* traceWin_ = nullptr;
    QFont editorFont_;
    QFont traceFont_;
    bool closing_ = false;
    DocumentRecovery* recovery_ = nullptr;
    CommandContext* commandContext_ = nullptr;
    CommandRegistry* commands_ = nullptr;
    CommandHistoryFile* history_ = nullptr;
};

} // namespace orvant
