#pragma once

#include <cstdint>

// The engine's geometry records. Matrices are row-major and apply to row
// vectors (p' = p x M, translation in elements 12 to 14).
struct mx_rect {
    int32_t left, top, right, bottom;
};

struct mx_point {
    int32_t x, y;
};

struct mx_tri {
    int32_t x0, y0, x1, y1, x2, y2;
};

struct mx_vector {
    float x, y, z;
};

struct mx_vector4 {
    float x, y, z, w;
};

struct mx_matrix {
    float m[16];
};

struct mx_vertex {
    float x, y, z;
    float unused[3];
    float color[4];
    float u, v;
};

// A processed vertex: clip space, colour, screen position, depth, 1/w, uv, outcode.
struct mx_pvertex {
    float x, y, z, w;
    float color[4];
    float sx, sy;
    float depth;
    float rw;
    float u, v;
    uint32_t outcode;
};

struct mx_vertex_buffer {
    uint32_t capacity;
    uint32_t format;
    const mx_vertex* bound;
    mx_pvertex* storage;
};

struct mx_line_strip {
    uint32_t count;
    const uint16_t* indices;
    uint32_t flags;
};

// Records of the list-drawing members, which ignore them: no layout is read.
struct mx_ctri {
    uint32_t unused;
};
struct mx_quad {
    uint32_t unused;
};
struct mx_ttri {
    uint32_t unused;
};
struct mx_tquad {
    uint32_t unused;
};

// Clip outcode bits.
constexpr uint32_t mxClipBottom = 1;
constexpr uint32_t mxClipTop = 2;
constexpr uint32_t mxClipLeft = 4;
constexpr uint32_t mxClipRight = 8;
constexpr uint32_t mxClipNear = 16;
constexpr uint32_t mxClipFar = 32;
constexpr uint32_t mxClipWZero = 64;
