#pragma once

class mxDisplayGL;
class mxTexture;

// A vertical level meter drawn with OpenGL: one column per channel over a
// dark three-zone background (green, yellow, red), bright bars up to each
// channel's level and the grid texture over the columns. It shows the levels
// it is given (decibels, -100 silent, 0 full scale) and holds no peaks.
class mxAudioMeter {
public:
    // style 0 lays the grid texture twice per column, 1 once over the height.
    mxAudioMeter(int channels, mxDisplayGL* display, int style);
    ~mxAudioMeter() = default;
    mxAudioMeter(const mxAudioMeter&) = delete;
    mxAudioMeter& operator=(const mxAudioMeter&) = delete;

    // Draws into the current framebuffer, a viewport of viewportWidth x
    // viewportHeight; x, y, width and height are pixels of that viewport
    // from its bottom-left corner; levels holds one value per channel.
    void Draw(int x, int y, int width, int height, int viewportWidth, int viewportHeight, double* levels);
    void BuildVerts(int x, int y, int width, int height);
    void UpdateLevels(int x, int y, int width, int height, const double* levels);
    float ToWorldX(float x) const { return x * scaleX - 1.0f; }
    float ToWorldY(float y) const { return y * scaleY - 1.0f; }

    int Channels() const { return channels; }
    int BarCount(int zone) const { return zone == 0 ? greenBars : zone == 1 ? yellowBars : redBars; }
    // The top of a channel's bar in device units for a level, cut to 1/18.
    static float BarTop(float y0, float h, double level);

    // Zone boundaries as fractions of the meter's height.
    static constexpr float YellowFrom = 0.778f;
    static constexpr float RedFrom = 0.9167f;

private:
    mxDisplayGL* display;
    // 0 backgrounds, 1 grid rectangles, 2 green, 3 yellow, 4 red bars.
    unsigned vaos[8];
    unsigned vbos[8];
    int cachedWidth = 0, cachedHeight = 0, cachedViewportWidth = 0, cachedViewportHeight = 0;
    int cachedX = -1, cachedY = -1;
    int channels;
    unsigned colourProgram = 0;
    unsigned textureProgram = 0;
    float scaleX = 0, scaleY = 0;
    int greenBars = 0, yellowBars = 0, redBars = 0;
    mxTexture* grid = nullptr;
    int style;
};
