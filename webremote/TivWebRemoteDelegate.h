#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// What the web remote asks of the application: the open sport's values and
// actions, and the messages shown to the network. The application
// registers its implementation with TivNetworkController.
class TivWebRemoteDelegate {
public:
    virtual ~TivWebRemoteDelegate() = default;
    // The scores dictionary of the open sport screen; empty when none is open.
    virtual QVariantMap sportsScores() = 0;
    // Performs a remote action on the open sport screen. authenticated is
    // true only for a request whose digest credentials passed.
    virtual QString sportsControllerAction(const QString& action, const std::optional<QString>& argument,
                                           bool authenticated) = 0;
    // The output preview of a message shown to the network, or none when
    // there is no such message. components: {"name", "value"} maps in the
    // order they were posted.
    virtual std::optional<QString> messagePreview(const QString& uuid, const QVariantList& components) = 0;
    // Asks the operator to show the message; false when there is no such message.
    virtual bool requestToShowMessage(const QString& uuid, const QVariantList& components) = 0;
    // The messages shown to the network, for the messages page: maps with
    // "uuid", "title", "components" (texts) and "clocks" (maps with "name"
    // and "duration" of every clock of the clock module).
    virtual QVariantList networkMessages() = 0;
};
