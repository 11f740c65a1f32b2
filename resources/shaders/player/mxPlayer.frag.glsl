// Converts one decoded frame to premultiplied RGBA. The definitions select
// the source: PLANAR (Y, Cb, Cr and optional ALPHA planes, 8 or BITS10), or
// PACKED_RGB with ORDER (0 BGRA, 1 ARGB, 2 RGBA, 3 ABGR; OPAQUE: the fourth
// byte unused) from a planar slot,
// or with PACKED_SLOT from a packed one. FIELD 1 or 2 shows the even or the
// odd field of an interlaced frame, line-doubled. DIRECT draws the frame
// as the object itself at the frame's size, straight onto the composite,
// each pixel from its own texels, faded by baseAlpha.
uniform sampler2D inputTex;
uniform sampler2D inputTex0;
uniform sampler2D inputTex1;
uniform sampler2D inputTex2;
uniform sampler2D inputTex3;
uniform float vScale;
uniform float hScale;
uniform int colourMatrix; // 0 BT.601, 1 BT.709
uniform int fullRange;
#if defined(DIRECT)
uniform float baseAlpha;
#endif
in vec2 vTexCoord;
out vec4 fragColor;

vec3 toRGB(float y, float u, float v)
{
    u -= 0.5;
    v -= 0.5;
    if (fullRange == 0) {
        y = (y - 16.0 / 255.0) * (255.0 / 219.0);
        u *= 255.0 / 224.0;
        v *= 255.0 / 224.0;
    }
    vec3 rgb;
    if (colourMatrix == 1)
        rgb = vec3(y + 1.5748 * v, y - 0.18732 * u - 0.46812 * v, y + 1.8556 * u);
    else
        rgb = vec3(y + 1.402 * v, y - 0.344136 * u - 0.714136 * v, y + 1.772 * u);
    return clamp(rgb, 0.0, 1.0);
}

vec2 fieldCoord(vec2 c)
{
#if defined(FIELD)
    float row = floor(c.y);
    row = row - mod(row, 2.0) + float(FIELD - 1);
    c.y = row + 0.5;
#endif
    return c;
}

float planeSample(sampler2D t, vec2 c)
{
    // The planes are sampled nearest: at the frame's size (DIRECT) each
    // pixel reads its own texels, as a fetch would, and llvmpipe samples
    // faster than it fetches.
    float s = texture(t, c / vec2(textureSize(t, 0))).r;
#if defined(BITS10)
    s *= 65535.0 / 1023.0;
#endif
    return s;
}

void main()
{
    vec2 c = fieldCoord(vTexCoord);
#if defined(DIRECT)
    // The object's quad reads its texture bottom row first; the planes hold
    // the picture top row first.
    c.y = float(textureSize(inputTex0, 0).y) - c.y;
#endif
#if defined(PLANAR)
    float y = planeSample(inputTex0, c);
    vec2 cc = vec2(c.x * hScale, c.y * vScale);
    float u = planeSample(inputTex1, cc);
    float v = planeSample(inputTex2, cc);
    float a = 1.0;
#if defined(ALPHA)
    a = planeSample(inputTex3, c);
#endif
    fragColor = vec4(toRGB(y, u, v) * a, a);
#elif defined(PACKED_RGB)
#if defined(PACKED_SLOT)
    vec4 t = texture(inputTex, c / vec2(textureSize(inputTex, 0)));
#else
    vec4 t = texture(inputTex0, c / vec2(textureSize(inputTex0, 0)));
#endif
#if ORDER == 1
    vec4 rgba = vec4(t.g, t.r, t.a, t.b);
#elif ORDER == 2
    vec4 rgba = t.bgra;
#elif ORDER == 3
    vec4 rgba = vec4(t.a, t.r, t.g, t.b);
#else
    vec4 rgba = t;
#endif
#if defined(OPAQUE)
    rgba.a = 1.0;
#endif
    fragColor = vec4(rgba.rgb * rgba.a, rgba.a);
#endif
#if defined(DIRECT)
    fragColor *= baseAlpha;
#endif
}
