/*
 * Tests the OpenGL layer on a real context: sharing and releasing contexts, loading shaders by
 * name, the program cache on disk, and the counting of GL objects and texture memory. The fixtures
 * build on each other: GLTest makes a context current, ShaderTest opens a display whose resource
 * path is a temporary folder, and ProgramCacheTest adds a cache folder. Loading by name looks in a
 * per-context list first, then goes through the compile step, which may take a stored binary
 * instead. Work in a cloned context runs on its own thread, since the root context stays current
 * on the test's thread.
 */
#include "mxDisplayGL.h"
#include "mxGLContext.h"
#include "mxAPI.h"
#include "mxGLTestSupport.h"
#include "mxProgramCache.h"
#include "mxTempDir.h"
#include "mxTestSupport.h"
#include "mxTexture.h"

#include <gtest/gtest.h>

#include <EGL/egl.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

namespace {
const char* VertexShader = "#version 330 core\nlayout(location=0) in vec3 p;\nvoid main(){gl_Position=vec4(p,1.0);}\n";
const char* FragmentShader = "#version 330 core\nout vec4 c;\nvoid main(){c=vec4(1.0);}\n";

// Writes the two files that LoadShader looks for under one name. Passing another fragment source
// lets a test plant a broken shader and later overwrite it with a good one.
void writeShaderPair(const TempDir& dir, const std::string& name, const char* frag = FragmentShader)
{
    dir.write(name + ".vert", VertexShader);
    dir.write(name + ".frag", frag);
}
} // namespace

// A core profile cannot draw without a vertex array object, so the context has to come with one
// already bound. The values start at 0 so that a query that writes nothing fails the checks.
TEST_F(GLTest, ContextIsOpenGLCoreWithAVertexArrayBound)
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    GLint major = 0, profile = 0, vao = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    EXPECT_GE(major, 3) << version;
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
    EXPECT_NE(vao, 0);
    EXPECT_TRUE(mxGLIsContextCurrent(root));
    EXPECT_EQ(mxGLGetCurContext(), root);
}

TEST_F(GLTest, TextureMadeInACloneIsVisibleInTheParent)
{
    mxGLContextObj clone = CloneContext(root);
    ASSERT_NE(clone, nullptr);
    GLuint name = 0;
    const uint32_t pixels[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF};
    // The clone works on its own thread, as engine threads do.
    std::thread worker([&] {
        ASSERT_EQ(mxGLSetCurrentContext(clone), 0);
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        // Completes the upload before another context uses the texture; commands in separate
        // contexts have no order between them otherwise.
        glFinish();
        // A context can be current on one thread only, so the worker lets go of the clone before
        // the test's thread destroys it.
        mxGLSetCurrentContext(nullptr);
    });
    worker.join();
    ASSERT_NE(name, 0u);
    EXPECT_TRUE(glIsTexture(name));
    uint32_t back[4] = {};
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, back);
    EXPECT_EQ(back[0], pixels[0]);
    EXPECT_EQ(back[3], pixels[3]);
    glDeleteTextures(1, &name);
    mxGLDestroyContext(clone);
}

TEST_F(GLTest, ReleasingTheCurrentContextLeavesNone)
{
    EXPECT_EQ(mxGLSetCurrentContext(nullptr), 0);
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
    EXPECT_EQ(mxGLGetCurContext(), nullptr);
    // Releasing again when nothing is current counts as success, so teardown may do it after a
    // test already has.
    EXPECT_EQ(mxGLSetCurrentContext(nullptr), 0);
}

// The wrapped handle borrows the clone's EGL context. Destroying the handle must leave that
// context usable, which making the clone current proves. Destroying the clone while it is current
// must also leave the thread with no context.
TEST_F(GLTest, AppContextIsWrappedNotOwned)
{
    mxGLContextObj clone = CloneContext(root);
    mxGLContextObj wrapped = mxGLWrapContext(mxGLGetEGLDisplay(clone), mxGLGetEGLContext(clone));
    ASSERT_NE(wrapped, nullptr);
    mxGLContextObj grandchild = CloneContext(wrapped);
    ASSERT_NE(grandchild, nullptr);
    mxGLDestroyContext(wrapped); // forgets the handle only
    ASSERT_EQ(mxGLSetCurrentContext(clone), 0);
    mxGLDestroyContext(grandchild);
    mxGLDestroyContext(clone);
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
}

