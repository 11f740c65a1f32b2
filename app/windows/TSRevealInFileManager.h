#pragma once

#include <QString>

#include <functional>

// Shows a file selected in the desktop's file manager
// (org.freedesktop.FileManager1 ShowItems), or its folder where no file
// manager answers. False when nothing exists at the path.
bool TSRevealInFileManager(const QString& path);
// Replaces the reveal (tests); an empty function restores the desktop's.
void TSSetFileManagerRevealer(std::function<bool(const QString& path)> revealer);
