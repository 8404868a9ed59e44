/*
 * Builds the page text for a document or for the trace window and paints it onto a printer, one
 * text line per line spacing. A new page starts when the page rectangle is full.
 */
#include "workspace/script_printing.h"

#include "link/operator.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace orvant {

namespace {

QString Stamp(const QDateTime& when) {
    return when.toString("dd. MM. yyyy   h:mm");
}

// The empty line is prepended first, so the header ends up before it.
PrintText WithHeader(const QString& jobTitle, const QString& header, const QStringList& lines) {
    PrintText text{jobTitle, lines};
    text.lines.prepend(QString());
    text.lines.prepend(header);
    return text;
}

} // namespace

PrintText DocumentPrintText(const QString& fileName, const QStringList& lines,
                            const QDateTime& when) {
    return WithHeader("ORV Win - " + fileName, Stamp(when) + "    " + fileName, lines);
}

PrintText TracePrintText(const QStringList& lines, const QDateTime& when) {
    return WithHeader("ORV Win - Trace Window", "Trace Window    " + Stamp(when), lines);
}

bool DrawPrintText(QPrinter& printer, const QFont& font, const PrintText& text, Operator& op) {
    // The page rectangle left 200, top 200, right 2100, bottom 3300 is in printer dots; it
    // is laid out at 300 dots per inch so that it describes the same area on any printer.
    printer.setResolution(300);
    printer.setDocName(text.jobTitle);
    QFont f = font;
    // A font sized in pixels is converted to points at 96 pixels per inch, so it keeps its size at
    // the printer's 300 dots per inch.
    if (f.pixelSize() > 0)
        f.setPointSizeF(f.pixelSize() * 72.0 / 96.0);
    QPainter painter;
    if (!painter.begin(&printer)) {
        op.showBox(BoxKind::Error, "Printing failed: the printer could not be opened.");
        return false;
    }
    painter.setFont(f);
    painter.setPen(Qt::black);
    const QRect page(QPoint(200, 200), QPoint(2100, 3300));
    const QFontMetrics metrics(f, &printer);
    const int step = std::max(1, metrics.lineSpacing());
    int y = page.top();
    painter.setClipRect(page);
    for (const QString& line : text.lines) {
        // A new page starts when the next line would pass the bottom, but never on an empty page,
        // so a line taller than the page is still drawn. Example: with a spacing of 50 dots, lines
        // start at 200, 250, … 3250, which is 62 to a page.
        if (y + step > page.bottom() + 1 && y > page.top()) {
            printer.newPage();
            // The clip is set again on every new page.
            painter.setClipRect(page);
            y = page.top();
        }
        painter.drawText(page.left(), y + metrics.ascent(), line);
        y += step;
    }
    if (!painter.end()) {
        op.showBox(BoxKind::Error, "Printing failed.");
        return false;
    }
    return true;
}

} // namespace orvant
