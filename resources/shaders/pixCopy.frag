#version 450 core
uniform sampler2D inputTex;
in vec2 vTexCoord;
out vec4 fragColor;

void main()
{
    fragColor = texture(inputTex, vTexCoord / vec2(textureSize(inputTex, 0)));
}
