#pragma once

#include "SportsSettingsDialogs.h"
#include "TSError.h"

// The sport settings' alerts and panels answered at once: the first button,
// no error shown, every panel cancelled.
class TSQuietSportsDialogs : public SportsSettingsDialogs {
public:
    int runAlert(const QString&, const QString&, const QStringList&) override { return 0; }
    void presentError(const TSError&) override {}
    void beginOpenPanel(const QString&, const QStringList&, std::function<void(const QString&)> completion, QWidget*) override
    {
        completion(QString());
    }
    QString runSavePanel(const QString&, const QString&, QWidget*) override { return QString(); }
};
