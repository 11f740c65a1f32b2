#pragma once

// One video frame with its audio, handed through a frame queue from a
// capture source (or the compositor's recorder) to its consumer. Every
// record starts cleared; its maker sets the fields it uses.
struct _dlinputFrame {
    void* pixels;
    void* audio;
    int audioCount;    // bytes from a capture source, sample frames from the mixer
    int audioCapacity; // bytes allocated for audio
    int width;
    int height;
    int fieldIndex;
    int number;
    double time;       // seconds
    double audioTime;  // seconds
    double timeOfDay;  // seconds
    void* pixelBuffer;
    unsigned framebuffer;
    unsigned texture;  // the frame's GL texture
    void* fence;
    unsigned pbo;
    int byteSize;
    int periods;       // recorder: frame periods the frame stands for (0 or 1: one)
};
