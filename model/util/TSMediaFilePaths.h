#pragma once

#include <QString>
#include <QStringList>

// The path itself when a file or folder exists there. Otherwise a foreign path
// is normalised (backslashes become slashes and everything up to the first
// colon goes; double slashes become single) and its trailing components are
// looked for in the media folders, the "Template Images" folder of the
// "TivAppSupport" folder, the search folders and the application's
// resources; the first existing file's path, or a null string.
QString ResolveMediaFilePath(const QString& path);

// The folders ResolveMediaFilePath searches besides the template images and
// the resources (the media folders and configured search paths, in order).
void TSSetMediaSearchFolders(const QStringList& folders);
QStringList TSMediaSearchFolders();
// The "Template Images" folder inside the folder the user default
// "TivAppSupport" names ("~" expanded); a null string when it names none.
QString TSTemplateImagesFolder();
