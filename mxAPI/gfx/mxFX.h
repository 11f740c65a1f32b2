#pragma once

class mxDisplayGL;

// One named uniform of an effect.
struct _fxVar {
    char name[128];
    char label[128];
    char desc[256];
    int type; // 0 integer, 1 float, 2 four floats
    int uniformLocation;
    float min[4];
    float max[4];
    float defValue[4];
    float value[4];
};

// A named set of variables.
struct _fxMode {
    char name[128];
    char label[128];
    char desc[256];
    int numVars;
    _fxVar* vars;
};

// An effect: a shader program applied in passes, described by a "*.tsfx" file.
struct _fxEffect {
    char uuid[37];
    char name[128];
    char desc[256];
    char iconFilename[1024];
    char shaderFile[1024];
    int program;
    char auxStream[1024];
    char customGeomFile[1024];
    int type;
    int numPasses;
    int numModes;
    _fxMode* modes;
    int numVars;
    _fxVar* vars;
    int usesAux;
    int usesInA;
    int usesInB;
    int usesFA;
    int usesFB;
    int usesFL;
    int usesAudio;
    int passUniform;
};

// A deep copy the caller owns (release with mxFXFree, then free).
_fxEffect* mxFXClone(const _fxEffect* effect);
// Copies the current values of every variable, modes first.
void mxFXCopyValues(_fxEffect* destination, const _fxEffect* source);
// Releases the variable arrays of a record; the record and its modes array stay.
void mxFXFree(_fxEffect* effect);
// Reads one effect file into out (no GL). 0, or -1 when the file cannot be
// read or has no line.
int mxFXParseFile(const char* path, _fxEffect* out);
// Loads the effect's program through the display; 0 or the loader's code.
int mxFXLoadProgram(mxDisplayGL* display, _fxEffect* effect);
