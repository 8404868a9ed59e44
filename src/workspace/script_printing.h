#pragma once
// Printing a document or the trace window: the page text (a header with the date, an empty
// line, then the lines) built from plain values, and its drawing onto a printer.

#include <QDateTime>
#include <QString>
#include <QStringList>

class QFont;
class QPrinter;

namespace orvant {

class Operator;

struct PrintText {
    QString jobTitle;  // the print job's name
    QStringList lines; // the header, an empty line, then the text
};

// A document: "dd. MM. yyyy   h:mm    FILE" over its lines.
PrintText DocumentPrintText(const QString& fileName, const QStringList& lines,
                            const QDateTime& when);
// The trace window: "Trace Window    dd. MM. yyyy   h:mm" over its lines.
PrintText TracePrintText(const QStringList& lines, const QDateTime& when);

// Draws the text in `font` inside the page rectangle, continuing on further pages; a
// printer that cannot be opened or finished gets an error box. False when printing failed.
bool DrawPrintText(QPrinter& printer, const QFont& font, const PrintText& text, Operator& op);

} // namespace orvant