// Points the display at an empty temporary folder, so the only shader files found by name are
// those a test writes. The context is made current first because Open works on the GL device.
class ShaderTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        std::snprintf(display.resourcePath, sizeof(display.resourcePath), "%s", dir.path.c_str());
        display.Open(0, 64, 64, 32, nullptr);
    }
    TempDir dir;
    mxDisplayGL display;
};

// Names are told apart by case and by context: pixCopy and pixcopy make two entries, and pixCopy
// in a clone makes the third. Loading pixCopy twice in one context gives the same program and no
// new entry.
TEST_F(ShaderTest, OneNameCompilesOncePerContext)
{
    writeShaderPair(dir, "pixCopy");
    writeShaderPair(dir, "pixcopy");
    _mxShaderObj first, second;
    ASSERT_EQ(display.LoadShader(&first, "pixCopy"), 0);
    EXPECT_NE(first.program, 0u);
    std::remove(dir.file("pixCopy.vert").c_str()); // a cache hit reads no file
    ASSERT_EQ(display.LoadShader(&second, "pixCopy"), 0);
    EXPECT_EQ(second.program, first.program);
    EXPECT_EQ(display.ShaderCacheCount(), 1);

    _mxShaderObj lower;
    ASSERT_EQ(display.LoadShader(&lower, "pixcopy"), 0);
    EXPECT_EQ(display.ShaderCacheCount(), 2);

    mxGLContextObj clone = CloneContext(root);
    // The vertex file was removed above, and the clone's first load misses its list and has to
    // read both files again.
    writeShaderPair(dir, "pixCopy");
    std::thread worker([&] {
        mxGLSetCurrentContext(clone);
        _mxShaderObj other;
        EXPECT_EQ(display.LoadShader(&other, "pixCopy"), 0);
        EXPECT_NE(other.program, 0u);
        mxGLSetCurrentContext(nullptr);
    });
    worker.join();
    EXPECT_EQ(display.ShaderCacheCount(), 3);
    mxGLDestroyContext(clone);
}

// A pair with one file missing fails like a pair with none, and neither leaves an entry in the
// list.
TEST_F(ShaderTest, MissingFilesFailAndLeaveTheLockFree)
{
    writeShaderPair(dir, "good");
    dir.write("halfpair.vert", VertexShader);
    _mxShaderObj shader;
    EXPECT_EQ(display.LoadShader(&shader, "absent"), -1);
    EXPECT_EQ(display.LoadShader(&shader, "halfpair"), -1);
    EXPECT_EQ(display.ShaderCacheCount(), 0);

    mxGLContextObj clone = CloneContext(root);
    // Starts at a value that is neither success nor the -1 of a missing file, so the check proves
    // the load ran.
    std::atomic<int> result{-100};
    // Loads from another thread, which would hang if one of the failed loads had kept the shader
    // lock.
    std::thread worker([&] {
        mxGLSetCurrentContext(clone);
        _mxShaderObj other;
        result = display.LoadShader(&other, "good");
        mxGLSetCurrentContext(nullptr);
    });
    auto start = std::chrono::steady_clock::now();
    worker.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    mxGLDestroyContext(clone);
}

TEST_F(ShaderTest, CompileErrorIsReportedAndNotCached)
{
    MessageCapture log;
    writeShaderPair(dir, "broken", "#version 330 core\nout vec4 c;\nvoid main(){c=vec4(1.0) oops;}\n");
    _mxShaderObj shader;
    EXPECT_NE(display.LoadShader(&shader, "broken"), 0);
    EXPECT_EQ(shader.program, 0u);
    EXPECT_EQ(display.ShaderCacheCount(), 0);
    EXPECT_TRUE(log.contains("Shader Error:Compile FS"));
    // The failure was not remembered, so the corrected file under the same name compiles on the
    // next load.
    writeShaderPair(dir, "broken");
    EXPECT_EQ(display.LoadShader(&shader, "broken"), 0);
    EXPECT_NE(shader.program, 0u);
}

