/*
 * Reads effect descriptions from tagged text lines, copies them, and ties them to a GL program.
 * mxFXParseFile fills a caller's record whose vars and modes arrays come from malloc; mxFXClone
 * gives a second record arrays of its own, and mxFXCopyValues carries the current values from one
 * to the other. A parsed or cloned effect has program -1 until mxFXLoadProgram succeeds, which
 * needs a current GL context because it queries and sets uniforms.
 */
#include "mxFX.h"

#include "mxDisplayGL.h"
#include "mxFile.h"
#include "mxMessage.h"

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
bool startsWith(const char* line, const char* prefix)
{
    return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

// A shader name names a program pair in the install folder; anything that
// could lead elsewhere (a separator, "..", an empty name) is refused.
bool safeShaderName(const char* name)
{
    // The ".." test matches anywhere, so "a..b" is refused too, while a single dot as in "blur.v2"
    // passes.
    if (!name[0] || std::strstr(name, ".."))
        return false;
    for (const char* p = name; *p; ++p)
        if (*p == '/' || *p == '\\')
            return false;
    return true;
}

// Makes room for one more element and zeroes it. On failure realloc leaves the old block valid, so
// callers store the result only when it isn't null and otherwise keep their array. Elements are
// moved as raw bytes, so T must be trivially copyable, and pointers into the old array are stale
// afterwards.
template <typename T> T* grow(T* array, int count)
{
    T* grown = static_cast<T*>(std::realloc(array, sizeof(T) * size_t(count + 1)));
    if (grown)
        std::memset(&grown[count], 0, sizeof(T));
    return grown;
}

_fxVar* copyVars(const _fxVar* vars, int count)
{
    if (!vars || count <= 0)
        return nullptr;
    auto* copy = static_cast<_fxVar*>(std::malloc(sizeof(_fxVar) * size_t(count)));
    if (copy)
        std::memcpy(copy, vars, sizeof(_fxVar) * size_t(count));
    return copy;
}
} // namespace

// The struct assignment copies the source's pointers as well, so modes, each mode's vars and the
// effect's vars are then replaced by fresh copies. Without that, mxFXFree on one record would
// release arrays the other still uses.
_fxEffect* mxFXClone(const _fxEffect* e)
{
    if (!e)
        return nullptr;
    auto* c = static_cast<_fxEffect*>(std::malloc(sizeof(_fxEffect)));
    if (!c)
        return nullptr;
    *c = *e;
    c->modes = nullptr;
    if (e->modes && e->numModes > 0) {
        c->modes = static_cast<_fxMode*>(std::malloc(sizeof(_fxMode) * size_t(e->numModes)));
        for (int i = 0; c->modes && i < e->numModes; ++i) {
            c->modes[i] = e->modes[i];
            c->modes[i].vars = copyVars(e->modes[i].vars, e->modes[i].numVars);
        }
    }
    c->vars = copyVars(e->vars, e->numVars);
    // The clone doesn't share the source's program; it needs its own mxFXLoadProgram call.
    c->program = -1;
    return c;
}

// Pairs modes and variables by position, not by name, so both effects should come from the same
// description. The smaller count limits each loop: with 5 source and 3 target variables, only 0 to
// 2 are copied. Ranges, defaults and uniform locations stay untouched.
void mxFXCopyValues(_fxEffect* d, const _fxEffect* s)
{
    if (!d || !s)
        return;
    for (int i = 0; i < s->numModes && i < d->numModes; ++i)
        for (int j = 0; j < s->modes[i].numVars && j < d->modes[i].numVars; ++j)
            std::memcpy(d->modes[i].vars[j].value, s->modes[i].vars[j].value, sizeof(float) * 4);
    for (int j = 0; j < s->numVars && j < d->numVars; ++j)
        std::memcpy(d->vars[j].value, s->vars[j].value, sizeof(float) * 4);
}

// Nulling the pointers makes a second call harmless, since free accepts null. The counts keep
// their values, so the variables must not be indexed afterwards. The record e itself isn't freed
// here.
void mxFXFree(_fxEffect* e)
{
    if (!e)
        return;
    for (int i = 0; e->modes && i < e->numModes; ++i) {
        std::free(e->modes[i].vars);
        e->modes[i].vars = nullptr;
    }
    std::free(e->vars);
    e->vars = nullptr;
}

