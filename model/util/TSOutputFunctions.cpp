/*
 * Answers questions about output size and colour by calling functions registered through
 * TSSetOutputSettingsSource, and also registers the standard defaults and forwards colour access
 * to TSUserDefaults. Each query copies the source under a lock and calls it after the lock is
 * released. Nothing is cached, so results follow the settings from call to call.
 */
#include "TSOutputFunctions.h"

#include "TSBundle.h"
#include "TSError.h"
#include "TSUserDefaults.h"

#include <QLoggingCategory>
#include <QMutex>

#include <cmath>

Q_LOGGING_CATEGORY(lcOutput, "model.output")

void RegisterStandardDefaults()
{
    const QString path = TSBundle::mainBundle().pathForResource(QStringLiteral("standard_defaults"), QStringLiteral("plist"));
    if (path.isEmpty()) {
        qCWarning(lcOutput) << "standard_defaults.plist not found; no standard defaults registered";
        return;
    }
    TSError error(QString(), 0);
    if (!TSUserDefaults::standardUserDefaults().registerDefaultsFromFile(path, &error))
        qCWarning(lcOutput).noquote() << "standard defaults not registered:" << error.localizedDescription();
}

namespace {

QMutex& sourceLock()
{
    static QMutex lock;
    return lock;
}

TSOutputSettingsSource& registeredSource()
{
    static TSOutputSettingsSource source;
    return source;
}

// Returns a copy so that the callbacks run unlocked; the mutex is not recursive, and a callback
// that set a new source would otherwise deadlock.
TSOutputSettingsSource outputSettingsSource()
{
    QMutexLocker lock(&sourceLock());
    return registeredSource();
}

} // namespace

void TSSetOutputSettingsSource(TSOutputSettingsSource source)
{
    QMutexLocker lock(&sourceLock());
    registeredSource() = std::move(source);
}

qint64 OutputWidth()
{
    const TSOutputSettingsSource source = outputSettingsSource();
    return source.outputWidth ? source.outputWidth() : 0;
}

qint64 OutputHeight()
{
    const TSOutputSettingsSource source = outputSettingsSource();
    return source.outputHeight ? source.outputHeight() : 0;
}

std::optional<QColor> OutputScreenColor()
{
    const TSOutputSettingsSource source = outputSettingsSource();
    return source.screenColor ? source.screenColor() : std::nullopt;
}

// One copy of the source serves all three reads, so a source replaced meanwhile cannot mix its
// values in.
QSizeF OutputDocumentSize()
{
    const TSOutputSettingsSource source = outputSettingsSource();
    const qint64 h = source.outputHeight ? source.outputHeight() : 0;
    qint64 w = source.outputWidth ? source.outputWidth() : 0;
    const auto aspect = source.edgeBlendAspectRatio ? source.edgeBlendAspectRatio() : std::nullopt;
    // The test keeps the division from a zero divisor. Aspect 16:9 at height 1000 gives 1777.8,
    // floored to 1777; the configured width is then ignored.
    if (aspect && aspect->second > 0)
        w = qint64(std::floor(double(aspect->first) * double(h) / double(aspect->second)));
    return QSizeF(double(w), double(h));
}

// Uses the configured width even while edge blending is on, unlike OutputDocumentSize.
QSizeF OutputSize() { return QSizeF(double(OutputWidth()), double(OutputHeight())); }

void setColorForKey(TSUserDefaults& defaults, const QColor& color, const QString& key) { defaults.setColor(color, key); }

std::optional<QColor> colorForKey(const TSUserDefaults& defaults, const QString& key) { return defaults.colorForKey(key); }
