/*
 * Builds the dialog shown after a download stopped early: the message, one button with the
 * caller's caption, and Close. The caller learns the choice from whether the dialog was accepted
 * or rejected.
 */
#include "transfer/tdownload_stopped_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvant {

TDownloadStoppedDlg::TDownloadStoppedDlg(const QString& text, const QString& goOnCaption,
                                         QWidget* parent)
    : QDialog(parent) {
    setObjectName("TDownloadStoppedDlg");
    setWindowTitle("Download stopped");
    setProperty("helpContext", kResumeDownloadHelpContext);

    // Carriage returns in the text become newlines so the label shows them as line breaks.
    MessageLabel = new QLabel(QString(text).replace('\r', '\n'), this);
    MessageLabel->setObjectName("MessageLabel");
    auto* buttons = new QDialogButtonBox(this);
    GoOnBtn = buttons->addButton(goOnCaption, QDialogButtonBox::AcceptRole);
    GoOnBtn->setObjectName("GoOnBtn");
    CloseBtn = buttons->addButton("&Close", QDialogButtonBox::RejectRole);
    CloseBtn->setObjectName("CloseBtn");
    // The go-on button is the default and has focus, so Enter takes the way on.
    GoOnBtn->setDefault(true);
    GoOnBtn->setAutoDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* main = new QVBoxLayout(this);
    main->addWidget(MessageLabel);
    main->addWidget(buttons);
    GoOnBtn->setFocus();
}

} // namespace orvant
