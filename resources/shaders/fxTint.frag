#version 450 core
// Multiplies the picture by a colour, more with each pass.
uniform sampler2D inputTex;
uniform vec4 tint;
uniform float amount;
uniform float uPass;
in vec2 vTexCoord;
out vec4 fragColor;

void main()
{
    vec4 colour = texture(inputTex, vTexCoord / vec2(textureSize(inputTex, 0)));
    fragColor = mix(colour, colour * tint, clamp(amount, 0.0, 1.0));
}
