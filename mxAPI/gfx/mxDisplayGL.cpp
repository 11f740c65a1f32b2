/*
 * Implements the display device on OpenGL, with EGL used to identify the current context. Textures
 * go from pixel memory into GL objects, and their byte sizes are added to a running total that is
 * reduced again on release. Clip rectangles come from the base class's stack and become scissor
 * boxes. Shader programs are looked up by name and context in a cache in memory, then in
 * mxProgramCache by their source text, and are compiled only when both miss. The methods issue GL
 * calls directly, so a context has to be current on the calling thread, also when the display is
 * destroyed.
 */
#include "mxDisplayGL.h"

#include "mxFile.h"
#include "mxFontGL.h"
#include "mxMessage.h"
#include "mxProgramCache.h"
#include "mxTexture.h"

#include <EGL/egl.h>
#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

// The display constructed last. It does not own the object and is null when that display is gone.
mxDisplayGL* g_Display = nullptr;

mxDisplayGL::mxDisplayGL() : shaderLock(new mxCriticalSection)
{
    g_Display = this;
}

mxDisplayGL::~mxDisplayGL()
{
    // In a destructor this call resolves to mxDisplayGL's own version, even if the object belonged
    // to a further derived class.
    DeviceClose();
    // The caches are released here, while the device's own overrides apply.
    for (mxFont* font : fonts)
        if (font->refCount == 0)
            delete font;
    // Emptied so that the base destructor, which runs next, finds no pointers to deleted fonts;
    // the texture list is cleared for the same reason.
    fonts.clear();
    for (mxTexture* texture : textures) {
        // Has to come before the delete, since it reads the GL name and byte size from the object
        // to free the one and subtract the other.
        ReleaseTexture(texture);
        delete texture;
    }
    textures.clear();
    for (const ShaderEntry& entry : shaderCache)
        if (entry.program)
            glDeleteProgram(entry.program);
    shaderCache.clear();
    delete shaderLock;
    // A display created later may have taken the pointer over; in that case it is left alone.
    if (g_Display == this)
        g_Display = nullptr;
}

void mxDisplayGL::SetMode(int w, int h)
{
    mxDisplay::SetMode(w, h);
    glViewport(0, 0, w, h);
}

// Each call creates a new font tied to this display. It is not entered in the font list here, so
// the caller has to keep or delete it.
mxFont* mxDisplayGL::GetDSFont()
{
    return new mxFontGL(this);
}

int mxDisplayGL::DeviceOpen(void*)
{
    rotation = 0;
    glViewport(0, 0, width, height);
    surfacePitch = (bitsPerPixel / 8) * width;
    // Integer division comes first, so half size and centre are whole numbers.
    halfWidth = centerX = float(width / 2);
    halfHeight = centerY = float(height / 2);
    // Depth is cleared to the farthest value, so with GL_LEQUAL the first fragment at a pixel
    // passes once depth testing is switched on. Testing itself starts off.
    glClearDepth(1.0);
    glClearColor(0, 0, 0, 0);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    // Hands the driver's limit to mxTexture. This needs the current context, so it cannot happen
    // before the device is open.
    mxTexture::SetGLMaxTextureSize(int(maxTexture));
    return ClearScreen();
}

int mxDisplayGL::DeviceClose()
{
    return 0;
}

int mxDisplayGL::ClearScreen()
{
    // A surfaceless context has no default framebuffer to clear.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return 0;
}

int mxDisplayGL::BeginScene()
{
    // Two bytes a pixel whatever the display depth: a width of 640 gives 1280, which replaces the
    // value from DeviceOpen.
    surfacePitch = 2 * width;
    return 0;
}

namespace {
// Arguments for one GL upload. When compressed is set, only internalFormat is passed on, because
// glCompressedTexImage2D takes no format or type.
struct UploadFormat {
    GLint internalFormat;
    GLenum format;
    GLenum type;
    bool compressed;
};

// Maps a texture's format code to its GL upload. Alpha matters only for code 16, where it picks
// the DXT1 variant with or without transparency. On false, out is left untouched.
bool uploadFormatFor(int code, bool alpha, UploadFormat* out)
{
    switch (code) {
    case 5: *out = {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, false}; return true;
    case 6: case 10: *out = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false}; return true;
    case 7: *out = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false}; return true;
    case 11: *out = {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, false}; return true;
    case 16:
        *out = {GLint(alpha ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT : GL_COMPRESSED_RGB_S3TC_DXT1_EXT), GL_RGBA,
                GL_UNSIGNED_BYTE, true};
        return true;
    default: return false; // 12, 13 (PVRTC) have no desktop upload
    }
}

