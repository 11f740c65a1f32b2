/*
 * Shows one window-modal message box and, when its accept button is clicked, posts a notification
 * through the default center. Both public functions read the same function-local QPointer, which
 * turns null by itself once the box has deleted itself on closing.
 */
#include "TSNoZoneAlert.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "TSLocalizedString.h"
#include "TSNotificationCenter.h"

namespace {
QPointer<QMessageBox>& current()
{
    static QPointer<QMessageBox> box;
    return box;
}

QString text(const char* key, const char* value)
{
    return TSLocalizedString(QString::fromLatin1(key), QString(), QString::fromUtf8(value));
}
} // namespace

namespace TSNoZoneAlert {

QMessageBox* show(QWidget* parent)
{
    // A closed box can still exist until its deferred deletion runs, so the pointer alone is not
    // enough: a hidden box is passed over and a new one made.
    if (QMessageBox* box = current(); box && box->isVisible()) {
        box->raise();
        return box;
    }
    auto* box = new QMessageBox(QMessageBox::Information, text("TS_NO_ZONE_TITLE", "No zone to play in"),
                                text("TS_NO_ZONE", "This cue has no zone of the output to play in."),
                                QMessageBox::NoButton, parent ? parent->window() : nullptr);
    box->setObjectName(QStringLiteral("noZoneAlert"));
    box->setInformativeText(text("TS_NO_ZONE_INFO",
                                 "Media and live video play in a zone. Add one under Settings \u25B8 Zones, then choose it "
                                 "as the target zone of the bin or the cue."));
    QPushButton* zones = box->addButton(text("TS_OPEN_ZONES", "Open Zones\u2026"), QMessageBox::AcceptRole);
    zones->setObjectName(QStringLiteral("openZonesButton"));
    box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(zones);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // Cancel arrives here too and posts nothing. The box is the context object, so the connection
    // ends with it.
    QObject::connect(box, &QMessageBox::buttonClicked, box, [zones](QAbstractButton* clicked) {
        if (clicked == zones)
            TSNotificationCenter::defaultCenter().post(QStringLiteral("TSShowZoneEditorInterface"));
    });
    current() = box;
    // open() returns at once; the answer comes later through buttonClicked.
    box->open();
    return box;
}

QMessageBox* visibleAlert()
{
    QMessageBox* box = current();
    return box && box->isVisible() ? box : nullptr;
}

} // namespace TSNoZoneAlert
