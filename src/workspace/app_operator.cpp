/*
 * Carries out the program's exchanges with the operator using Qt widgets: message boxes, a
 * Yes/No/Cancel question, a beep, and file, font, printer and other dialogs. Each box or dialog is
 * parented to parent_ and made window-modal before exec, so each call returns only once the
 * operator has answered. Texts use '\r' as their line break and are converted for display.
 */
#include "workspace/app_operator.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QLayout>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace orvant {

namespace {
// '\r' is the line break in the program's texts; it becomes '\n' for Qt to display.
QString Displayed(QString text) {
    return text.replace('\r', '\n');
}

// Boxes and dialogs block the window they belong to, not the whole application, so that the
// help viewer (a window of its own) stays usable while they are open.
void ModalToItsWindow(QWidget& dialog) {
    dialog.setWindowModality(Qt::WindowModal);
}
} // namespace

// The filter is read as pairs of a description and a pattern separated by '|', and only the
// descriptions are kept, since they carry the pattern in parentheses. For example, "Text
// (*.txt)|*.txt|All (*)|*" gives two filters, and an unpaired last part is dropped.
QStringList NameFilters(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i];
    return out;
}

void AppOperator::showBox(BoxKind kind, const QString& text) {
    showBoxWithDetail(kind, text, QString());
}

void AppOperator::showBoxWithDetail(BoxKind kind, const QString& text, const QString& detail) {
    QMessageBox box(parent_);
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setText(Displayed(text));
    switch (kind) {
    case BoxKind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case BoxKind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case BoxKind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case BoxKind::Plain:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    // Shown folded behind the box's "Show Details..." button.
    if (!detail.isEmpty())
        box.setDetailedText(Displayed(detail));
    ModalToItsWindow(box);
    box.exec();
}

Answer AppOperator::confirm(const QString& text) {
    QMessageBox box(parent_);
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setIcon(QMessageBox::Question);
    box.setText(Displayed(text));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Yes is the default, so Enter answers Yes; Esc, closing the box or any other result maps to
    // Cancel.
    box.setDefaultButton(QMessageBox::Yes);
    ModalToItsWindow(box);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

// Every Sound kind gives the same system beep.
void AppOperator::playSound(Sound) {
    QApplication::beep();
}

FileChoice AppOperator::chooseFile(const FileRequest& request) {
    QFileDialog dialog(parent_, request.caption, request.directory);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The program asks "OK to overwrite" itself and applies its own extension rule.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The non-native dialog has a widget layout, into which the read-only check box below can be
    // placed; when there is no layout, the box is simply not shown.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QStringList filters = NameFilters(request.filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    QCheckBox* readOnly = nullptr;
    if (!request.save) {
        // The open dialog's read-only option.
        readOnly = new QCheckBox("Open as &read-only", &dialog);
        readOnly->setObjectName("ReadOnly");
        if (auto* layout = dialog.layout())
            layout->addWidget(readOnly);
    }
    FileChoice choice;
    ModalToItsWindow(dialog);
    // A cancel, or an accept with no file selected, returns the default choice with accepted left
    // false.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return choice;
    choice.accepted = true;
    choice.fileName = dialog.selectedFiles().first();
    // filterIndex counts from 1, matching the filter string's pairs. Choosing the second filter
    // gives indexOf 1, stored as 2, and a filter not in the list gives -1 + 1 = 0, which is raised
    // to 1.
    choice.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (choice.filterIndex < 1)
        choice.filterIndex = 1;
    // This is always false for a save dialog, which has no check box.
    choice.readOnly = readOnly && readOnly->isChecked();
    return choice;
}

bool AppOperator::runDialog(QDialog& dialog) {
    ModalToItsWindow(dialog);
    return dialog.exec() == QDialog::Accepted;
}

bool AppOperator::chooseFont(QFont& font, int helpContext) {
    QFontDialog dialog(font, parent_);
    dialog.setProperty("helpContext", helpContext);
    ModalToItsWindow(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The caller's font is replaced only on acceptance; on cancel it is left as it was.
    font = dialog.selectedFont();
    return true;
}

bool AppOperator::setUpPrinter(QPrinter& printer) {
    QPrintDialog dialog(&printer, parent_);
    ModalToItsWindow(dialog);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace orvant