namespace {
// Red grows with x and green with y, so the first and last pixels differ: with blue at 0.25 they
// are about 2,2,64 and 253,253,64. A blank or flat picture could not pass the comparison.
const char* GradientShader = "#version 330 core\nout vec4 c;\nuniform float blue;\n"
                             "void main(){c=vec4(gl_FragCoord.x/64.0,gl_FragCoord.y/64.0,blue,1.0);}\n";
// Swaps the axes and inverts blue, 0.75 instead of 0.25, so a frame from the old program cannot
// match it.
const char* OtherGradientShader = "#version 330 core\nout vec4 c;\nuniform float blue;\n"
                                  "void main(){c=vec4(gl_FragCoord.y/64.0,gl_FragCoord.x/64.0,1.0-blue,1.0);}\n";

// The picture a program draws over a 64 x 64 target, read back.
std::vector<uint32_t> drawWith(GLuint program)
{
    GLuint texture = 0, framebuffer = 0, vao = 0, vbo = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // Four corners in strip order cover the whole clip space, so every one of the 64 x 64 pixels
    // is written and the uninitialised texture never shows.
    const float quad[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glViewport(0, 0, 64, 64);
    // State left on by earlier work could hide or change pixels, and then two equal programs would
    // give different pictures.
    for (GLenum state : {GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST, GL_SCISSOR_TEST, GL_STENCIL_TEST})
        glDisable(state);
    glUseProgram(program);
    // A uniform is set on the program in use, so this has to follow glUseProgram. A cached program
    // must also still find the uniform by name.
    glUniform1f(glGetUniformLocation(program, "blue"), 0.25f);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    std::vector<uint32_t> pixels(64 * 64);
    glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    return pixels;
}

// A program cache folder of its own for each test; none afterwards.
class ProgramCacheTest : public ShaderTest {
protected:
    void SetUp() override
    {
        ShaderTest::SetUp();
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        // A driver with no binary formats cannot fill the cache, so the tests are skipped.
        // TearDown still runs after a skip in SetUp and clears the folder setting.
        if (formats <= 0)
            GTEST_SKIP() << "the driver keeps no program binaries (Mesa's shader cache is off)";
        mxSetProgramCacheFolder(cache.path.c_str());
    }
    void TearDown() override
    {
        // The setting is global and the folder goes away with this fixture, so it is cleared
        // before later tests compile anything.
        mxSetProgramCacheFolder(nullptr);
        ShaderTest::TearDown();
    }
    // What a load that misses the per-context list does: from the cache, or compiled.
    GLuint load(const char* fragment)
    {
        _mxShaderObj shader;
        // ASSERT cannot be used in a function that returns a value, so a failed compile is only
        // recorded here and the program goes to the caller as it is.
        EXPECT_EQ(display.CompileShader(&shader, VertexShader, fragment), 0);
        return shader.program;
    }
    TempDir cache;
};

TEST_F(ProgramCacheTest, AProgramFromTheCacheDrawsTheSameFrameAsACompiledOne)
{
    // The counter is global and runs on across tests, so only its change is compared: +0 for a
    // compile, +1 for a program taken from the cache.
    const int before = mxProgramCache::LoadedCount();
    const GLuint compiled = load(GradientShader);
    ASSERT_NE(compiled, 0u);
    EXPECT_EQ(mxProgramCache::LoadedCount(), before);
    const std::string entry = mxProgramCache::EntryPath(VertexShader, GradientShader);
    ASSERT_TRUE(std::filesystem::exists(entry));
    const std::vector<uint32_t> fresh = drawWith(compiled);

    const GLuint cached = load(GradientShader);
    ASSERT_NE(cached, 0u);
    EXPECT_EQ(mxProgramCache::LoadedCount(), before + 1);
    EXPECT_EQ(drawWith(cached), fresh);
    EXPECT_NE(fresh.front(), fresh.back());

    // Changed sources are compiled, never served the old program.
    const GLuint changed = load(OtherGradientShader);
    EXPECT_EQ(mxProgramCache::LoadedCount(), before + 1);
    EXPECT_NE(drawWith(changed), fresh);
    for (GLuint p : {compiled, cached, changed})
        glDeleteProgram(p);
}

// Each case damages a good entry in its own way and loads twice. The first load must compile,
// leaving the counter as it was, and rewrite the entry; the second must take it from the cache,
// adding one. Both programs have to draw the reference picture, so a bad entry costs time but
// never changes the output.
TEST_F(ProgramCacheTest, ABadEntryIsCompiledAgainAndReplaced)
{
    MessageCapture log;
    const GLuint reference = load(GradientShader);
    const std::vector<uint32_t> expected = drawWith(reference);
    glDeleteProgram(reference);
    const std::string entry = mxProgramCache::EntryPath(VertexShader, GradientShader);
    std::vector<char> good;
    {
        std::ifstream in(entry, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The offsets used below, up to byte 56, have to lie inside the file.
    ASSERT_GT(good.size(), 64u);
    // The driver's binary starts after the header and the driver's name.
    const size_t binaryStart = 56 + size_t(*reinterpret_cast<const uint32_t*>(good.data() + 48));
    const struct {
        const char* what;
        std::function<void(std::vector<char>&)> damage;
    } cases[] = {
        {"empty", [](std::vector<char>& b) { b.clear(); }},
        {"cut short", [](std::vector<char>& b) { b.resize(b.size() / 2); }},
        {"another magic", [](std::vector<char>& b) { b[0] = 'X'; }},
        {"a flipped byte in the binary", [&](std::vector<char>& b) { b[binaryStart + 40] ^= 0x5A; }},
        {"another driver", [](std::vector<char>& b) { b[56] ^= 0x20; }},
        // Damage that passes our own check reaches the driver, which refuses it.
        {"a binary the driver refuses",
         [&](std::vector<char>& b) {
             // Fills the binary with a pattern and recomputes the checksum over the same bytes as
             // the cache does, storing it at byte 16. Without the matching checksum the entry
             // would be rejected earlier and the driver's refusal would stay untested.
             for (size_t i = binaryStart; i < b.size(); ++i)
                 b[i] = char(i * 7);
             uint64_t h = 1469598103934665603ull;
             for (size_t i = binaryStart; i < b.size(); ++i) {
                 h ^= static_cast<unsigned char>(b[i]);
                 h *= 1099511628211ull;
             }
             std::memcpy(b.data() + 16, &h, sizeof(h));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy of the good entry, so damage does not add up.
        std::vector<char> bad = good;
        c.damage(bad);
        {
            std::ofstream out(entry, std::ios::binary | std::ios::trunc);
            out.write(bad.data(), std::streamsize(bad.size()));
        }
        const int before = mxProgramCache::LoadedCount();
        const GLuint program = load(GradientShader);
        ASSERT_NE(program, 0u);
        EXPECT_EQ(mxProgramCache::LoadedCount(), before);
        EXPECT_EQ(drawWith(program), expected);
        glDeleteProgram(program);
        // The entry was written again and serves the next start.
        const GLuint again = load(GradientShader);
        EXPECT_EQ(mxProgramCache::LoadedCount(), before + 1);
        EXPECT_EQ(drawWith(again), expected);
        glDeleteProgram(again);
    }
    EXPECT_TRUE(log.contains("is damaged, compiling instead"));
    EXPECT_TRUE(log.contains("was refused by the driver, compiling instead"));
}

TEST_F(ShaderTest, ObjectCountersAndTextureMemory)
{
    MessageCapture log;
    GLuint fbos[3];
    // Compared with the starting count, since the open display may own framebuffers already.
    int before = display.FramebufferCount();
    display.GenFramebuffers(3, fbos);
    EXPECT_EQ(display.FramebufferCount(), before + 3);
    display.DeleteFramebuffers(3, fbos);
    EXPECT_EQ(display.FramebufferCount(), before);
    GLuint buffers[2];
    display.GenBuffers(2, buffers, GL_PIXEL_UNPACK_BUFFER);
    EXPECT_EQ(display.BufferCount(), 2);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffers[0]);
    glBufferData(GL_PIXEL_UNPACK_BUFFER, 64, nullptr, GL_STREAM_DRAW);
    // The buffer is left mapped on purpose, so that DeleteBuffers meets a mapped buffer and must
    // still raise no GL error.
    glMapBufferRange(GL_PIXEL_UNPACK_BUFFER, 0, 64, GL_MAP_WRITE_BIT);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    display.DeleteBuffers(2, buffers, GL_PIXEL_UNPACK_BUFFER);
    EXPECT_EQ(display.BufferCount(), 0);
    // The value -1 marks a texture that was never made; deleting it must have no effect.
    GLuint none = GLuint(-1);
    display.DeleteTexture(1, &none);
    GLuint t = display.GenTexture(GL_TEXTURE_2D, 4, 4, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, nullptr, 0, 0,
                                  GL_LINEAR, GL_CLAMP_TO_EDGE);
    EXPECT_TRUE(glIsTexture(t));
    // Textures made directly with GenTexture do not enter the memory count; those set up from an
    // mxTexture do.
    EXPECT_EQ(display.TextureMemory(), 0);
    display.DeleteTexture(1, &t);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    mxTexture atlas;
    atlas.Wrap(std::calloc(256 * 256, 2), 256, 256, 11);
    display.InitTexture(&atlas, true);
    // 256 x 256 texels of 2 bytes are 131072 bytes. The upload also takes over the pixel memory
    // and clears the pointer, so the test does not free it.
    EXPECT_EQ(display.TextureMemory(), 131072);
    EXPECT_GT(atlas.deviceTexture, 0);
    EXPECT_EQ(atlas.pixels, nullptr);
    display.ReleaseTexture(&atlas);
    EXPECT_EQ(display.TextureMemory(), 0);
    EXPECT_EQ(atlas.deviceTexture, -1);
    // The first release set the texture to -1, so a second one must do nothing. Subtracting again
    // would make the count negative.
    display.ReleaseTexture(&atlas);
    EXPECT_EQ(display.TextureMemory(), 0);

    mxTexture odd;
    // A format that cannot be loaded is reported, and its pixel memory is still given up, with the
    // size left at 0.
    odd.Wrap(std::calloc(16, 4), 4, 4, 12);
    display.InitTexture(&odd, false);
    EXPECT_EQ(odd.byteSize, 0);
    EXPECT_EQ(odd.pixels, nullptr);
    EXPECT_TRUE(log.contains("Error Loading texture"));
    display.ReleaseTexture(&odd);

    // An RGB texture whose rows are not 4-byte aligned uploads exactly.
    mxTexture rgb;
    // Each row is 9 bytes. With GL's default alignment of 4 the upload would step 12 bytes per
    // row, and byte 9, the start of the second row, would no longer be 9 x 9 = 81.
    auto* data = static_cast<unsigned char*>(std::malloc(3 * 3 * 3));
    for (int i = 0; i < 27; ++i)
        data[i] = static_cast<unsigned char>(i * 9);
    rgb.Wrap(data, 3, 3, 5);
    display.InitTexture(&rgb, false);
    unsigned char back[27] = {};
    glBindTexture(GL_TEXTURE_2D, GLuint(rgb.deviceTexture));
    // With the default alignment the read would pad the rows and write 33 bytes into the 27-byte
    // array.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, back);
    EXPECT_EQ(back[26], 26 * 9);
    EXPECT_EQ(back[9], 81);
    display.SetTexture(0, nullptr);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    display.ReleaseTexture(&rgb);
}

TEST_F(ShaderTest, NewestDeviceIsTheGlobalOne)
{
    EXPECT_EQ(g_Display, &display);
    {
        mxDisplayGL second;
        EXPECT_EQ(g_Display, &second);
    }
    // The global pointer is cleared when the newest display goes; it does not fall back to the
    // older one, though that still exists.
    EXPECT_EQ(g_Display, nullptr);
}

} // namespace
