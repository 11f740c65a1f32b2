#version 450 core
uniform sampler2D inputTex;
in vec3 vTexCoord;
out vec4 fragColor;

void main()
{
    vec2 texel = vTexCoord.xy / vTexCoord.z;
    fragColor = texture(inputTex, texel / vec2(textureSize(inputTex, 0)));
}
