#pragma once

#include "mxAPIExport.h"

#include <cstdint>
#include <vector>

// FFT helpers: complex values are pairs of floats (real, imaginary).
MXAPI_EXPORT void fft_create_arrays(float** cosTable, float** sinTable, int** reversal, int n);
MXAPI_EXPORT float (*fft(float data[][2], int n, float* cosTable, float* sinTable, int* reversal))[2];
MXAPI_EXPORT float (*invfft(float data[][2], int n, float* cosTable, float* sinTable, int* reversal))[2];
MXAPI_EXPORT void normalize_fft(float data[][2], int n);
MXAPI_EXPORT void realfftmag(float* x, int n);
MXAPI_EXPORT unsigned int bitrev(unsigned int value, int bits);
MXAPI_EXPORT int ipow(int a, int b);
MXAPI_EXPORT int ilog2(int a);

extern MXAPI_EXPORT float gPitch;

// Mono-in, stereo-out effects: noise gate, compressor, pitch shifter,
// equaliser, reverberator, chorus, detune and a look-ahead peak limiter.
class MXAPI_EXPORT mxAudioFXProc {
public:
    static constexpr int MaxBands = 16;
    static constexpr int MaxVoices = 8;

    mxAudioFXProc();
    ~mxAudioFXProc();
    mxAudioFXProc(const mxAudioFXProc&) = delete;
    mxAudioFXProc& operator=(const mxAudioFXProc&) = delete;

    void Create(int rate);
    void SetNoiseGate(float attack, float release, float threshold);
    void SetNGThreshold(float threshold);
    void SetCompressor(float threshold, float slope, float gain);
    void SetCompressor(float threshold, float slope, float gain, float attack, float release);
    void SetLimiter(float attack, float release, float threshold);
    void SetEQBand(int band, float frequency, float width, float gain);
    void SetEQBand(int band, int frequency);
    void SetVCBand(int band, float frequency, float width, float gain);
    float EQHelper(int band, float x) const;
    float VCHelper(int band, float x) const;
    void SetReverb(float room, float damping, float dry, float wet);
    void SetPitch(float x);
    void SetMultiChorus(int voices, float range, float spread, float windowGrowth);
    void SetDetune(float amount, float a, float b, float window, float mix);
    void SetSideBuf(float* buffer, int length);
    void SetEcho(float, float) {}
    void SetVocoder(char*, int) {}
    void SetAmp(float a, float b, float c, float d, float e, float f, int g);
    void SetDelay(float a, float b, float c, float d, float e, float f);
    int Process(float* out, const float* in, int n);
    // The look-ahead limiter on one stereo frame, in place.
    void Limit(float* left, float* right);
    int Process(short* out, const short* in, int n);

    // Stage switches.
    int gateOn = 0, compressorOn = 1, pitchOn = 0, eqOn = 1, reverbOn = 1, chorusOn = 0, detuneOn = 1,
        analysisOn = 0;
    int bands = 0;
    float LimiterPeak() const { return heldPeak; }
    float LimiterEnvelope() const { return limEnvelope; }

private:
    struct Band {
        float b1 = 0, b2 = 0, a1 = 0, a2 = 0, norm = 1;
        float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        float freq2 = 0;
    };
    struct Comb {
        std::vector<float> buffer;
        int index = 0;
        float state = 0;
    };
    struct AllPass {
        std::vector<float> buffer;
        int index = 0;
    };
    struct Voice {
        std::vector<float> buffer;
        int write = 0;
        double phase = 0;
        double step = 1;
        float pan = 0;
        int window = 256;
        std::vector<float> table;
    };
    static void bandCoefficients(Band& b, int rate, float frequency, float width, float gain);
    float processSample(float x, float* left, float* right);
    float shifted(std::vector<float>& buffer, int write, double& phase, double step, int size,
                  const std::vector<float>& window, float x);

    int rate = 48000;
    float gateThreshold = 0, gateAttack = 0, gateRelease = 0, gateGain = 0;
    float compThreshold = 0, compSlope = 1, compGain = 1, compAttack = 0, compRelease = 0, compEnvelope = 0;
    std::vector<float> pitchRing;
    int pitchWrite = 0;
    unsigned pitchPhase = 0, pitchStep = 1u << 20;
    std::vector<float> hann;
    Band eq[MaxBands];
    Band vc[MaxBands];
    Comb combs[8];
    AllPass allPasses[4];
    float combFeedback = 0.2f, damp1 = 0, damp2 = 0, wetGain = 0, allPassFeedback = 0.5f, dryGain = 0;
    Voice voices[MaxVoices];
    int voiceCount = 0;
    std::vector<float> detuneBuffer;
    int detuneWrite = 0;
    double detunePhase1 = 0, detunePhase2 = 0;
    double detuneRatio1 = 1, detuneRatio2 = 1;
    float detuneGain1 = 0, detuneGain2 = 0, detuneMix = 0.5f;
    int detuneWindow = 512;
    std::vector<float> detuneTable;
    float limThreshold = 0.89639616f, limAttack = 0, limRelease = 0, limEnvelope = 0.89639616f,
          heldPeak = 0.89639616f;
    int holdCounter = 0, holdLength = 480;
    std::vector<float> lookAhead;
    int lookIndex = 0;
    float* sideBuffer = nullptr;
    int sideLength = 0;
    float ampValues[7] = {};
    float delayValues[6] = {};
    float* cosTable = nullptr;
    float* sinTable = nullptr;
    int* reversal = nullptr;
};
