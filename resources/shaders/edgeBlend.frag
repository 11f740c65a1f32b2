#version 450 core
uniform sampler2D inputTex;
uniform float uOffset;     // left clip x of the strip
uniform float uScale;      // 1 / strip width; negative for a rising ramp
uniform float uIntensity;
uniform float uBlendValue; // 1 / blend exponent
uniform float uType;       // 1 linear, 2 curved
uniform float uStart;      // 1 fades out to the right, 0 fades in
uniform float uBlackLevel;
uniform float uInvGamma;
in vec2 vTexCoord;
in float vClipX;
out vec4 fragColor;

void main()
{
    vec4 colour = texture(inputTex, vTexCoord / vec2(textureSize(inputTex, 0)));
    float r = clamp(abs((vClipX - uOffset) * uScale), 0.0, 1.0);
    float ramp = abs(uStart - r);
    if (uType > 1.5)
        ramp = ramp < 0.5 ? 0.5 * pow(2.0 * ramp, 1.0 / max(uBlendValue, 0.001))
                          : 1.0 - 0.5 * pow(2.0 * (1.0 - ramp), 1.0 / max(uBlendValue, 0.001));
    float intensity = uIntensity > 0.0 ? uIntensity : 1.0;
    float gain = pow(ramp, uInvGamma > 0.0 ? uInvGamma : 1.0) * intensity;
    fragColor = vec4(max(colour.rgb * gain, vec3(uBlackLevel)), colour.a);
}
