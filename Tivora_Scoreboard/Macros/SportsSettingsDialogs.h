#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TSError;

// The alerts and file panels of the sport chooser and the sport settings.
// Tests put their own answers in place with setShared().
class SportsSettingsDialogs {
public:
    virtual ~SportsSettingsDialogs() = default;
    static SportsSettingsDialogs& shared();
    // Makes another instance the shared one (nullptr restores the built-in one).
    static void setShared(SportsSettingsDialogs* dialogs);

    // A modal alert; the index of the button chosen (0 the first). One OK
    // button when none are given.
    virtual int runAlert(const QString& message, const QString& informativeText, const QStringList& buttons = {});
    // A window-modal alert over parent that does not block the caller:
    // completion gets the index of the button chosen (the number of buttons
    // when it is closed otherwise), later.
    virtual void beginAlert(const QString& message, const QString& informativeText, const QStringList& buttons,
                            std::function<void(int)> completion, QWidget* parent = nullptr);
    // A modal alert for the error.
    virtual void presentError(const TSError& error);
    // An open panel for one file with one of the extensions, starting in
    // directory. completion gets the chosen path, or an empty string when
    // cancelled; it may run later, after the call has returned.
    virtual void beginOpenPanel(const QString& directory, const QStringList& extensions,
                                std::function<void(const QString&)> completion, QWidget* parent = nullptr);
    // A modal save panel starting at path; the chosen path or empty when cancelled.
    virtual QString runSavePanel(const QString& path, const QString& extension, QWidget* parent = nullptr);
};
