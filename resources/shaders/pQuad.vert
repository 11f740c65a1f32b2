#version 450 core
// Corner-pinned strips: clip position and projective texels (s, t, q).
layout(location = 0) in vec2 position;
layout(location = 1) in vec3 texCoord;
uniform mat4 worldViewProj;
out vec3 vTexCoord;

void main()
{
    vTexCoord = texCoord;
    gl_Position = vec4(position, 0.0, 1.0) * worldViewProj;
}
