#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// What every file and folder dialog of the program shares: where it opens
// and how its choice is read. The choice is read from the dialog once it is
// accepted, so it arrives whichever dialog the desktop shows (Qt's own sends
// no urlSelected, a native one need not send filesSelected).
namespace TSFileDialogs {

// The folder kept under key when it still exists, else the user's documents
// folder (the home folder when there is none).
QString startDirectory(const QString& key = QString());
// folder when it exists, else startDirectory(key).
QString existingDirectoryOr(const QString& folder, const QString& key = QString());
// Keeps the folder of path (the path itself when it is a folder) under key.
void rememberDirectory(const QString& key, const QString& path);

// Calls completion with the chosen paths when the file dialog is accepted;
// a cancelled dialog or an empty choice calls nothing.
template <typename FileDialog, typename Completion>
void whenAccepted(FileDialog* dialog, Completion completion)
{
    QObject::connect(dialog, &FileDialog::finished, dialog, [dialog, completion](int result) {
        if (result != 1) // QDialog::Accepted
            return;
        const QStringList chosen = dialog->selectedFiles();
        if (!chosen.isEmpty() && !chosen.first().isEmpty())
            completion(chosen);
    });
}

} // namespace TSFileDialogs
