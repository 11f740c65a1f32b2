/*
 * Finds Qt's file and colour dialogs among the application's top-level widgets and works the file
 * dialog through simulated keys and clicks. The lookups poll inside waitUntil and give null once
 * the time is up. A test that keeps control while a file dialog shows looks it up and passes it to
 * chooseInFileDialog. One whose own call blocks in the dialog's event loop calls
 * answerNextFileDialog beforehand, and its timer does the same work from within that loop.
 */
#include "TSDialogTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "TSTestSupport.h"

namespace TSDialogTestSupport {

QFileDialog* visibleFileDialog(const QString& objectName, int timeoutMs)
{
    QFileDialog* found = nullptr;
    TSTestSupport::waitUntil(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QFileDialog*>(w);
                    dialog && dialog->isVisible() && (objectName.isEmpty() || dialog->objectName() == objectName))
                    found = dialog;
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

bool chooseInFileDialog(QFileDialog* dialog, const QString& path)
{
    // These are the object names inside Qt's own widget dialog. A null dialog ends in the same
    // false as one without these children.
    auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    auto* buttons = dialog ? dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")) : nullptr;
    if (!name || !buttons)
        return false;
    name->setFocus();
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    // Pasted whole, as a path copied from elsewhere: typed letter by
    // letter, the dialog follows every folder on the way.
    QApplication::clipboard()->setText(path);
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    // The name completer's list takes the next click for itself, as it
    // would from a user: it goes first.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    QPushButton* accept = nullptr;
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            accept = qobject_cast<QPushButton*>(button);
    // Qt enables this button according to the name field, so its state counts only after the
    // paste.
    if (!accept || !accept->isEnabled())
        return false;
    QTest::mouseClick(accept, Qt::LeftButton);
    return true;
}

void answerNextFileDialog(const QString& path)
{
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, path] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
                // Stopped before answering, so that a tick delivered meanwhile cannot answer
                // twice; deleteLater because this runs in the timer's own signal.
                poll->stop();
                poll->deleteLater();
                chooseInFileDialog(dialog, path);
                return;
            }
    });
    poll->start();
}

QColorDialog* visibleColorDialog(int timeoutMs)
{
    QColorDialog* found = nullptr;
    TSTestSupport::waitUntil(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QColorDialog*>(w); dialog && dialog->isVisible())
                    found = dialog;
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

} // namespace TSDialogTestSupport
