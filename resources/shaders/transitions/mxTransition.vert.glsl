// Shared vertex stage of the transition programs; the program's name picks
// its family and direction through the definitions placed before this text.
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoord;

uniform mat4 worldViewProj;
uniform int transitionState;     // 0 in, 1 shown, 2 out
uniform float transitionProgress; // eased progress of the phase

out vec2 vTexCoord;

// How far the object is in: 0 hidden, 1 fully shown.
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
    vTexCoord = texCoord;
    vec4 p = vec4(position, 1.0) * worldViewProj;
    float v = visibility();
#if defined(PUSH)
    // Enters from the far side, leaves towards the direction.
    vec2 d = vec2(DIR_X, DIR_Y);
    float s = transitionState == 2 ? 1.0 : -1.0;
    p.xy += s * d * 2.0 * (1.0 - v) * p.w;
#elif defined(FLYIN) || defined(MOVEIN)
    p.xy += vec2(DIR_X, DIR_Y) * 2.0 * (1.0 - v) * p.w;
#elif defined(ZOOM)
    vec2 anchor = vec2(DIR_X, DIR_Y) * p.w;
    p.xy = anchor + (p.xy - anchor) * v;
#elif defined(SQUEEZE)
    // Flip, cube, door and swap narrow the picture about a pivot column.
    float pivot = PIVOT * p.w;
    p.x = pivot + (p.x - pivot) * v;
#endif
    gl_Position = p;
}