// Size in bytes of a w by h image. DXT1 stores 4 by 4 blocks of 8 bytes and rounds partial blocks
// up: 10 by 10 takes 3 * 3 * 8 = 72 bytes. An unknown code gives 0.
int byteCountFor(int code, int w, int h)
{
    switch (code) {
    case 5: return w * h * 3;
    case 6: case 10: return w * h * 4;
    case 7: case 11: return w * h * 2;
    case 12: case 13: return (w * h * 4 + 7) / 8;
    case 16: return ((w + 3) / 4) * ((h + 3) / 4) * 8;
    default: return 0;
    }
}
} // namespace

// Creates the GL texture, uploads the pixels and frees them. It returns 0 even when the upload
// fails; a failure shows as a byteSize of 0 and a message, and the object still holds a GL name.
int mxDisplayGL::InitTexture(mxTexture* texture, bool linear)
{
    if (!texture)
        return 0;
    texture->deviceTexture = 1;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(MX_GL_TEXTURE_TARGET, name);
    glTexParameteri(MX_GL_TEXTURE_TARGET, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(MX_GL_TEXTURE_TARGET, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(MX_GL_TEXTURE_TARGET, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(MX_GL_TEXTURE_TARGET, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Reads off an error left by earlier calls, so that the check after the upload reports on the
    // upload.
    glGetError();
    texture->deviceTexture = int(name);
    glGetError();

    const int w = texture->width, h = texture->height;
    UploadFormat f{};
    int bytes = 0;
    bool failed = true;
    if (uploadFormatFor(texture->format, texture->alpha != 0, &f) && texture->pixels && w > 0 && h > 0) {
        bytes = byteCountFor(texture->format, w, h);
        // Rows are packed without padding. At GL's default alignment of 4, an RGB row 3 pixels
        // wide would be read as 12 bytes instead of 9 and the image would shear. The default is
        // put back afterwards.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        if (f.compressed)
            glCompressedTexImage2D(MX_GL_TEXTURE_TARGET, 0, GLenum(f.internalFormat), w, h, 0, bytes,
                                   texture->pixels);
        else
            glTexImage2D(MX_GL_TEXTURE_TARGET, 0, f.internalFormat, w, h, 0, f.format, f.type, texture->pixels);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        failed = glGetError() != GL_NO_ERROR;
    }
    // A failed upload counts as 0 bytes, so ReleaseTexture later subtracts exactly what was added
    // here.
    if (failed)
        bytes = 0;
    texture->byteSize = bytes;
    textureMemory += bytes;
    if (failed)
        mxMessage(2, "Error Loading texture %s %d %d %d %d", texture->name, bytes, int(textureMemory.load()), w, h);
    // The pixels have to come from malloc or calloc, as they go back through free. The null
    // pointer makes UpdateTexture and ReloadTexture return early until new pixels are supplied.
    std::free(texture->pixels);
    texture->pixels = nullptr;
    return 0;
}

// Uploads format 16 only. Other formats get a message and a byteSize of 0. Unlike InitTexture, it
// always filters linearly and leaves the pixels with the texture.
int mxDisplayGL::UpdateTexture(mxTexture* texture)
{
    if (!texture || !texture->pixels)
        return 0;
    texture->deviceTexture = 1;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    texture->deviceTexture = int(name);
    UploadFormat f{};
    int bytes = 0;
    if (texture->format == 16 && uploadFormatFor(16, texture->alpha != 0, &f)) {
        bytes = byteCountFor(16, texture->width, texture->height);
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, GLenum(f.internalFormat), texture->width, texture->height, 0, bytes,
                               texture->pixels);
        if (glGetError() != GL_NO_ERROR)
            bytes = 0;
    } else {
        mxMessage(2, "Error Loading texture %s: format %d has no compressed upload", texture->name,
                  int(texture->format));
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    texture->byteSize = bytes;
    textureMemory += bytes;
    return 0;
}

void mxDisplayGL::ReleaseTexture(mxTexture* texture)
{
    if (!texture)
        return;
    // A positive value is a GL name, and -1 marks a released texture. A second call therefore
    // deletes nothing and leaves the memory total alone.
    if (texture->deviceTexture > 0) {
        GLuint name = GLuint(texture->deviceTexture);
        glDeleteTextures(1, &name);
        textureMemory -= texture->byteSize;
    }
    texture->deviceTexture = -1;
    mxMessage(1, "Removing %s %d %d", texture->name, texture->byteSize, int(textureMemory.load()));
    // Cleared only after the message above has printed the size.
    texture->byteSize = 0;
}

// Uploads the pixels again into the existing GL name, so bindings and filter settings stay valid.
// Compressed formats are skipped, and neither byteSize nor the pixels change.
int mxDisplayGL::ReloadTexture(mxTexture* texture)
{
    if (!texture || texture->deviceTexture < 0 || !texture->pixels)
        return 0;
    UploadFormat f{};
    if (!uploadFormatFor(texture->format, texture->alpha != 0, &f) || f.compressed)
        return 0;
    glBindTexture(MX_GL_TEXTURE_TARGET, GLuint(texture->deviceTexture));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(MX_GL_TEXTURE_TARGET, 0, f.internalFormat, texture->width, texture->height, 0, f.format, f.type,
                 texture->pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return 0;
}

int mxDisplayGL::SetTexture(int stage, mxTexture* texture)
{
    if (!texture) {
        glBindTexture(MX_GL_TEXTURE_TARGET, 0);
        return 0;
    }
    // Not reached for a null texture, so currentTexture keeps the last real one after an unbind.
    currentTexture = texture;
    if (texture->deviceTexture == -1)
        mxMessage(2, "Invalid texture ID %s", texture->name);
    else
        glBindTexture(MX_GL_TEXTURE_TARGET, GLuint(texture->deviceTexture));
    // The stage only selects the slot for the record; the bind above goes to whichever texture
    // unit is active. The test keeps the index inside the 16 entries.
    if (stage >= 0 && stage < 16)
        stages[stage] = texture;
    return 0;
}

void mxDisplayGL::PushClip(const mx_rect& rect)
{
    mxDisplay::PushClip(rect);
    const mx_rect& r = clipStack[clipTop];
    glEnable(GL_SCISSOR_TEST);
    // GL counts scissor rows from the bottom, the clip rectangle from the top. With height 480,
    // top 10 and bottom 110, the box starts at y = 370 and is 100 high.
    glScissor(r.left, height - r.bottom, r.right - r.left, r.bottom - r.top);
}

void mxDisplayGL::PopClip()
{
    mxDisplay::PopClip();
    const mx_rect& r = clipStack[clipTop];
    glScissor(r.left, height - r.bottom, r.right - r.left, r.bottom - r.top);
    glDisable(GL_SCISSOR_TEST);
}

int mxDisplayGL::SetViewport(float x, float y, float w, float h)
{
    glViewport(GLint(x), GLint(y), GLsizei(w), GLsizei(h));
    return 0;
}

void mxDisplayGL::SetMode2D(bool blend)
{
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (blend) {
        glEnable(GL_BLEND);
        // Ordinary transparency: source alpha 0.25 gives a quarter of the new colour and three
        // quarters of the old.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
}

// Changes only whether blending is on. The blend function stays as last set, for instance by
// SetMode2D, and depth testing and culling are not touched.
void mxDisplayGL::SetMode3D(bool opaque)
{
    if (opaque)
        glDisable(GL_BLEND);
    else
        glEnable(GL_BLEND);
}

void mxDisplayGL::GetNormalizedRect(const mx_rect& in, mx_rect* out) const
{
    // Widened to 64 bits before the shift, because a coordinate of 32768 or more would overflow 32
    // bits. A half size of 0, before the device is open, gives 0 instead of a division by zero.
    auto nx = [this](int32_t v) { return halfWidth > 0 ? int32_t((float(int64_t(v) << 16) - centerX) / halfWidth) : 0; };
    auto ny = [this](int32_t v) {
        return halfHeight > 0 ? int32_t((float(int64_t(v) << 16) - centerY) / halfHeight) : 0;
    };
    *out = {nx(in.left), ny(in.top), nx(in.right), ny(in.bottom)};
}

void mxDisplayGL::GetNormalizedTri(const mx_tri& in, mx_tri* out) const
{
    // Packs the three corners into two rectangles to reuse GetNormalizedRect. The second has room
    // for one point more than needed; its right and bottom are fillers, and their results are
    // dropped.
    mx_rect a{in.x0, in.y0, in.x1, in.y1}, b{in.x2, in.y2, 0, 0}, na, nb;
    GetNormalizedRect(a, &na);
    GetNormalizedRect(b, &nb);
    *out = {na.left, na.top, na.right, na.bottom, nb.left, nb.top};
}

// Copies only the words that differ from shadow, which holds what was last written, so dst sees
// few writes when little changes. The count treats pixels as 16 bits, two to a word: 640 by 480
// gives 153600 words.
void mxDisplayGL::CheckBLT(uint32_t* dst, const uint32_t* src, uint32_t* shadow, int w, int h)
{
    const size_t words = size_t(w) * size_t(h) / 2;
    for (size_t i = 0; i < words; ++i) {
        if (src[i] != shadow[i]) {
            dst[i] = src[i];
            shadow[i] = src[i];
        }
    }
}

void mxDisplayGL::CheckBLTClear(uint32_t* dst, uint32_t* src, uint32_t* shadow, int w, int h)
{
    const int words = w / 2;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < words; ++x) {
            size_t i = size_t(y) * size_t(words) + size_t(x);
            if (src[i] != shadow[i]) {
                dst[i] = src[i];
                shadow[i] = src[i];
            }
            // Zeroed whether or not the word was copied, so src is blank for the next picture. The
            // shadow keeps the old value, so a pixel not drawn again differs next time and is
            // cleared in dst as well.
            src[i] = 0;
        }
    }
}

// ---- GL objects ----

GLuint mxDisplayGL::GenTexture(GLenum target, int w, int h, GLint internalFormat, GLenum format, GLenum type,
                               const void* pixels, int, int, GLint filter, GLint wrap, const char*, int)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(target, name);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
    // The border colour shows only with a wrap mode that clamps to the border; with other modes it
    // has no effect.
    const GLfloat border[4] = {0, 0, 0, 0};
    glTexParameterfv(target, GL_TEXTURE_BORDER_COLOR, border);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    // With null pixels GL only allocates the storage and its contents are undefined. The texture
    // is still bound to target on return.
    glTexImage2D(target, 0, internalFormat, w, h, 0, format, type, pixels);
    return name;
}

void mxDisplayGL::DeleteTexture(int count, const GLuint* names)
{
    // A first name of -1 marks the whole array as never generated; the later names are not looked
    // at.
    if (count <= 0 || !names || names[0] == GLuint(-1))
        return;
    glDeleteTextures(count, names);
}

void mxDisplayGL::GenFramebuffers(int count, GLuint* names, const char*, int)
{
    if (count <= 0 || !names)
        return;
    glGenFramebuffers(count, names);
    // Counts names, not calls. DeleteFramebuffers subtracts its full count, so both have to be
    // called with matching numbers for the total to return to 0.
    framebufferCount += count;
}

void mxDisplayGL::DeleteFramebuffers(int count, const GLuint* names)
{
    if (count <= 0 || !names)
        return;
    glDeleteFramebuffers(count, names);
    framebufferCount -= count;
}

void mxDisplayGL::GenBuffers(int count, GLuint* names, GLenum, const char*, int)
{
    if (count <= 0 || !names)
        return;
    glGenBuffers(count, names);
    bufferCount += count;
}

// Unmaps buffers that are still mapped before deleting them. The map state can be read only
// through a binding, so each buffer is bound to target in turn, and target ends up unbound.
void mxDisplayGL::DeleteBuffers(int count, const GLuint* names, GLenum target)
{
    if (count <= 0 || !names)
        return;
    for (int i = 0; i < count; ++i) {
        // False for 0 and for a name that was generated but never bound. Such a name cannot be
        // mapped, so it goes straight to the delete below.
        if (!glIsBuffer(names[i]))
            continue;
        glBindBuffer(target, names[i]);
        GLint mapped = 0;
        glGetBufferParameteriv(target, GL_BUFFER_MAPPED, &mapped);
        if (mapped)
            glUnmapBuffer(target);
        glBindBuffer(target, 0);
    }
    glDeleteBuffers(count, names);
    bufferCount -= count;
}

// ---- shader programs ----

int mxDisplayGL::FindShader(const char* name)
{
    void* context = eglGetCurrentContext();
    for (size_t i = 0; i < shaderCache.size(); ++i)
        if (shaderCache[i].context == context && std::strcmp(shaderCache[i].name, name) == 0)
            return int(i);
    return -1;
}

int mxDisplayGL::ShaderCacheCount()
{
    mxLock hold(shaderLock);
    return int(shaderCache.size());
}

namespace {
// Reads a whole file into a zero-terminated buffer that the caller releases with free. Returns
// null if the file cannot be opened, is over 16 MiB or memory runs out. An empty file gives an
// empty string, not null.
char* readSource(const char* path)
{
    mxFile file;
    if (!file.Open(path, O_RDONLY))
        return nullptr;
    int64_t length = file.GetLength();
    if (length < 0 || length > 16 * 1024 * 1024)
        return nullptr;
    auto* source = static_cast<char*>(std::calloc(size_t(length) + 2, 1));
    if (!source)
        return nullptr;
    int64_t got = 0;
    while (got < length) {
        // A read may return less than was asked for, so the loop goes on until the length is
        // reached. On an error or early end, the text read so far is kept.
        int r = file.Read(source + got, unsigned(length - got));
        if (r <= 0)
            break;
        got += r;
    }
    source[got] = 0;
    file.Close();
    return source;
}
} // namespace

// Returns 0 on success, -1 for a bad name or unreadable source, and otherwise the GL error from
// CompileShader. A name may have at most 127 characters.
int mxDisplayGL::LoadShader(_mxShaderObj* shader, const char* name)
{
    if (!shader || !name || std::strlen(name) > 127)
        return -1;
    // Held through the compile, so two threads asking for the same new name cannot both miss the
    // cache and add it twice.
    mxLock hold(shaderLock);
    int index = FindShader(name);
    if (index >= 0) {
        shader->slot = shaderCache[size_t(index)].slot;
        shader->program = shaderCache[size_t(index)].program;
        return 0;
    }
    // Large enough: up to 1023 characters of resource path, a slash, 127 of name and 5 of
    // extension come to 1156.
    char path[2048];
    std::snprintf(path, sizeof(path), "%s/%s.vert", resourcePath, name);
    char* vertexSource = readSource(path);
    if (!vertexSource)
        return -1;
    std::snprintf(path, sizeof(path), "%s/%s.frag", resourcePath, name);
    char* fragmentSource = readSource(path);
    if (!fragmentSource) {
        std::free(vertexSource);
        return -1;
    }
    int result = CompileShader(shader, vertexSource, fragmentSource);
    std::free(vertexSource);
    std::free(fragmentSource);
    // Only working programs are cached: a failed load is tried again.
    if (result == 0) {
        ShaderEntry entry{};
        // The entry was zeroed above, so copying one byte less than the array holds leaves it
        // terminated.
        std::strncpy(entry.name, name, sizeof(entry.name) - 1);
        entry.context = eglGetCurrentContext();
        // CompileShader does not set slot, so this is the value the first caller's object carried;
        // later hits on the same name receive it.
        entry.slot = shader->slot;
        entry.program = shader->program;
        shaderCache.push_back(entry);
    }
    return result;
}

// Builds a program from two source strings, or takes a ready one from mxProgramCache. Returns 0 or
// a GL error code, and shader->program is written only on success.
int mxDisplayGL::CompileShader(_mxShaderObj* shader, const char* vertexSource, const char* fragmentSource)
{
    if (GLuint cached = mxProgramCache::Load(vertexSource, fragmentSource)) {
        shader->program = cached;
        return 0;
    }
    // Clears errors left by earlier calls, which the first check would otherwise blame on
    // glCreateShader.
    glGetError();
    glGetError();
    // Returns the GL error after reporting it. GL_NO_ERROR is 0, so the form "if (GLenum e =
    // check(...))" enters its branch only on an error.
    auto check = [](const char* message) -> GLenum {
        GLenum error = glGetError();
        if (error != GL_NO_ERROR)
            mxMessage(2, "%s", message);
        return error;
    };
    GLuint vs = glCreateShader(GL_VERTEX_SHADER);
    if (GLenum e = check("Shader Error:Create VS"))
        return int(e);
    GLuint fs = glCreateShader(GL_FRAGMENT_SHADER);
    if (GLenum e = check("Shader Error:Create FS"))
        return int(e);
    // The null length array tells GL that the source is zero-terminated, which readSource
    // guarantees.
    glShaderSource(vs, 1, &vertexSource, nullptr);
    if (GLenum e = check("Shader Error:Load VS"))
        return int(e);
    glShaderSource(fs, 1, &fragmentSource, nullptr);
    if (GLenum e = check("Shader Error:Load FS"))
        return int(e);

    // Deletes both shaders and, if given, the program. The compile failures pass 0 because no
    // program exists at that point.
    auto cleanup = [&](GLuint program) {
        if (program)
            glDeleteProgram(program);
        glDeleteShader(vs);
        glDeleteShader(fs);
    };
    GLint status = 0;
    glCompileShader(vs);
    if (GLenum e = check("Shader Error:Compile VS"))
        return int(e);
    // Printed before the status is tested, so warnings from a successful compile show up too. Bad
    // source raises no GL error; it appears only in this log and in the compile status.
    printShaderInfoLog(vs);
    glGetShaderiv(vs, GL_COMPILE_STATUS, &status);
    if (!status) {
        mxMessage(2, "Shader Error:Compile VS");
        cleanup(0);
        return int(GL_INVALID_OPERATION);
    }
    glCompileShader(fs);
    if (GLenum e = check("Shader Error:Compile FS"))
        return int(e);
    printShaderInfoLog(fs);
    glGetShaderiv(fs, GL_COMPILE_STATUS, &status);
    if (!status) {
        mxMessage(2, "Shader Error:Compile FS");
        cleanup(0);
        return int(GL_INVALID_OPERATION);
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    if (GLenum e = check("Shader Error:Attach VS"))
        return int(e);
    glAttachShader(program, fs);
    if (GLenum e = check("Shader Error:Attach FS"))
        return int(e);
    // The retrievable hint takes effect at the next link, so it has to be set before
    // glLinkProgram. Without a cache folder, both the hint and the store are skipped.
    const bool keep = !mxProgramCache::Folder().empty();
    if (keep)
        glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(program);
    if (GLenum e = check("Shader Error:glLinkProgram"))
        return int(e);
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (GLenum e = glGetError()) {
        mxMessage(2, "Shader Error:glGetProgramiv = %X", e);
        return int(e);
    }
    printProgramInfoLog(program);
    if (!status) {
        mxMessage(2, "Shader Error:glLinkProgram");
        cleanup(program);
        return int(GL_INVALID_OPERATION);
    }
    // An attached shader is only marked when deleted and stays in memory until detached. The
    // linked program keeps its own code, so both shaders can go now.
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    // Stored under the same two source texts that Load was given at the top, so an edited shader
    // does not match the old entry.
    if (keep)
        mxProgramCache::Store(program, vertexSource, fragmentSource);
    shader->program = program;
    return 0;
}

void printShaderInfoLog(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The length includes the closing zero, so 1 means an empty log.
    if (length < 2)
        return;
    std::unique_ptr<char[]> log(new char[size_t(length) + 1]);
    GLsizei written = 0;
    glGetShaderInfoLog(shader, length, &written, log.get());
    log[size_t(written)] = 0;
    mxMessage(2, "%s\n", log.get());
}

void printProgramInfoLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return;
    std::unique_ptr<char[]> log(new char[size_t(length) + 1]);
    GLsizei written = 0;
    glGetProgramInfoLog(program, length, &written, log.get());
    log[size_t(written)] = 0;
    // Drops very short logs: a length of 9, which is 8 characters and the zero, gives 10 and is
    // not printed, while a length of 10 is.
    if (length + 1 > 10)
        mxMessage(2, "%s\n", log.get());
}
