#pragma once

#include <QWidget>

class TSHardwareCommunicator;

// The settings view of a serial, TCP or UDP communicator: every choice is
// written into the communicator at once. None for other communicators.
namespace TSCommSetupViews {
QWidget* setupView(TSHardwareCommunicator* communicator, QWidget* parent = nullptr);
}
