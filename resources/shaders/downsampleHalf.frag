#version 450 core
// The preview at exactly half the frame's size: each pixel's centre lies on
// the corner of four texels, so one bilinear tap averages the four.
uniform sampler2D inputTex;
in vec2 vTexCoord;
out vec4 fragColor;

void main()
{
    fragColor = texture(inputTex, vTexCoord / vec2(textureSize(inputTex, 0)));
}
