#version 330 core
uniform sampler2D inputTex;

in vec4 vColor;
in vec2 vTexCoord;
out vec4 fragColor;

void main()
{
    vec2 size = vec2(textureSize(inputTex, 0));
    fragColor = vColor * texture(inputTex, vTexCoord / size);
}
