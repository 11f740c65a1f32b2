#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The modal questions the application delegate asks: alerts, the bundle
// panels and the agreement. Tests put their own answers in place.
class TSAppDialogs {
public:
    virtual ~TSAppDialogs() = default;
    // The index of the button chosen (0 the first); one OK button when none
    // are given.
    virtual int runAlert(const QString& message, const QString& informativeText, const QStringList& buttons = {});
    // The chosen path, or empty when cancelled. Bundles are folders ending
    // ".tivsb"; the save panel adds the extension when it is missing.
    virtual QString runSavePanel(const QString& title, const QString& prompt, const QString& directory,
                                 const QString& proposedName);
    virtual QString runOpenPanel(const QString& directory);
    // True when the operator accepted the agreement text.
    virtual bool runAgreement(const QString& text);

    void setParentWindow(QWidget* parent) { m_parent = parent; }

protected:
    QWidget* m_parent = nullptr;
};
