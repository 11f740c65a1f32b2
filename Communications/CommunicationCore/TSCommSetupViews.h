#pragma once

#include <QWidget>

class TSHardwareCommunicator;

// The settings view of a serial, TCP or UDP communicator: every choice is
// written into the communicator at once. Other communicators give their own.
namespace TSCommSetupViews {
QWidget* setupView(TSHardwareCommunicator* communicator, QWidget* parent = nullptr);
}
