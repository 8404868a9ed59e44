#pragma once
// Unsaved edits outlive a workbench that ends without saving them (a signal, a crash, a power
// cut): while a document has unsaved changes its text is kept in a recovery file of the
// per-user state folder, and the next start offers what a workbench that no longer runs left
// there. Each run holds a lock on a file of its own while it runs, so that two workbenches
// never take each other's recovery files.

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace orvant {

class Operator;
class WindowLayouts;
class Workspace;

// $XDG_STATE_HOME/orvant/recovery, else ~/.local/state/orvant/recovery.
QString RecoveryFolderPath();

struct RecoveredDocument {
    QString file; // the recovery file
    QString name; // the document's name ("Untitled" for one never saved)
    std::string text;
};

class DocumentRecovery {
public:
    // Creates the folder when it is missing and takes this run's lock. Problem() says why the
    // folder cannot be used, when it cannot.
    explicit DocumentRecovery(const QString& folder = RecoveryFolderPath());
    ~DocumentRecovery();
    DocumentRecovery(const DocumentRecovery&) = delete;
    DocumentRecovery& operator=(const DocumentRecovery&) = delete;

    QString Folder() const { return folder_; }
    QString Problem() const { return problem_; }

    // The name of the recovery file of a new document of this run.
    QString NewFile();
    // Writes the document's name and text to its recovery file (the checked whole-file
    // write). Empty on success, otherwise the reason.
    QString Keep(const QString& file, const QString& name, const std::string& text);
    // Removes a recovery file (a Save, a clean close).
    void Drop(const QString& file);

    // What runs that no longer run left: documents whose text differs from their file on
    // disk, and the recovery files that could not be read (with their reason). The locks of
    // those runs are held until ReleaseLeftovers, so that no other workbench takes them.
    struct Leftovers {
        std::vector<RecoveredDocument> documents;
        QStringList damaged;
    };
    Leftovers TakeLeftovers();
    // Lets go of the runs taken: `remove` deletes their readable recovery files and locks
    // (restored or discarded); otherwise they stay for the next start.
    void ReleaseLeftovers(bool remove);

private:
    QString folder_;
    QString problem_;
    QString token_; // this run's: "run-<pid>-<time>"
    int lockFd_ = -1;
    int nextFile_ = 1;
    std::vector<int> takenLocks_;
    QStringList takenFiles_; // readable leftovers and the locks taken
};

// At start-up: offers, in one question, to restore what a workbench that ended without saving
// left. Restored documents open as modified under their names and are placed by `layouts` as
// a new document is; No discards them; Cancel keeps them for the next start. Damaged recovery
// files are reported and left alone.
void OfferRecoveredDocuments(DocumentRecovery& recovery, Workspace& workspace,
                             WindowLayouts& layouts, Operator& op);

} // namespace orvant
