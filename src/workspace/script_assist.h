#pragma once
// What the editor adds to a script while the operator types: colours for the command, its
// argument and the comment; a check of the whole document and an analysis of its structure
// a moment after the last key, run in short slices so that typing never waits for them; red
// wavy underlines with the checker's message on hover, dashed violet ones with the structure
// warnings, a sign for each in the editor's gutter; and the program size against the
// controller's memory. Presentation only: the text, its undo and the modified flag are never
// touched.

#include "language/live_check.h"
#include "language/program_structure.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTimer>

#include <memory>
#include <optional>

class QLabel;
class QPlainTextEdit;

namespace orvant {

class Session;

// The sign in the gutter beside a line: the check's faults and soft results, and the
// structure warnings, each in a shape and colour of its own.
enum class LineSign : std::uint8_t { None, Fault, Soft, Warning };
QColor SignColour(LineSign sign, bool darkBase);

// Colours the lines of a script and draws the live check's marks, which it keeps with each
// line so that they move when lines are inserted above them.
class ScriptHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    ScriptHighlighter(QTextDocument* document, const QColor& base);

    // The mark kept with `block`; sets it and redraws the line when it changed. Returns
    // whether it changed.
    static LineMark MarkOf(const QTextBlock& block);
    bool SetMark(const QTextBlock& block, const LineMark& mark);
    // The structure warnings kept with `block` ("\n" between two), empty when none; and the
    // same to set, with the same redrawing.
    static QString WarningOf(const QTextBlock& block);
    bool SetWarning(const QTextBlock& block, const QString& warning);
    // The sign of a line: a fault before a warning before a soft result.
    static LineSign SignOf(const QTextBlock& block);

    // Picks colours that read well on `base` (light or dark), and redraws when they change.
    void SetBaseColour(const QColor& base);

protected:
    void highlightBlock(const QString& text) override;

private:
    void PickColours(const QColor& base);

    QColor command_, argument_, comment_, fault_, soft_, warning_;
};

class ScriptAssist : public QObject {
    Q_OBJECT
public:
    // Pause after the last edit before the document is checked again.
    static constexpr int kPauseMs = 300;
    // Longest time one slice of a check keeps the user-interface thread.
    static constexpr int kSliceMs = 4;

    ScriptAssist(QPlainTextEdit* editor, QLabel* gauge);

    // The live session that checks start from (copied at the start of every pass).
    void SetSession(const Session* session);
    // The model whose label range the document is read with.
    std::uint8_t ModelCode() const;
    // Checks the document again after the pause (the session changed, or a file was loaded).
    void Schedule();
    // Runs a pending or unfinished pass to its end now (tests, benchmarks, and a key that
    // needs the structure of the text as it is).
    void CompletePass();
    bool PassRunning() const { return pass_.has_value(); }
    // Whether the text changed since the last finished pass.
    bool PassPending() const { return pass_.has_value() || pause_.isActive(); }

    // The structure the last finished pass found (empty before the first one).
    std::shared_ptr<const ProgramStructure> Structure() const { return structure_; }

    // The tooltip for a point of the editor's viewport: the message of the marked line under
    // it, or empty.
    QString ToolTipAt(const QPoint& viewportPos) const;
    std::uint32_t ProgramBits() const { return bits_; }
    ScriptHighlighter* Highlighter() const { return highlighter_; }

signals:
    void passFinished(std::uint32_t programBits);
    // A pass finished with a structure other than the one before.
    void structureChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnContentsChange();
    void StartPass();
    bool RunSlice(bool toTheEnd);
    void FinishCheck();
    void FinishPass();
    QString WarningsOfLine(std::size_t line);

    QPlainTextEdit* editor_;
    QWidget* viewport_ = nullptr;
    QPointer<QLabel> gauge_;
    ScriptHighlighter* highlighter_;
    const Session* session_ = nullptr;
    QTimer pause_;
    QTimer slice_;
    std::optional<LiveCheck> pass_;
    std::optional<StructureAnalysis> analysis_;
    // The second part of a pass: the warnings found are placed on their lines.
    std::shared_ptr<const ProgramStructure> found_;
    bool placing_ = false;
    std::size_t lineOfNext_ = 0;  // the line number of next_ while placing
    std::size_t nextWarning_ = 0; // index into found_->warnings
    std::shared_ptr<const ProgramStructure> structure_ = std::make_shared<ProgramStructure>();
    QTextBlock next_;
    bool marking_ = false; // our own redraws, not edits
    std::uint32_t bits_ = 0;
};

} // namespace orvant
