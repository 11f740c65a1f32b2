#version 450 core
// Averages four bilinear taps around the texel, so a picture reduced to half
// its size or less keeps its detail smooth.
uniform sampler2D inputTex;
in vec2 vTexCoord;
out vec4 fragColor;

void main()
{
    vec2 size = vec2(textureSize(inputTex, 0));
    vec2 footprint = 0.5 * max(size * fwidth(vTexCoord / size), vec2(1.0));
    vec4 sum = texture(inputTex, (vTexCoord + vec2(-0.5, -0.5) * footprint) / size);
    sum += texture(inputTex, (vTexCoord + vec2(0.5, -0.5) * footprint) / size);
    sum += texture(inputTex, (vTexCoord + vec2(-0.5, 0.5) * footprint) / size);
    sum += texture(inputTex, (vTexCoord + vec2(0.5, 0.5) * footprint) / size);
    fragColor = sum * 0.25;
}
