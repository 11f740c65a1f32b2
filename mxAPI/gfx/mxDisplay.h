/*
 * Declares the base display that a device backend derives from. The virtual members are the points
 * a backend replaces, and mxDisplayGL does so for textures, clipping and mode changes, often
 * calling the base version first and then passing the result to the device. The non-virtual
 * members work on protected state that base and backend share: size, clip stack, caches,
 * transforms and the current vertex stream. For indexed drawing, the stream, the indices and the
 * transforms have to be set first; DrawIndexedPrimitive then processes the vertices, clips the
 * triangles and passes the visible ones to nDrawTTri, which a backend can override.
 */
#pragma once

#include "mxGeometry.h"

#include <cstdint>
#include <vector>

// Forward declarations are enough here, because the header holds and passes these types only by
// pointer and no inline body looks inside them.
class mxARKMan;
class mxFont;
class mxTexture;

// Base of the engine's display devices: size and depth, the resource path
// with its archive manager, the texture and font caches, the clip stack, the
// colour conversions and the 3D math of the software interface.
class mxDisplay {
public:
    // The top bit is set, so the value turns negative when it is converted to a 32-bit int.
    // Compare it with LastLoadResult(), which stays unsigned.
    static constexpr uint32_t ResultNotFound = 0x80000005;
    // Number of entries in clipStack, so clipTop has to stay within 0 to 15.
    static constexpr int ClipDepth = 16;

    mxDisplay();
    // A backend's destructor runs before this one. Once this one runs, virtual calls reach the
    // base versions, so device resources have to be released in the derived destructor, as
    // mxDisplayGL does.
    virtual ~mxDisplay();
    // Copying is off because the caches hold raw pointers. A copy would list the same fonts and
    // textures, and both objects would then try to release them.
    mxDisplay(const mxDisplay&) = delete;
    mxDisplay& operator=(const mxDisplay&) = delete;

    virtual int Open(int flags, int width, int height, int bitsPerPixel, void* device);
    // Gives back the device's part of the texture, not the object itself; mxDisplayGL's destructor
    // deletes the object in a separate step afterwards.
    virtual void ReleaseTexture(mxTexture* texture);
    // An override should call this version as well, as the GL one does before it sets its own
    // viewport.
    virtual void SetMode(int width, int height);
    virtual mxFont* GetDSFont();
    // The GL override derives the pitch, half sizes and centre from width, height and
    // bitsPerPixel, so these have to be set before the call.
    virtual int DeviceOpen(void* device);
    virtual int DeviceClose();
    virtual int ClearScreen();
    virtual int BeginScene();
    virtual int EndScene();
    virtual int RenderScene();
    // Device drawing members; in the base they do nothing and return 0.
    virtual int FillRect(const mx_rect& rect, uint32_t colour);
    virtual int FillRectHatch(const mx_rect& rect, uint32_t colour);
    virtual int DrawRect(const mx_rect& rect, uint32_t colour);
    virtual int nDrawRect(const mx_rect& rect, uint32_t colour);
    virtual int nDrawTri(const mx_tri& tri, uint32_t colour);
    virtual int TextureBlt(mxTexture* texture, const mx_rect& dst, const mx_rect& src);
    virtual int LockTexture(mxTexture* texture, void** bits, int* pitch);
    virtual int UnlockTexture(mxTexture* texture);
    virtual int CreateTexture(int width, int height, int pixelFormat, mxTexture** out);
    virtual int ProjectPoint(mx_point* out, const mx_vector& v);
    virtual int ToScreen(mx_point* out, const mx_vector4& v);
    virtual int DrawPrimitive(int type, int first, int count);
    virtual int Set2DMode(bool on);
    virtual void NormalLightMatrix(mx_matrix* out, const mx_matrix& m);
    virtual void LightColorMatrix(mx_matrix* out, const mx_matrix& m);
    virtual void NormalColorVector(mx_vector4* out, const mx_vector4& v);
    // List drawing: the records are ignored and nothing is drawn.
    int DrawTriList(const mx_ctri*, int) { return 0; }
    int DrawQuadList(const mx_quad*, int) { return 0; }
    int DrawTTriList(const mx_ttri*, int, mxTexture*) { return 0; }
    int DrawTQuadList(const mx_tquad*, int, mxTexture*) { return 0; }
    int DrawLineStrip(const mx_line_strip&, const mx_pvertex*, uint32_t) { return 0; }
    // The GL override takes over the pixel data: it frees texture->pixels and sets it to null,
    // whether or not the upload worked.
    virtual int InitTexture(mxTexture* texture, bool linear);
    virtual int UpdateTexture(mxTexture* texture);
    virtual int ReloadTexture(mxTexture* texture);
    virtual int SetTexture(int stage, mxTexture* texture);
    // The GL override calls this first and then reads clipStack[clipTop], so on return the top
    // entry has to be the rectangle that is to apply.
    virtual void PushClip(const mx_rect& rect);
    virtual void PopClip();
    virtual int SetViewport(float x, float y, float width, float height);

