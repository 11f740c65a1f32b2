#pragma once

#include <QString>

class QWidget;

// Selects the file in the desktop's file browser (the freedesktop
// FileManager1 service). A missing file gets an alert with its name and path
// instead; false then, and when no file browser answers (logged).
bool RevealFileInFinder(const QString& path, QWidget* parent = nullptr);
