/*
 * Puts modal questions to the operator and hands back plain values, so a caller sees no dialog
 * objects. Each call blocks until its window closes, and the windows take m_parent as parent, so
 * setParentWindow has to come before the call it should affect. The panels report cancellation as
 * an empty path, and the open panel uses the alert to explain a refused folder.
 */
#include "TSAppDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "TSEULAWindowController.h"
#include "TSFileDialogs.h"
#include "TSLocalizedString.h"
#include "TSWindowPlacement.h"

int TSAppDialogs::runAlert(const QString& message, const QString& informativeText, const QStringList& buttons)
{
    QMessageBox box(m_parent);
    box.setText(message);
    box.setInformativeText(informativeText);
    // An empty list becomes one localized OK, so there is at least one title and the fallback
    // index below cannot go under 0.
    const QStringList titles = buttons.isEmpty() ? QStringList{TSLocalizedString(QStringLiteral("TS_OK"), {}, QStringLiteral("OK"))} : buttons;
    QList<QAbstractButton*> made;
    for (int i = 0; i < titles.size(); ++i)
        made.append(box.addButton(titles[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    // A window of the main window's, in front of the output window too.
    if (m_parent && m_parent == TSWindowPlacement::mainWindow())
        TSWindowPlacement::keepInFrontOfOwner(&box);
    box.exec();
    const int index = int(made.indexOf(box.clickedButton()));
    // When no listed button was clicked, indexOf gives -1 and the last title is taken as the
    // answer: with three titles the result is 2. Callers should therefore put the harmless choice
    // last.
    return index < 0 ? int(titles.size()) - 1 : index;
}

QString TSAppDialogs::runSavePanel(const QString& title, const QString& prompt, const QString& directory,
                                   const QString& proposedName)
{
    QFileDialog panel(m_parent, title, TSFileDialogs::existingDirectoryOr(directory));
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setLabelText(QFileDialog::Accept, prompt);
    panel.setNameFilter(QObject::tr("Scoreboard bundles (*.tivsb)"));
    panel.setDefaultSuffix(QStringLiteral("tivsb"));
    panel.selectFile(proposedName);
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return QString();
    QString path = panel.selectedFiles().constFirst();
    // The default suffix is added only to names without one. "Final.v2" already counts as having a
    // suffix, so it arrives unchanged and becomes "Final.v2.tivsb" here.
    if (!path.endsWith(QLatin1String(".tivsb")))
        path += QStringLiteral(".tivsb");
    return path;
}

QString TSAppDialogs::runOpenPanel(const QString& directory)
{
    // A bundle is a folder: it is picked as one item.
    const QString path = QFileDialog::getExistingDirectory(m_parent, QObject::tr("Open Scoreboard"), TSFileDialogs::existingDirectoryOr(directory),
                                                           QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return path;
    // suffix() is the text after the last dot, without the dot, and the comparison is
    // case-sensitive. A refused folder returns the same empty string as a cancel, after the alert.
    if (QFileInfo(path).suffix() != QLatin1String("tivsb")) {
        runAlert(QObject::tr("%1 is not a scoreboard bundle.").arg(QFileInfo(path).fileName()), QString());
        return QString();
    }
    return path;
}

bool TSAppDialogs::runAgreement(const QString&)
{
    // The agreement window reads EULA.txt itself; Agree ends its run with
    // the stop response, Disagree and its close box with abort.
    TSEULAWindowController window(m_parent);
    return window.runModal() == TSModalResponseStop;
}