    // Texture cache.
    mxTexture* GetTexture(const char* name, const char* folder, const char* archive, int pixelFormat, bool, bool,
                          bool linear);
    void RemoveTexture(mxTexture* texture);
    int TextureCount() const { return int(textures.size()); }
    uint32_t LastLoadResult() const { return lastLoadResult; }

    // Font cache.
    mxFont* GetFont(const char* name, const char* folder, const char* archive);
    void RemoveFont(mxFont* font);
    // A second name for RemoveFont, with no behaviour of its own.
    void ReleaseFont(mxFont* font) { RemoveFont(font); }
    mxFont* GetDefaultFont();
    int FontCount() const { return int(fonts.size()); }

    // Text layer. nDrawText and the wrap variants take pixels; DrawText and
    // GetExtents take 16.16 fractions of the display.
    void nDrawText(mxFont* font, int x, int y, const char* text, uint32_t colour);
    void nDrawText(mxFont* font, int x, int y, const char* text, int length, uint32_t colour, int flags,
                   uint32_t shadowColour, int flag, bool shadow, bool hidden, int, mx_rect* rect, bool wrap,
                   bool centre, float scale);
    void DrawText(mxFont* font, int x, int y, const char* text, int length, uint32_t colour, int flags,
                  uint32_t shadowColour, int flag, bool shadow, bool hidden, int, mx_rect* rect, bool wrap,
                  bool centre, float scale);
    int GetExtents(mxFont* font, const char* text, int* width, int* height);
    int nGetExtents(mxFont* font, const char* text, int* width, int* height, bool wrap);
    void DrawTextLandscapeWrap(mxFont* font, int x, int y, const char* text, int length, uint32_t colour, int flags,
                               int flag, const mx_rect& rect, bool centre, int, float scale);
    void DrawTextPortraitWrap(mxFont* font, int x, int y, const char* text, int length, uint32_t colour, int flags,
                              int flag, const mx_rect& rect, bool centre, int);

    // Colours by display depth.
    uint32_t GetNativeColor(uint32_t c) const;
    uint32_t GetDIColor(uint32_t v) const;
    uint16_t RGB565(int r, int g, int b) const;
    static uint32_t RGBA(uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4);
    static uint32_t ARGB(uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4);

    // Clip stack.
    const mx_rect& GetScreenClipRect() const { return clipStack[clipTop]; }
    // An index, not a count: 0 already names a valid entry, the one GetScreenClipRect returns
    // before any push.
    int ClipTop() const { return clipTop; }
    void GetNativeRect(mx_rect* dst, const mx_rect& src, bool inclusive) const;

