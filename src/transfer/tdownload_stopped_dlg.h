#pragma once
// The offer after a download stopped early: what happened and one way on (resume from the
// stop line, or a whole download again), or Close. Controls: MessageLabel, GoOnBtn (the
// default), CloseBtn.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace orvant {

class TDownloadStoppedDlg : public QDialog {
    Q_OBJECT
public:
    TDownloadStoppedDlg(const QString& text, const QString& goOnCaption, QWidget* parent = nullptr);

    QLabel* MessageLabel;
    QPushButton* GoOnBtn;
    QPushButton* CloseBtn;
};

// The help topics of the three download items of the File menu (the workbench's own).
inline constexpr int kResumeDownloadHelpContext = 10902;
inline constexpr int kExecuteFromCursorHelpContext = 10903;
inline constexpr int kExecuteSelectionHelpContext = 10904;

} // namespace orvant
