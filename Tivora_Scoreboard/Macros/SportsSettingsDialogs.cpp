/*
 * Shows Qt message boxes and file dialogs in two ways. The run functions and presentError() keep
 * the dialog on the stack and wait in exec(); the begin functions allocate it, open it, return at
 * once and answer through a completion. Callers get the object from shared(), which prefers an
 * instance set with setShared() over the built-in one. Button answers are positions in the
 * caller's title list, and a cancelled file dialog gives an empty string.
 */
#include "SportsSettingsDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "TSError.h"
#include "TSFileDialogs.h"
#include "TSLocalizedString.h"

namespace {
// Returns a reference so that setShared() can assign through it. The pointer does not own its
// object: whoever sets an instance must keep it alive until another one, or nullptr, is set.
SportsSettingsDialogs*& sharedPointer()
{
    static SportsSettingsDialogs* dialogs = nullptr;
    return dialogs;
}

// Turns "png" and "jpg" into "(*.png *.jpg)". An empty list gives an empty string, so the dialog
// gets no name filter.
QString filterFor(const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    return patterns.isEmpty() ? QString() : QStringLiteral("(%1)").arg(patterns.join(QLatin1Char(' ')));
}
} // namespace

SportsSettingsDialogs& SportsSettingsDialogs::shared()
{
    static SportsSettingsDialogs builtIn;
    return sharedPointer() ? *sharedPointer() : builtIn;
}

void SportsSettingsDialogs::setShared(SportsSettingsDialogs* dialogs) { sharedPointer() = dialogs; }

int SportsSettingsDialogs::runAlert(const QString& message, const QString& informativeText, const QStringList& buttons)
{
    QMessageBox box;
    box.setText(message);
    box.setInformativeText(informativeText);
    QList<QAbstractButton*> added;
    const QStringList titles = buttons.isEmpty() ? QStringList{TSLocalizedString(QStringLiteral("TS_OK"), {}, QStringLiteral("OK"))} : buttons;
    // The roles let the platform arrange the buttons, so the order on screen may differ from the
    // list. That is why the buttons are remembered in added, in list order.
    for (qsizetype i = 0; i < titles.size(); ++i)
        added << box.addButton(titles[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
    box.exec();
    const qsizetype index = added.indexOf(box.clickedButton());
    // indexOf() gives -1 when none of the added buttons was clicked; the result is then one past
    // the last index, such as 2 for two buttons.
    return index < 0 ? int(titles.size()) : int(index);
}

void SportsSettingsDialogs::beginAlert(const QString& message, const QString& informativeText, const QStringList& buttons,
                                       std::function<void(int)> completion, QWidget* parent)
{
    auto* box = new QMessageBox(parent);
    // The function returns before the user answers, so the box lives on the heap and frees itself
    // once closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box->setText(message);
    box->setInformativeText(informativeText);
    QList<QAbstractButton*> added;
    for (qsizetype i = 0; i < buttons.size(); ++i)
        added << box->addButton(buttons[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
    // The lambda copies what it needs because the locals are gone when it runs. With an empty
    // button list Qt adds its own OK button, which is not in added, so completion gets 0, the
    // count.
    QObject::connect(box, &QMessageBox::finished, box, [box, added, count = int(buttons.size()), completion] {
        const qsizetype index = added.indexOf(box->clickedButton());
        if (completion)
            completion(index < 0 ? count : int(index));
    });
    box->open();
}

void SportsSettingsDialogs::presentError(const TSError& error)
{
    QMessageBox box(QMessageBox::Warning, QString(), error.localizedDescription());
    box.exec();
}

void SportsSettingsDialogs::beginOpenPanel(const QString& directory, const QStringList& extensions,
                                           std::function<void(const QString&)> completion, QWidget* parent)
{
    auto* panel = new QFileDialog(parent, QObject::tr("Choose a File"), TSFileDialogs::existingDirectoryOr(directory),
                                  filterFor(extensions));
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(panel, &QFileDialog::finished, panel, [panel, completion](int result) {
        const QStringList files = panel->selectedFiles();
        // Runs on cancel too, so completion must hold a callable function. The result is checked
        // first because a rejected dialog can still report a selected file.
        completion(result == QDialog::Accepted && !files.isEmpty() ? files.first() : QString());
    });
    panel->open();
}

QString SportsSettingsDialogs::runSavePanel(const QString& path, const QString& extension, QWidget* parent)
{
    // The path is split in two: "/a/b.xml" gives the folder "/a" here and the preselected name
    // "b.xml" below.
    QFileDialog panel(parent, QObject::tr("Save As"), TSFileDialogs::existingDirectoryOr(QFileInfo(path).absolutePath()),
                      filterFor({extension}));
    panel.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix gets this one: "b" comes back as "b.xml" when extension is
    // "xml".
    panel.setDefaultSuffix(extension);
    panel.selectFile(QFileInfo(path).fileName());
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return QString();
    return panel.selectedFiles().first();
}
