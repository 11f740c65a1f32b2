#pragma once

class QMessageBox;
class QWidget;

// Tells the operator, in the window, that a cue was fired with no zone of
// the output to play in, and offers the zones page of the sport's settings
// ("TSShowZoneEditorInterface"). One alert at a time; it does not block.
namespace TSNoZoneAlert {

QMessageBox* show(QWidget* parent);
// The alert on screen, or null.
QMessageBox* visibleAlert();

} // namespace TSNoZoneAlert
