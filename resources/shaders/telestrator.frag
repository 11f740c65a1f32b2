#version 450 core
// The application draws its rows from the top: row 0 is the top line.
uniform sampler2D inputTex;
uniform float textureHeight;
in vec2 vTexCoord;
out vec4 fragColor;

void main()
{
    vec2 size = vec2(textureSize(inputTex, 0));
    fragColor = texture(inputTex, vec2(vTexCoord.x, textureHeight - vTexCoord.y) / size);
}
