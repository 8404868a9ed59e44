/*
 * A general dialog for entering one number: a description label, a masked edit, and a range text
 * below it. Callers set the mask, prefill text, title and help context before running it.
 * OneNumCommand runs a fresh dialog in a loop until the typed line is accepted or the operator
 * cancels. It carries the typed text between tries in the caller's rememberedText.
 */
#include "commands/tone_num_input_dlg.h"

#include "commands/command_context.h"
#include "commands/typed_line.h"
#include "language/number_commands.h"
#include "link/latin1_text.h"
#include "link/operator.h"
#include "widgets/dialog_buttons.h"
#include "widgets/dialog_placement.h"
#include "widgets/masked_edit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace orvant {

TOneNumInputDlg::TOneNumInputDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("TOneNumInputDlg");
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label2 = new QLabel("Enter number:", this);
    Label2->setObjectName("Label2");
    Label3 = new QLabel("Range:", this);
    Label3->setObjectName("Label3");
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label4 = new QLabel(this);
    Label4->setObjectName("Label4");
    MaskEdit1 = new MaskedEdit(this);
    MaskEdit1->setObjectName("MaskEdit1");
    MaskEdit1->setMinimumWidth(120);
    // As the buddy, the edit takes the focus when the label's mnemonic is used.
    Label2->setBuddy(MaskEdit1);

    auto* grid = new QGridLayout;
    grid->addWidget(Label2, 0, 0);
    grid->addWidget(MaskEdit1, 0, 1);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(Label4, 1, 1);

    QHBoxLayout* buttons = OkCancelRow(*this, OKBtn, CancelBtn);

    auto* main = new QVBoxLayout(this);
    main->addWidget(Label1);
    main->addLayout(grid);
    main->addLayout(buttons);
    FixBorder(*this);
}

void TOneNumInputDlg::SetRangeText(const QString& text) {
    QString lines = text;
    // Carriage returns in the range text become newlines, so the label breaks its lines there.
    lines.replace('\r', '\n');
    Label4->setText(lines);
}

QString TOneNumInputDlg::EntryText() const {
    return MaskEdit1->text();
}

void TOneNumInputDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOnScreen(*this);
    // Focus and full selection on each show, so typing replaces the prefilled text.
    MaskEdit1->setFocus(Qt::OtherFocusReason);
    MaskEdit1->selectAll();
}

OneNumberEntry EntryOf(const OneNumberRow& row) {
    return {row.description, row.rangeText, row.title, row.prefix, row.mask, row.helpContext};
}

bool OneNumCommand(CommandContext& context, const OneNumberEntry& entry,
                   std::string& rememberedText) {
    for (;;) {
        bool accepted = false;
        {
            TOneNumInputDlg dialog(context.dialogParent);
            dialog.MaskEdit1->setEditMask(Latin1(entry.mask));
            dialog.MaskEdit1->setText(Latin1(rememberedText));
            dialog.Label1->setText(Latin1(entry.description));
            dialog.SetRangeText(Latin1(entry.rangeText));
            dialog.setWindowTitle(Latin1(entry.title));
            dialog.setProperty("helpContext", entry.helpContext);
            accepted = context.op.runDialog(dialog);
            // The text is saved even on cancel, so the caller's remembered text keeps what was
            // last typed.
            rememberedText = dialog.EntryText().toLatin1().toStdString();
        }
        if (!accepted)
            return false;
        // A refused line reopens the dialog with that same text; only an accepted send returns
        // true.
        if (SendTypedLine(context, OneNumberLine(entry.prefix, rememberedText)).sent())
            return true;
    }
}

} // namespace orvant
