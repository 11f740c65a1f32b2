#pragma once

#include <QPointer>
#include <QString>

#include "TSObject.h"

// Keeps a link's status panel current: the panel observes the controller's
// "connectionStatus" and "message" keys, and the observations end with it.
template <class Controller, class Panel>
void observeLinkForPanel(Controller* controller, Panel* panel, void (Panel::*onStatus)(), void (Panel::*onMessage)())
{
    QPointer<Panel> guard(panel);
    const auto relay = [guard](void (Panel::*member)()) {
        return [guard, member](const TSKeyValueChange&) {
            if (guard)
                (guard.data()->*member)();
        };
    };
    panel->connectionObservers().push_back(
        controller->observe(QStringLiteral("connectionStatus"), TSKeyValueObservingOption::New, relay(onStatus)));
    panel->connectionObservers().push_back(
        controller->observe(QStringLiteral("message"), TSKeyValueObservingOption::New, relay(onMessage)));
}
