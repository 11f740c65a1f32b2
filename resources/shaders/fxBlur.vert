#version 450 core
// Effect passes fill the object's effect target.
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoord;
out vec2 vTexCoord;

void main()
{
    vTexCoord = texCoord;
    gl_Position = vec4(sign(position.xy), 0.0, 1.0);
}
