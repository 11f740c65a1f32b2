#pragma once

#include "mxCriticalSection.h"
#include "mxDisplay.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <atomic>
#include <cstdint>
#include <vector>

// Textures of the engine are plain 2D textures; shaders address them in
// texels (texture coordinates divided by textureSize), as the engine's
// geometry gives them.
constexpr GLenum MX_GL_TEXTURE_TARGET = GL_TEXTURE_2D;

// A caller's shader record: the program after a load.
struct _mxShaderObj {
    void* slot = nullptr;
    uint32_t program = 0;
};

// The OpenGL drawing device of one compositor: GL state, the shader program
// cache, texture upload and the counted creation of GL objects.
class mxDisplayGL : public mxDisplay {
public:
    mxDisplayGL();
    ~mxDisplayGL() override;

    void SetMode(int width, int height) override;
    mxFont* GetDSFont() override;
    int DeviceOpen(void* device) override;
    int DeviceClose() override;
    int ClearScreen() override;
    int BeginScene() override;
    int InitTexture(mxTexture* texture, bool linear) override;
    int UpdateTexture(mxTexture* texture) override;
    void ReleaseTexture(mxTexture* texture) override;
    int ReloadTexture(mxTexture* texture) override;
    int SetTexture(int stage, mxTexture* texture) override;
    void PushClip(const mx_rect& rect) override;
    void PopClip() override;
    int SetViewport(float x, float y, float width, float height) override;
    void ReopenDisplay() { DeviceOpen(device); }

    // GL objects; the label names the caller for diagnostics.
    GLuint GenTexture(GLenum target, int width, int height, GLint internalFormat, GLenum format, GLenum type,
                      const void* pixels, int clientStorage, int storageHint, GLint filter, GLint wrap,
                      const char* file = nullptr, int line = 0);
    void DeleteTexture(int count, const GLuint* names);
    void GenFramebuffers(int count, GLuint* names, const char* file = nullptr, int line = 0);
    void DeleteFramebuffers(int count, const GLuint* names);
    void GenBuffers(int count, GLuint* names, GLenum target, const char* file = nullptr, int line = 0);
    void DeleteBuffers(int count, const GLuint* names, GLenum target);

    // Shader programs "<resourcePath>/<name>.vert" and ".frag", compiled and
    // linked once per GL context, or read from the program cache
    // (mxSetProgramCacheFolder) when it holds them for this driver.
    int FindShader(const char* name);
    int LoadShader(_mxShaderObj* shader, const char* name);
    int CompileShader(_mxShaderObj* shader, const char* vertexSource, const char* fragmentSource);
    int ShaderCacheCount();

    int64_t TextureMemory() const { return textureMemory.load(); }
    int FramebufferCount() const { return framebufferCount.load(); }
    int BufferCount() const { return bufferCount.load(); }
    // GL state for flat drawing (no depth test or culling, optional alpha
    // blending) and for textured drawing.
    void SetMode2D(bool blend);
    void SetMode3D(bool opaque);
    // Corners in 16.16 fractions of the screen to device units around the centre.
    void GetNormalizedRect(const mx_rect& in, mx_rect* out) const;
    void GetNormalizedTri(const mx_tri& in, mx_tri* out) const;
    // Copies every 32-bit word of src that differs from shadow into dst and shadow.
    static void CheckBLT(uint32_t* dst, const uint32_t* src, uint32_t* shadow, int width, int height);
    // The same row by row, clearing src as it goes.
    static void CheckBLTClear(uint32_t* dst, uint32_t* src, uint32_t* shadow, int width, int height);
    static double DegreesToRadians(double degrees) { return degrees * 0.017453292519444445; }
    float Rotation() const { return rotation; }
    void SetRotateZ(float angle) { rotation = angle; }

private:
    struct ShaderEntry {
        char name[128];
        void* context;
        void* slot;
        uint32_t program;
    };

    std::vector<ShaderEntry> shaderCache;
    mxCriticalSection* shaderLock;
    std::atomic<int64_t> textureMemory{0};
    std::atomic<int> framebufferCount{0};
    std::atomic<int> bufferCount{0};
    float rotation = 0;
    mxTexture* currentTexture = nullptr;
};

// The most recently constructed device; GL objects are counted on it.
extern mxDisplayGL* g_Display;

void printShaderInfoLog(GLuint shader);
void printProgramInfoLog(GLuint program);
