#version 450 core
// A textured quad in texels: the preview ring at half the frame's size.
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoord;
uniform mat4 worldViewProj;
out vec2 vTexCoord;

void main()
{
    vTexCoord = texCoord;
    gl_Position = vec4(position, 1.0) * worldViewProj;
}
