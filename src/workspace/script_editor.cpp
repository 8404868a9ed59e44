/*
 * A plain-text editor with a narrow SignGutter widget at its left, which the editor's own
 * PaintGutter draws. The gutter sits in the viewport margin set by PlaceGutter, which runs on
 * construction, resize and font change. The updateRequest connection scrolls or repaints the
 * gutter in step with the text. Each visible block's sign comes from ScriptHighlighter::SignOf,
 * and a tooltip over the gutter is sent on to the viewport, so it shows the line's own tooltip.
 */
#include "workspace/script_editor.h"

#include "workspace/script_assist.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>

namespace orvant {

// The strip at the editor's left in which the signs are drawn.
class SignGutter : public QWidget {
public:
    explicit SignGutter(ScriptEditor* editor) : QWidget(editor), editor_(editor) {
        setObjectName("Gutter");
    }
    QSize sizeHint() const override { return {editor_->GutterWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { editor_->PaintGutter(event); }
    bool event(QEvent* e) override {
        // A tooltip over a sign is the tooltip of its line: the editor's viewport answers it.
        if (e->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(e);
            // Only the height matters, so x is 0. The gutter spans the contents rectangle from its
            // top and the viewport has no top margin, so the gutter's y coordinates are the
            // viewport's.
            QHelpEvent forwarded(QEvent::ToolTip, QPoint(0, help->pos().y()), help->globalPos());
            QCoreApplication::sendEvent(editor_->viewport(), &forwarded);
            return true;
        }
        return QWidget::event(e);
    }

private:
    ScriptEditor* editor_;
};

ScriptEditor::ScriptEditor(QWidget* parent) : QPlainTextEdit(parent) {
    gutter_ = new SignGutter(this);
    // A non-zero dy means the text scrolled, so the gutter's pixels move with it; otherwise only
    // the strip matching the updated rectangle is repainted.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy != 0)
            gutter_->scroll(0, dy);
        else
            gutter_->update(0, rect.y(), gutter_->width(), rect.height());
    });
    PlaceGutter();
}

int ScriptEditor::GutterWidth() const {
    // The width follows the font: a font 16 pixels high gives 16 * 3 / 4 + 6 = 18 pixels.
    return fontMetrics().height() * 3 / 4 + 6;
}

void ScriptEditor::PlaceGutter() {
    // The left viewport margin leaves room for the gutter, which is then laid over that margin
    // inside the contents rectangle.
    setViewportMargins(GutterWidth(), 0, 0, 0);
    const QRect r = contentsRect();
    gutter_->setGeometry(QRect(r.left(), r.top(), GutterWidth(), r.height()));
}

void ScriptEditor::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    PlaceGutter();
}

void ScriptEditor::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        PlaceGutter();
}

QMenu* ScriptEditor::BuildContextMenu() {
    QMenu* menu = createStandardContextMenu();
    bool first = true;
    // Actions are found by objectName anywhere under the window. One that is not found is skipped,
    // and the separator goes in only before the first action found.
    for (const char* name : {"ExecuteFromCursorLine1", "ExecuteSelection1"}) {
        QAction* action = window()->findChild<QAction*>(name);
        if (!action)
            continue;
        if (first)
            menu->addSeparator();
        first = false;
        menu->addAction(action);
    }
    return menu;
}

void ScriptEditor::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = BuildContextMenu();
    // popup does not wait, so the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

int ScriptEditor::LineAtGutterY(int y) const {
    QTextBlock block = firstVisibleBlock();
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    while (block.isValid() && top <= y) {
        const qreal bottom = top + blockBoundingRect(block).height();
        if (block.isVisible() && y < bottom)
            return block.blockNumber() + 1;
        block = block.next();
        top = bottom;
    }
    return 0;
}

void ScriptEditor::PaintGutter(QPaintEvent* event) {
    QPainter painter(gutter_);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setRenderHint(QPainter::Antialiasing);
    // This is the same light-or-dark test as the highlighter's, so sign colours match the
    // underline colours.
    const bool dark = palette().color(QPalette::Base).lightness() < 128;
    const int width = GutterWidth();

    QTextBlock block = firstVisibleBlock();
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    // Only blocks overlapping the rectangle to repaint are drawn; the loop ends at the first block
    // below it.
    while (block.isValid() && top <= event->rect().bottom()) {
        const qreal height = blockBoundingRect(block).height();
        const LineSign sign = ScriptHighlighter::SignOf(block);
        if (sign != LineSign::None && block.isVisible() && top + height >= event->rect().top()) {
            // The sign is 4 pixels smaller than the gutter's width or the text line's height,
            // whichever is less, centred across the gutter and on the block's first line. Example:
            // width 18 and font height 16 give size 12, drawn at x 3 and 2 pixels below the
            // block's top.
            const qreal size = std::min<qreal>(width - 4, fontMetrics().height() - 4);
            const QRectF box((width - size) / 2, top + (fontMetrics().height() - size) / 2, size,
                             size);
            const QColor colour = SignColour(sign, dark);
            switch (sign) {
            case LineSign::Fault: // a filled disc
                painter.setPen(Qt::NoPen);
                painter.setBrush(colour);
                painter.drawEllipse(box);
                break;
            case LineSign::Soft: // a ring
                painter.setPen(QPen(colour, 2));
                painter.setBrush(Qt::NoBrush);
                painter.drawEllipse(box.adjusted(1, 1, -1, -1));
                break;
            case LineSign::Warning: { // a triangle with its point up
                QPainterPath path;
                path.moveTo(box.center().x(), box.top());
                path.lineTo(box.right(), box.bottom());
                path.lineTo(box.left(), box.bottom());
                path.closeSubpath();
                painter.setPen(Qt::NoPen);
                painter.setBrush(colour);
                painter.drawPath(path);
                break;
            }
            case LineSign::None:
                break;
            }
        }
        block = block.next();
        top += height;
    }
}

} // namespace orvant
