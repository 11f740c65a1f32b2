#version 450 core
// Box blur: even passes blur across, odd passes down.
uniform sampler2D inputTex;
uniform float radius;
uniform float uPass;
in vec2 vTexCoord;
out vec4 fragColor;

void main()
{
    vec2 size = vec2(textureSize(inputTex, 0));
    vec2 stepDir = mod(uPass, 2.0) < 0.5 ? vec2(1.0, 0.0) : vec2(0.0, 1.0);
    int n = int(clamp(radius, 0.0, 16.0));
    vec4 sum = vec4(0.0);
    for (int i = -n; i <= n; ++i)
        sum += texture(inputTex, (vTexCoord + stepDir * float(i)) / size);
    fragColor = sum / float(2 * n + 1);
}
