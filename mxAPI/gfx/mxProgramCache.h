#pragma once

#include <GL/gl.h>

#include <string>

// Linked shader programs kept as driver binaries (GL_ARB_get_program_binary)
// in a folder, one file an entry, keyed by the driver and both sources. An
// entry that cannot be read or that the driver refuses is removed, and the
// caller compiles instead.
namespace mxProgramCache {
// The folder of the entries; empty (the default) keeps none.
void SetFolder(const std::string& folder);
std::string Folder();

// On the thread whose context is current: a linked program made from the
// entry for these sources, or 0 when there is none or it is refused.
GLuint Load(const char* vertexSource, const char* fragmentSource);
// Keeps the linked program's binary for these sources (written atomically).
void Store(GLuint program, const char* vertexSource, const char* fragmentSource);
// Where the entry for these sources is (or would be); empty without a folder.
std::string EntryPath(const char* vertexSource, const char* fragmentSource);
// Programs made from entries since the process started.
int LoadedCount();
} // namespace mxProgramCache
