#version 450 core
// A blend strip of a projector seam; the clip x drives the ramp.
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoord;
uniform mat4 worldViewProj;
out vec2 vTexCoord;
out float vClipX;

void main()
{
    vTexCoord = texCoord;
    vClipX = position.x;
    gl_Position = vec4(position, 1.0) * worldViewProj;
}