    // Matrices and vectors.
    static void ApplyMatrix(mx_vector4* out, const mx_matrix& m, const mx_vector4& v);
    static void MulMatrix(mx_matrix* out, const mx_matrix& a, const mx_matrix& b);
    static void UnitMatrix(mx_matrix* m);
    static void TransposeMatrix(mx_matrix* out, const mx_matrix& m);
    static void OuterProduct(mx_vector4* out, const mx_vector4& a, const mx_vector4& b);
    static float InnerProduct(const mx_vector4& a, const mx_vector4& b);
    static void Normalize(mx_vector4* out, const mx_vector4& v);
    static void AddVector(mx_vector4* out, const mx_vector4& a, const mx_vector4& b);
    static void SubVector(mx_vector4* out, const mx_vector4& a, const mx_vector4& b);
    static void MulVector(mx_vector4* out, const mx_vector4& a, const mx_vector4& b);
    static void ScaleVector(mx_vector4* out, const mx_vector4& v, float s);
    static void ClampVector(mx_vector4* out, const mx_vector4& v, float lo, float hi);
    static void TransMatrix(mx_matrix* out, const mx_matrix& m, const mx_vector4& v);
    static void InversMatrix(mx_matrix* out, const mx_matrix& m);
    static void RotMatrixZ(mx_matrix* out, const mx_matrix& m, float a);
    static void RotMatrixX(mx_matrix* out, const mx_matrix& m, float a);
    static void RotMatrixY(mx_matrix* out, const mx_matrix& m, float a);
    static void RotTransPers(mx_vector4* out, const mx_matrix& m, const mx_vector4& v);
    static void CameraMatrix(mx_matrix* out, const mx_vector4& position, const mx_vector4& direction,
                             const mx_vector4& up);
    static void LookAt(mx_matrix* out, const mx_vector4& eye, const mx_vector4& target, const mx_vector4& up);
    // This overload is const: it writes to the caller's matrix and cannot change the display's own
    // transforms or fieldOfView. The two without a matrix argument are not const.
    void SetFOV(mx_matrix* m, float angle, float aspect, float nearZ, float farZ, int* out) const;
    void SetFOV(float angle, int* out);
    void SetFOV(float angle, float aspect, float nearZ, float farZ);
    void RecalcFOV();
    static void RotMatrix(mx_matrix* m, mx_matrix* n, const mx_vector4& angles);
    static void RotCameraMatrix(mx_matrix* out, const mx_vector4& position, const mx_vector4& direction,
                                const mx_vector4& up, const mx_vector4& angles);
    static void ViewScreenMatrix(mx_matrix* m, float f1, float f2, float f3, float f4, float f5, float f6, float f7,
                                 float f8, float f9);
    static void SetIdentity(mx_matrix* m) { UnitMatrix(m); }
    static void CopyMatrix(mx_matrix* out, const mx_matrix& m) { *out = m; }
    static void CopyVector(mx_vector4* out, const mx_vector4& v) { *out = v; }
    // The array is taken by reference, so the compiler rejects anything but exactly 15 floats.
    static void MakeTri(mx_vector* positions, float* texCoords, const float (&f)[15]);
    // 36 vertices, two triangles for each face, of the box x in +-width/2,
    // y in +-height/2, z from 0 to depth; a u, v pair for each vertex.
    static void MakeBox(mx_vector (&positions)[36], float (&texCoords)[72], float width, float height, float depth);
    // A plain copy: the rectangle keeps its orientation, and dst may be the same object as src.
    static void nReorientRect(mx_rect* dst, const mx_rect& src) { *dst = src; }
    static int Log2(int n);

    // Vertex buffers and the vertex stream.
    int CreateVertexBuffer(uint32_t capacity, int, uint32_t format, int, mx_vertex_buffer** out);
    uint32_t ReallocVertexBuffer(mx_vertex_buffer* buffer, uint32_t capacity);
    int LockVertexBuffer(mx_vertex_buffer* buffer, int, mx_pvertex** out);
    int BindVertexBuffer(mx_vertex_buffer* buffer, const mx_vertex* vertices);
    void FlushVertexBuffers();
    mx_pvertex* FindVertexBuffer(const mx_vertex* vertices, mx_vertex_buffer** out);
    int ProcessVertices(const mx_vertex* vertices, int count, const mx_matrix& m);
    int SetVertexShader(uint32_t format);
    int SetStreamSource(int stream, const mx_vertex* vertices, int stride);
    int SetIndices(const uint32_t* indices, int count);
    int SetMaterial(const void* material);
    // Processes the stream's vertices and hands each visible (clipped)
    // triangle of the index list to nDrawTTri.
    int DrawIndexedPrimitive(int type, int first, int count, int start, int triangles);
    virtual int nDrawTTri(const mx_pvertex* a, const mx_pvertex* b, const mx_pvertex* c, mxTexture* texture);
    int TrianglesSubmitted() const { return trianglesSubmitted; }
    // Sutherland-Hodgman clipping of a polygon of n vertices; new vertices go
    // into the storage after the inputs (room for n + 16). Returns the count
    // of the clipped polygon, whose vertices list points to.
    int Clip(mx_pvertex** list, mx_pvertex* vertices, int n);
    int ClipUV(mx_pvertex** list, mx_pvertex* vertices, int n);
    int ClipUVW(mx_pvertex** list, mx_pvertex* vertices, int n);

