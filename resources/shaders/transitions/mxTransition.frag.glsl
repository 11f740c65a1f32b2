// Shared fragment stage of the transition programs. Colours are
// premultiplied; inputTex is the object, inputTex1 the object it replaces
// in an A/B transition.
uniform sampler2D inputTex;
uniform sampler2D inputTex1;
uniform int transitionState;
uniform float transitionProgress;
uniform float transitionAlpha;
uniform float baseAlpha;

in vec2 vTexCoord;
out vec4 fragColor;

float visibility()
{
    if (transitionState == 0)
        return clamp(transitionProgress, 0.0, 1.0);
    if (transitionState == 2)
        return 1.0 - clamp(transitionProgress, 0.0, 1.0);
    return 1.0;
}

void main()
{
    vec2 size = vec2(textureSize(inputTex, 0));
    vec2 uv = vTexCoord / size;
    float v = visibility();
    float mask = 1.0;
#if defined(WIPE)
    // Distance from the side the wipe starts at, 0 to 1 across the picture.
    vec2 d = vec2(DIR_X, DIR_Y);
    vec2 origin = d * 0.5 + 0.5;
    float s = dot(uv - origin, -d) / dot(d, d);
    mask = s <= v ? 1.0 : 0.0;
#elif defined(IRIS)
    mask = length(uv - 0.5) / 0.7072 <= v ? 1.0 : 0.0;
#elif defined(RIPPLE)
    uv.x += sin(uv.y * 40.0 + v * 20.0) * 0.02 * (1.0 - v);
#endif
    vec4 colour = texture(inputTex, uv);
#if defined(AB)
    if (transitionState == 0) {
#if defined(WIPE) || defined(IRIS)
        float k = mask;
#else
        float k = v;
#endif
        colour = mix(texture(inputTex1, vTexCoord / size), colour, k);
    }
    fragColor = colour * baseAlpha;
#elif defined(CUT)
    fragColor = colour * baseAlpha;
#elif defined(WIPE) || defined(IRIS)
    fragColor = colour * mask * baseAlpha;
#elif defined(FADE)
    fragColor = colour * transitionAlpha * baseAlpha;
#else
    fragColor = colour * v * baseAlpha;
#endif
}
