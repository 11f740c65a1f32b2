#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

#include "SportScreenCollaborators.h"
#include "TSTestSupport.h"
#include "TSTestPaths.h"

namespace LiveDataTestSupport {

// A Stat Crew fixture file (TS_STATCREW_FIXTURES names their folder).
inline QByteArray fixture(const char* name)
{
    return TSTestSupport::readFile(QStringLiteral(TS_STATCREW_FIXTURES "/") + QLatin1String(name));
}

// What the sport screen is told to save.
struct SaveRecorder : DataSourceSaveDelegate {
    QList<bool> enabled;
    QList<std::optional<QUrl>> urls;
    QList<std::optional<QString>> gamePks;
    void liveDataEnabledChanged(bool on) override { enabled.append(on); }
    void dataURLChanged(const std::optional<QUrl>& url) override { urls.append(url); }
    void gamePkChanged(const std::optional<QString>& pk) override { gamePks.append(pk); }
};

} // namespace LiveDataTestSupport