    // Transforms and vertex processing.
    void SetTransform(int index, const mx_matrix& m);
    void CombineMatrices();
    // The index is not checked; 0 to 4 are the valid values, as transforms has five entries.
    const mx_matrix& Transform(int index) const { return transforms[index]; }
    // Unlike the overload with three arguments, this one is given the storage for the results by
    // the caller.
    int ProcessVertices(mx_pvertex* storage, const mx_vertex* vertices, int count, const mx_matrix& m);
    uint32_t cliptestx(const mx_pvertex& v) const;
    uint32_t cliptesty(const mx_pvertex& v) const;
    uint32_t cliptestz(const mx_pvertex& v) const;
    uint32_t cliptest(const mx_pvertex& v) const;
    // The two w tests are static, so their answer can depend only on the vertex and not on
    // clipXMin and its neighbours, which the four tests above can reach.
    static uint32_t wcliptestx(const mx_pvertex& v);
    static uint32_t wcliptesty(const mx_pvertex& v);

    float GetUIScale() const { return uiScale; }
    int Width() const { return width; }
    int Height() const { return height; }
    int Depth() const { return bitsPerPixel; }
    float HalfWidth() const { return halfWidth; }
    float HalfHeight() const { return halfHeight; }
    float CenterX() const { return centerX; }
    float CenterY() const { return centerY; }
    mxARKMan* ArchiveManager() const { return archiveManager; }

    // Folder without a closing slash: mxDisplayGL::LoadShader puts "/" between this and the shader
    // name. It has to stay zero-terminated within the 1024 bytes, because it is read as a C
    // string.
    char resourcePath[1024];

private:
    int clipPolygon(mx_pvertex** list, mx_pvertex* vertices, int n, bool clipSpace, bool uv, bool colour);

protected:
    uint32_t lastLoadResult = 0;
    // Fonts carry a reference count. The GL destructor deletes those at 0 and leaves the others to
    // whoever still holds them.
    std::vector<mxFont*> fonts;
    // Owning list: the GL destructor releases and then deletes each texture in it, so a texture
    // deleted elsewhere has to be taken out first.
    std::vector<mxTexture*> textures;
    int flags = 0;
    void* device = nullptr;
    int width = 0, height = 0, bitsPerPixel = 0;
    // In the GL device these come from integer division, so an odd size rounds down: a width of
    // 1023 gives 511.0, not 511.5.
    float halfWidth = 0, halfHeight = 0, centerX = 0, centerY = 0;
    // Bytes in one row of the surface. At 32 bits and a width of 640, the GL DeviceOpen computes
    // 32 / 8 * 640 = 2560.
    int surfacePitch = 0;
    mxARKMan* archiveManager = nullptr;
    float fieldOfView = 0;
    // The default volume runs from -1 to 1 in x and y but from 0 to 1 in z, so the near limit is 0
    // and not -1.
    float clipXMin = -1, clipXMax = 1, clipYMin = -1, clipYMax = 1, clipZMin = 0, clipZMax = 1;
    float uiScale = 1.0f;
    mx_matrix transforms[5] = {};
    bool combined = false;
    // Last texture set for each stage, as borrowed pointers; the textures list is what owns the
    // objects.
    mxTexture* stages[16] = {};
    std::vector<mx_vertex_buffer*> vertexBuffers;
    mx_pvertex scratch = {};
    const mx_pvertex* lastProcessed = nullptr;
    uint32_t vertexFormat = 0;
    // Only a pointer to the vertices, as indexArray is to the indices, so the arrays have to stay
    // alive and in place while draws use them.
    const mx_vertex* streamVertices = nullptr;
    int streamNumber = 0, streamStride = 48;
    const uint32_t* indexArray = nullptr;
    // An index size of 4 bytes matches the uint32_t entries of indexArray.
    int indexCount = 0, indexSize = 4, streamProcessed = 0;
    unsigned char material[332] = {};
    int trianglesSubmitted = 0;
    // Starts at 0, so clipStack[0], zeroed below, is the current entry from construction on.
    int clipTop = 0;
    mx_rect clipStack[ClipDepth] = {};
    mx_rect clipFixed = {};
};
