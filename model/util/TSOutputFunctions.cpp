#include "TSOutputFunctions.h"

#include "TSBundle.h"
#include "TSDisplaySettingsController.h"
#include "TSEdgeBlendSettingsController.h"
#include "TSError.h"
#include "TSUserDefaults.h"

#include <QLoggingCategory>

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

qint64 OutputWidth() { return TSDisplaySettingsController::sharedController().outputWidth(); }

qint64 OutputHeight() { return TSDisplaySettingsController::sharedController().outputHeight(); }

std::optional<QColor> OutputScreenColor() { return TSDisplaySettingsController::sharedController().screenColor(); }

QSizeF OutputDocumentSize()
{
    const qint64 h = OutputHeight();
    qint64 w = OutputWidth();
    const TSEdgeBlendValues blend = TSEdgeBlendSettingsController::sharedController().values();
    if (blend.enableEdgeBlending && blend.edgeBlendAspectRatioY > 0)
        w = qint64(std::floor(double(blend.edgeBlendAspectRatioX) * double(h) / double(blend.edgeBlendAspectRatioY)));
    return QSizeF(double(w), double(h));
}

QSizeF OutputSize() { return QSizeF(double(OutputWidth()), double(OutputHeight())); }

void setColorForKey(TSUserDefaults& defaults, const QColor& color, const QString& key) { defaults.setColor(color, key); }

std::optional<QColor> colorForKey(const TSUserDefaults& defaults, const QString& key) { return defaults.colorForKey(key); }
