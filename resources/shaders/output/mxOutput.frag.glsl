// Shared fragment stage of the output conversion programs. The program's
// name picks, with definitions placed before this text:
//   YUV: 4:2:2 output, two pixels per texel as Cb Y0 Cr Y1 in memory (the
//        texel's blue, green, red, alpha), video range, BT709 or BT601;
//   otherwise one BGRA pixel per texel, premultiplied, times keyBlend;
//   INTERLACE: rows alternate between inputTex (first field) and inputTex1;
//   LOWER_FIRST: the first field takes the odd rows from the top (NTSC).
uniform sampler2D inputTex;
uniform sampler2D inputTex1;
uniform float xInc;
uniform float keyBlend;
in vec2 vTexCoord;
out vec4 fragColor;

vec4 source(ivec2 p)
{
    ivec2 size = textureSize(inputTex, 0);
    p = clamp(p, ivec2(0), size - 1);
#ifdef INTERLACE
    int fromTop = size.y - 1 - p.y;
#ifdef LOWER_FIRST
    bool first = (fromTop & 1) == 1;
#else
    bool first = (fromTop & 1) == 0;
#endif
    return first ? texelFetch(inputTex, p, 0) : texelFetch(inputTex1, p, 0);
#else
    return texelFetch(inputTex, p, 0);
#endif
}

#ifdef YUV
#ifdef BT601
const vec3 KY = vec3(0.299, 0.587, 0.114);
const vec3 KCB = vec3(-0.168736, -0.331264, 0.5);
const vec3 KCR = vec3(0.5, -0.418688, -0.081312);
#else
const vec3 KY = vec3(0.2126, 0.7152, 0.0722);
const vec3 KCB = vec3(-0.114572, -0.385428, 0.5);
const vec3 KCR = vec3(0.5, -0.454153, -0.045847);
#endif

void main()
{
    // Each fragment covers two source pixels of its row.
    int step = max(1, int(xInc));
    ivec2 p0 = ivec2(int(floor(vTexCoord.x / 2.0)) * 2, int(floor(vTexCoord.y)));
    vec3 a = source(p0).rgb;
    vec3 b = source(p0 + ivec2(step, 0)).rgb;
    float y0 = 16.0 / 255.0 + 219.0 / 255.0 * dot(KY, a);
    float y1 = 16.0 / 255.0 + 219.0 / 255.0 * dot(KY, b);
    vec3 c = 0.5 * (a + b);
    float cb = 128.0 / 255.0 + 224.0 / 255.0 * dot(KCB, c);
    float cr = 128.0 / 255.0 + 224.0 / 255.0 * dot(KCR, c);
    fragColor = vec4(cr, y0, cb, y1);
}
#else
void main()
{
    fragColor = source(ivec2(floor(vTexCoord))) * keyBlend;
}
#endif
