#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QMessageBox;
class QWidget;

// The one way the program hands a web page, a file or a folder to the
// desktop: xdg-open, started without a shell. When it cannot be started, or
// ends with a failure within kFailureWindowMs (a browser that refuses to run
// as root, no browser at all), the operator is told in the window that asked
// (the active window when that is gone), with the reason and what to do.
// Main thread only.
namespace TSURLOpener {

inline constexpr int kFailureWindowMs = 15000;

void open(const QUrl& url, QWidget* window);

// The failure alert on screen, or null.
QMessageBox* visibleAlert();

// Tests: addresses go to the handler instead of the desktop's opener; an
// empty handler restores the opener.
void setHandler(std::function<void(const QUrl&)> handler);

// The reason shown for an opener that ended with the status and the last
// line it wrote to its error output (may be empty).
QString failureReason(int exitStatus, const QString& errorLine);

} // namespace TSURLOpener