// Returns -1 with out untouched when the file can't be opened or line mode yields nothing.
// Otherwise out is wiped without freeing, so it must not still own arrays from an earlier parse.
// Lines with an unknown tag are skipped.
int mxFXParseFile(const char* path, _fxEffect* out)
{
    mxFile file;
    if (!path || !out || !file.Open(path, O_RDONLY) || file.EnableLineMode() <= 0)
        return -1;
    std::memset(out, 0, sizeof(*out));
    out->numPasses = 1;
    out->program = -1;
    _fxMode* mode = nullptr;
    int allocatedModes = 0; // records made, counted in numModes only once closed
    for (int i = 0; i < file.LineCount(); ++i) {
        const char* line = file.GetLine(i);
        while (*line == ' ' || *line == '\t')
            ++line;
        // Every text field is read with the width of its field.
        if (startsWith(line, "<name")) {
            // The same tag serves both levels: between a mode's opening and closing lines it names
            // the mode, elsewhere the effect.
            std::sscanf(line, "<name:\"%127[^\"]", mode ? mode->name : out->name);
        } else if (startsWith(line, "<uuid:")) {
            std::sscanf(line, "<uuid:\"%36[^\"]", out->uuid);
        } else if (startsWith(line, "<desc:")) {
            std::sscanf(line, "<desc:\"%255[^\"]", out->desc);
        } else if (startsWith(line, "<iconFilename:")) {
            std::sscanf(line, "<iconFilename:\"%1023s\"", out->iconFilename);
        } else if (startsWith(line, "<shaderFile:")) {
            std::sscanf(line, "<shaderFile:\"%1023s\"", out->shaderFile);
        } else if (startsWith(line, "<auxStream:")) {
            std::sscanf(line, "<auxStream:\"%1023s\"", out->auxStream);
        } else if (startsWith(line, "<customGeomFile:")) {
            std::sscanf(line, "<customGeomFile:\"%1023s\"", out->customGeomFile);
        } else if (startsWith(line, "<type:")) {
            std::sscanf(line, "<type:%d", &out->type);
        } else if (startsWith(line, "<numPasses:")) {
            std::sscanf(line, "<numPasses:%d", &out->numPasses);
        } else if (startsWith(line, "<usesAudio:")) {
            std::sscanf(line, "<usesAudio:%d", &out->usesAudio);
        } else if (startsWith(line, "<usesAux:")) {
            std::sscanf(line, "<usesAux:%d", &out->usesAux);
        } else if (startsWith(line, "<usesFA:")) {
            std::sscanf(line, "<usesFA:%d", &out->usesFA);
        } else if (startsWith(line, "<usesFB:")) {
            std::sscanf(line, "<usesFB:%d", &out->usesFB);
        } else if (startsWith(line, "<usesFL:")) {
            std::sscanf(line, "<usesFL:%d", &out->usesFL);
        } else if (startsWith(line, "<usesInA:")) {
            std::sscanf(line, "<usesInA:%d", &out->usesInA);
        } else if (startsWith(line, "<usesInB:")) {
            std::sscanf(line, "<usesInB:%d", &out->usesInB);
        } else if (startsWith(line, "<var:")) {
            _fxVar v{};
            int n = std::sscanf(line,
                                "<var:\"%127[^\"]\" label:\"%127[^\"]\" desc:\"%255[^\"]\" type:%d min:%f,%f,%f,%f "
                                "max:%f,%f,%f,%f defValue:%f,%f,%f,%f value:%f,%f,%f,%f",
                                v.name, v.label, v.desc, &v.type, &v.min[0], &v.min[1], &v.min[2], &v.min[3],
                                &v.max[0], &v.max[1], &v.max[2], &v.max[3], &v.defValue[0], &v.defValue[1],
                                &v.defValue[2], &v.defValue[3], &v.value[0], &v.value[1], &v.value[2], &v.value[3]);
            // Three strings, the type and four groups of four floats make 20 fields. A line that
            // lacks the value group yields 16 and is dropped whole; an empty quoted string also
            // stops the scan, because %[ needs at least one character.
            if (n != 20)
                continue;
            // -1 is the location GL silently ignores in glUniform calls, so a variable not yet
            // looked up does no harm.
            v.uniformLocation = -1;
            if (mode) {
                _fxVar* grown = grow(mode->vars, mode->numVars);
                if (!grown)
                    continue;
                mode->vars = grown;
                mode->vars[mode->numVars++] = v;
            } else {
                _fxVar* grown = grow(out->vars, out->numVars);
                if (!grown)
                    continue;
                out->vars = grown;
                out->vars[out->numVars++] = v;
            }
        } else if (startsWith(line, "<mode:")) {
            _fxMode* grown = grow(out->modes, out->numModes);
            if (!grown)
                continue;
            out->modes = grown;
            allocatedModes = out->numModes + 1;
            // The new record sits just past the counted ones and joins them at the closing tag.
            // Until then, variable lines are added to it through this pointer.
            mode = &out->modes[out->numModes];
            std::sscanf(line, "<mode:\"%127[^\"]\" label:\"%127[^\"]\" desc:\"%255[^\"]\"", mode->name, mode->label,
                        mode->desc);
        } else if (startsWith(line, "/mode>")) {
            if (mode) {
                ++out->numModes;
                mode = nullptr;
            }
        }
    }
    // A mode left open keeps its record allocated but not counted; its
    // variables are released here so nothing leaks.
    if (mode && allocatedModes > out->numModes) {
        // With two closed modes and a third left open, numModes is 2 and allocatedModes 3;
        // mxFXFree would visit only records 0 and 1, so the third's variables must go now.
        std::free(mode->vars);
        mode->vars = nullptr;
        mode->numVars = 0;
    }
    // A file that says 0 or a negative number still gets one pass.
    if (out->numPasses < 1)
        out->numPasses = 1;
    return 0;
}

// Refuses the name before LoadShader can build a path from it, and passes on that call's nonzero
// result with the effect unchanged. Locations are looked up for the effect's own variables, not
// for those inside modes.
int mxFXLoadProgram(mxDisplayGL* display, _fxEffect* effect)
{
    if (!display || !effect)
        return -1;
    if (!safeShaderName(effect->shaderFile)) {
        mxMessage(2, "Effect shader name refused: %s", effect->shaderFile);
        return -1;
    }
    _mxShaderObj shader;
    int result = display->LoadShader(&shader, effect->shaderFile);
    if (result != 0)
        return result;
    GLuint program = shader.program;
    effect->program = int(program);
    for (int i = 0; i < effect->numVars; ++i)
        effect->vars[i].uniformLocation = glGetUniformLocation(program, effect->vars[i].name);
    effect->passUniform = glGetUniformLocation(program, "uPass");
    // glUniform1i acts on the program in use, so this must come first. The program stays bound on
    // return, with inputTex reading texture unit 0.
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "inputTex"), 0);
    return 0;
}
