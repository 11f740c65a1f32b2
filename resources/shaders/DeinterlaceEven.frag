#version 450 core
#define KEEP 0
uniform sampler2D inputTex;
in vec2 vTexCoord;
out vec4 fragColor;

// One pixel of a 2vuy frame uploaded at half width: each texel holds
// U, Y0, V, Y1 in its blue, green, red and alpha channels.
vec3 yuvAt(ivec2 p)
{
    ivec2 size = textureSize(inputTex, 0);
    p = clamp(p, ivec2(0), ivec2(size.x * 2 - 1, size.y - 1));
    vec4 t = texelFetch(inputTex, ivec2(p.x / 2, p.y), 0);
#ifdef LUMA_FIRST
    // Y0, U, Y1, V: the luma-first packing.
    return vec3((p.x & 1) == 0 ? t.b : t.r, t.g, t.a);
#else
    return vec3((p.x & 1) == 0 ? t.g : t.a, t.b, t.r);
#endif
}

// Video-range BT.709 to RGB.
vec3 toRGB(vec3 yuv)
{
    float y = (yuv.x - 16.0 / 255.0) * (255.0 / 219.0);
    float cb = (yuv.y - 128.0 / 255.0) * (255.0 / 224.0);
    float cr = (yuv.z - 128.0 / 255.0) * (255.0 / 224.0);
    return clamp(vec3(y + 1.5748 * cr, y - 0.1873 * cb - 0.4681 * cr, y + 1.8556 * cb), 0.0, 1.0);
}

// Keeps the lines of one field and fills the other field's lines from their
// neighbours above and below.
void main()
{
    ivec2 p = ivec2(floor(vTexCoord));
    if ((p.y & 1) == KEEP) {
        fragColor = vec4(toRGB(yuvAt(p)), 1.0);
    } else {
        vec3 a = toRGB(yuvAt(p - ivec2(0, 1)));
        vec3 b = toRGB(yuvAt(p + ivec2(0, 1)));
        fragColor = vec4((a + b) * 0.5, 1.0);
    }
}
