#pragma once

#include <QString>

class QColorDialog;
class QFileDialog;

// Dialogs driven the way a user drives them: the path put into the file
// dialog's own name field (pasted with the keyboard) and its accept button
// pressed.
namespace TSDialogTestSupport {

// The visible file dialog (of that object name when one is given), waiting
// up to timeoutMs for it; null when none shows.
QFileDialog* visibleFileDialog(const QString& objectName = QString(), int timeoutMs = 5000);
// Pastes path into the dialog's name field and presses its accept button;
// false when the dialog has neither (a native dialog).
bool chooseInFileDialog(QFileDialog* dialog, const QString& path);
// For a dialog run modally: answers the next file dialog that shows with
// path, from inside its event loop.
void answerNextFileDialog(const QString& path);
// The visible colour dialog, waiting up to timeoutMs; null when none shows.
QColorDialog* visibleColorDialog(int timeoutMs = 5000);

} // namespace TSDialogTestSupport
