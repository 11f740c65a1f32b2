#include "mxAudioFXProc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

float gPitch = 0;

namespace {
constexpr float Tiny = 1e-25f;
constexpr int CombLengths[8] = {558, 594, 638, 678, 711, 745, 778, 808};
constexpr int AllPassLengths[4] = {278, 220, 170, 112};

float coefficient(float ms, int rate)
{
    if (ms <= 0 || rate <= 0)
        return 0;
    return float(std::exp(-1000.0 / (double(ms) * rate)));
}

float undenormal(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return (bits & 0x7F800000) == 0 ? 0.0f : v;
}

std::vector<float> hannTable(int size)
{
    std::vector<float> t(static_cast<size_t>(size));
    for (int j = 0; j < size; ++j)
        t[size_t(j)] = float(0.5 - 0.5 * std::cos(2 * M_PI * j / size));
    return t;
}
}

unsigned int bitrev(unsigned int value, int bits)
{
    if (bits <= 0)
        return 0;
    unsigned int r = 0;
    for (int i = 0; i < bits; ++i) {
        r = (r << 1) | (value & 1);
        value >>= 1;
    }
    return r;
}

int ipow(int a, int b)
{
    int r = 1;
    for (int i = 0; i < b; ++i)
        r *= a;
    return r;
}

int ilog2(int a)
{
    if (a == 0)
        return -1;
    int n = -1;
    for (unsigned v = unsigned(a); v; v >>= 1)
        ++n;
    return n;
}

void fft_create_arrays(float** cosTable, float** sinTable, int** reversal, int n)
{
    *cosTable = static_cast<float*>(std::malloc(sizeof(float) * size_t(n)));
    *sinTable = static_cast<float*>(std::malloc(sizeof(float) * size_t(n)));
    *reversal = static_cast<int*>(std::malloc(sizeof(int) * size_t(n)));
    const int bits = ilog2(n);
    for (int k = 0; k < n; ++k) {
        (*cosTable)[k] = float(std::cos(2 * M_PI * k / n));
        (*sinTable)[k] = float(std::sin(2 * M_PI * k / n));
        (*reversal)[k] = int(bitrev(unsigned(k), bits));
    }
}

float (*fft(float data[][2], int n, float* cosTable, float* sinTable, int* reversal))[2]
{
    if (n < 1 || (n & (n - 1)))
        return nullptr;
    bool own = !cosTable || !sinTable || !reversal;
    if (own)
        fft_create_arrays(&cosTable, &sinTable, &reversal, n);
    // Decimation in frequency: butterflies on groups halving in size, with the
    // twiddle e^(-2 pi i k / n), then the bit-reversal reordering.
    for (int size = n; size >= 2; size /= 2) {
        const int half = size / 2, stride = n / size;
        for (int start = 0; start < n; start += size)
            for (int k = 0; k < half; ++k) {
                float* u = data[start + k];
                float* v = data[start + k + half];
                float dr = u[0] - v[0], di = u[1] - v[1];
                u[0] += v[0];
                u[1] += v[1];
                float c = cosTable[k * stride], s = sinTable[k * stride];
                v[0] = dr * c + di * s;
                v[1] = di * c - dr * s;
            }
    }
    for (int k = 0; k < n; ++k) {
        int r = reversal[k];
        if (r > k) {
            std::swap(data[k][0], data[r][0]);
            std::swap(data[k][1], data[r][1]);
        }
    }
    if (own) {
        std::free(cosTable);
        std::free(sinTable);
        std::free(reversal);
        return nullptr;
    }
    return data;
}

float (*invfft(float data[][2], int n, float* cosTable, float* sinTable, int* reversal))[2]
{
    bool own = !cosTable || !sinTable || !reversal;
    if (own)
        fft_create_arrays(&cosTable, &sinTable, &reversal, n);
    for (int k = 0; k < n; ++k)
        sinTable[k] = -sinTable[k];
    float (*r)[2] = fft(data, n, cosTable, sinTable, reversal);
    for (int k = 0; k < n; ++k)
        sinTable[k] = -sinTable[k];
    if (own) {
        std::free(cosTable);
        std::free(sinTable);
        std::free(reversal);
        return nullptr;
    }
    return r;
}

void normalize_fft(float data[][2], int n)
{
    for (int k = 0; k < n; ++k) {
        data[k][0] /= float(n);
        data[k][1] /= float(n);
    }
}

void realfftmag(float* x, int n)
{
    if (n < 2 || (n & (n - 1)))
        return;
    const int h = n / 2;
    std::vector<float> z(static_cast<size_t>(n));
    std::memcpy(z.data(), x, sizeof(float) * size_t(n));
    auto* c = reinterpret_cast<float(*)[2]>(z.data());
    fft(c, h, nullptr, nullptr, nullptr);
    const float re0 = c[0][0], im0 = c[0][1];
    std::vector<float> out(size_t(n), 0.0f);
    out[0] = (re0 + im0) / float(n);
    out[size_t(h)] = (re0 - im0) / float(n);
    for (int k = 1; k < h; ++k) {
        const float ar = c[k][0], ai = c[k][1];
        const float br = c[h - k][0], bi = -c[h - k][1];
        // Even and odd parts of the packed transform.
        const float er = (ar + br) * 0.5f, ei = (ai + bi) * 0.5f;
        const float orr = (ai - bi) * 0.5f, oi = -(ar - br) * 0.5f;
        const double a = -2 * M_PI * k / n;
        const float wr = float(std::cos(a)), wi = float(std::sin(a));
        const float xr = er + wr * orr - wi * oi, xi = ei + wr * oi + wi * orr;
        out[size_t(k)] = std::sqrt(xr * xr + xi * xi) * 2.0f / float(n);
    }
    std::memcpy(x, out.data(), sizeof(float) * size_t(n));
}

mxAudioFXProc::mxAudioFXProc()
{
    fft_create_arrays(&cosTable, &sinTable, &reversal, 512);
    hann = hannTable(256);
    pitchRing.assign(256, 0.0f);
    for (int i = 0; i < 8; ++i)
        combs[i].buffer.assign(size_t(CombLengths[i]), 0.0f);
    for (int i = 0; i < 4; ++i)
        allPasses[i].buffer.assign(size_t(AllPassLengths[i]), 0.0f);
    for (Voice& v : voices) {
        v.buffer.assign(4096, 0.0f);
        v.table = hannTable(v.window);
    }
    detuneBuffer.assign(8192, 0.0f);
    detuneTable = hannTable(detuneWindow);
    lookAhead.assign(1024 * 2, 0.0f);
}

mxAudioFXProc::~mxAudioFXProc()
{
    std::free(cosTable);
    std::free(sinTable);
    std::free(reversal);
}

void mxAudioFXProc::Create(int sampleRate)
{
    rate = sampleRate > 0 ? sampleRate : 48000;
    gateAttack = coefficient(10, rate);
    gateRelease = coefficient(1000, rate);
    limAttack = coefficient(10, rate);
    limRelease = coefficient(40, rate);
    limThreshold = limEnvelope = heldPeak = 0.89639616f;
    holdLength = std::min(int(rate * 0.01), 1024);
    holdCounter = 0;
    std::fill(lookAhead.begin(), lookAhead.end(), 0.0f);
    lookIndex = 0;
}

void mxAudioFXProc::SetNoiseGate(float attack, float release, float threshold)
{
    gateAttack = coefficient(attack, rate);
    gateRelease = coefficient(release, rate);
    SetNGThreshold(threshold);
}

void mxAudioFXProc::SetNGThreshold(float threshold)
{
    gateThreshold = float(std::pow(10.0, threshold / 20.0));
}

void mxAudioFXProc::SetCompressor(float threshold, float slope, float gain)
{
    SetCompressor(threshold, slope, gain, 0.5f, 100.0f);
}

void mxAudioFXProc::SetCompressor(float threshold, float slope, float gain, float attack, float release)
{
    compThreshold = threshold;
    compSlope = slope;
    compGain = gain;
    compAttack = coefficient(attack, rate);
    compRelease = coefficient(release, rate);
}

void mxAudioFXProc::SetLimiter(float attack, float release, float threshold)
{
    limAttack = coefficient(attack, rate);
    limRelease = coefficient(release, rate);
    limThreshold = limEnvelope = heldPeak = threshold;
    std::fill(lookAhead.begin(), lookAhead.end(), 0.0f);
    lookIndex = 0;
    holdCounter = 0;
    holdLength = std::min(int(rate * 0.01), 1024);
}

void mxAudioFXProc::bandCoefficients(Band& b, int rate, float frequency, float width, float gain)
{
    const double c = std::cos(2 * M_PI * frequency / rate);
    const double r = double(frequency) / rate * width;
    const double boost = std::pow(10.0, gain / 10.0);
    const double g = 1 - r * boost;
    b.b1 = float(-2 * g * c);
    b.b2 = float(g * g);
    b.a1 = float(2 * (1 - r) * c);
    b.a2 = float(-(1 - r) * (1 - r));
    const double g0 = (1 + b.b1 + b.b2) / (1 - b.a1 - b.a2);
    const double gn = (1 - b.b1 + b.b2) / (1 + b.a1 - b.a2);
    const double G = boost > 1 ? std::min(g0, gn) : std::max(g0, gn);
    b.norm = G != 0 ? float(1 / G) : 1.0f;
}

void mxAudioFXProc::SetEQBand(int band, float frequency, float width, float gain)
{
    if (band >= 0 && band < MaxBands)
        bandCoefficients(eq[band], rate, frequency, width, gain);
}

void mxAudioFXProc::SetEQBand(int band, int frequency)
{
    if (band >= 0 && band < MaxBands)
        eq[band].freq2 = float(2 * std::sin(M_PI * frequency / rate));
}

void mxAudioFXProc::SetVCBand(int band, float frequency, float width, float gain)
{
    if (band >= 0 && band < MaxBands)
        bandCoefficients(vc[band], rate, frequency, width, gain);
}

float mxAudioFXProc::EQHelper(int band, float x) const
{
    const Band& b = eq[std::clamp(band, 0, MaxBands - 1)];
    return (x * x + b.b1 * x + b.b2) / (x * x - b.a1 * x - b.a2);
}

float mxAudioFXProc::VCHelper(int band, float x) const
{
    const Band& b = vc[std::clamp(band, 0, MaxBands - 1)];
    return (x * x + b.b1 * x + b.b2) / (x * x - b.a1 * x - b.a2);
}

void mxAudioFXProc::SetReverb(float room, float damping, float dry, float wet)
{
    combFeedback = 0.7f + 0.28f * room;
    damp1 = 0.4f * damping;
    damp2 = 1 - damp1;
    wetGain = 3 * wet;
    allPassFeedback = 0.5f;
    dryGain = 2 * dry;
}

void mxAudioFXProc::SetPitch(float x)
{
    pitchStep = unsigned(std::pow(2.0, 20.0 * x / 12.0) * (1 << 20));
}

void mxAudioFXProc::SetMultiChorus(int count, float range, float spread, float windowGrowth)
{
    voiceCount = std::clamp(count, 0, MaxVoices);
    for (int i = 0; i < voiceCount; ++i) {
        float v = (range / 2 - range / (2.0f * voiceCount) * float(i / 2)) * ((i & 1) ? -1.0f : 1.0f);
        voices[i].step = std::pow(2.0, 20.0 * v / 12.0);
        voices[i].pan = float(i) * spread / float(voiceCount);
        float e = std::min(1.0f, float(i) * windowGrowth / float(voiceCount));
        int size = 1 << (8 + int(std::floor(4.9f * e)));
        voices[i].window = std::min(size, 4096);
        voices[i].table = hannTable(voices[i].window);
    }
}

void mxAudioFXProc::SetDetune(float amount, float a, float b, float window, float mix)
{
    const double offset = 3.0 * amount * amount * amount;
    detuneRatio1 = std::pow(2.0, offset / 12.0);
    detuneRatio2 = 1.0 / detuneRatio1;
    const float f = float(std::pow(10.0, 2 * b - 1));
    detuneGain1 = f - f * a * a;
    detuneGain2 = (2 * f - f * a) * a;
    int size = std::min(1 << (9 + int(std::floor(4.9f * window))), 4096);
    if (size != detuneWindow) {
        detuneWindow = size;
        detuneTable = hannTable(size);
    }
    detuneMix = mix;
}

void mxAudioFXProc::SetSideBuf(float* buffer, int length)
{
    sideBuffer = buffer;
    sideLength = length;
}

void mxAudioFXProc::SetAmp(float a, float b, float c, float d, float e, float f, int g)
{
    float v[7] = {a, b, c, d, e, f, float(g)};
    std::memcpy(ampValues, v, sizeof(v));
}

void mxAudioFXProc::SetDelay(float a, float b, float c, float d, float e, float f)
{
    float v[6] = {a * rate / 1000.0f, b * rate / 1000.0f, c, d, e, f};
    std::memcpy(delayValues, v, sizeof(v));
}

float mxAudioFXProc::shifted(std::vector<float>& buffer, int write, double& phase, double step, int size,
                             const std::vector<float>& window, float x)
{
    // Two taps half a window apart, faded by the window at their distance
    // from the write position.
    const int mask = int(buffer.size()) - 1;
    buffer[size_t(write & mask)] = x;
    phase -= step;
    while (phase < 0)
        phase += size;
    while (phase >= size)
        phase -= size;
    auto tap = [&](double p) {
        double pos = write + p;
        int i = int(std::floor(pos));
        float frac = float(pos - i);
        float a = buffer[size_t(i & mask)], b = buffer[size_t((i + 1) & mask)];
        return a + (b - a) * frac;
    };
    double p2 = phase + size / 2.0;
    if (p2 >= size)
        p2 -= size;
    float w = window[size_t(std::min(int(phase), size - 1))];
    return tap(phase) * w + tap(p2) * (1 - w);
}

float mxAudioFXProc::processSample(float x, float* left, float* right)
{
    if (gateOn) {
        float target = std::fabs(x) > gateThreshold ? 1.0f : Tiny;
        float coef = target > gateGain ? gateAttack : gateRelease;
        gateGain = target + coef * (gateGain - target);
        x *= gateGain - Tiny;
    }
    if (compressorOn) {
        float level = std::fabs(x) > 0 ? 20.0f * std::log10(std::fabs(x)) : -1000.0f;
        float over = std::max(0.0f, level - compThreshold) + Tiny;
        float coef = over > compEnvelope ? compAttack : compRelease;
        compEnvelope = over + coef * (compEnvelope - over);
        x *= float(std::pow(10.0, (compSlope - 1) * (compEnvelope - Tiny) / 20.0)) * compGain;
    }
    if (pitchOn) {
        pitchWrite = (pitchWrite - 1) & 255;
        pitchRing[size_t(pitchWrite)] = x;
        pitchPhase = (pitchPhase - pitchStep) & ((256u << 20) - 1);
        auto tap = [&](unsigned phase) {
            unsigned i = phase >> 20;
            float frac = float(phase & 0xFFFFF) / float(1 << 20);
            float a = pitchRing[(pitchWrite + i) & 255], b = pitchRing[(pitchWrite + i + 1) & 255];
            return a + (b - a) * frac;
        };
        unsigned second = (pitchPhase + (128u << 20)) & ((256u << 20) - 1);
        float w = hann[(pitchPhase >> 20) & 255];
        x = tap(pitchPhase) * w + tap(second) * (1 - w);
    }
    if (eqOn) {
        for (int i = 0; i < bands && i < MaxBands; ++i) {
            Band& b = eq[i];
            float y = x + b.b1 * b.x1 + b.b2 * b.x2 + b.a1 * b.y1 + b.a2 * b.y2;
            b.x2 = b.x1;
            b.x1 = x;
            b.y2 = b.y1;
            b.y1 = undenormal(y);
            x = y * b.norm;
        }
    }
    float reverb = 0;
    if (reverbOn) {
        float sum = 0;
        for (Comb& c : combs) {
            float out = c.buffer[size_t(c.index)];
            c.state = undenormal(out * damp2 + c.state * damp1);
            c.buffer[size_t(c.index)] = undenormal(x * 0.015f + c.state * combFeedback);
            c.index = (c.index + 1) % int(c.buffer.size());
            sum += out;
        }
        for (AllPass& a : allPasses) {
            float delayed = a.buffer[size_t(a.index)];
            a.buffer[size_t(a.index)] = undenormal(sum + delayed * allPassFeedback);
            a.index = (a.index + 1) % int(a.buffer.size());
            sum = delayed - sum;
        }
        reverb = sum * wetGain;
    }
    float l, r;
    if (chorusOn && voiceCount > 0) {
        l = r = x + reverb;
        for (int i = 0; i < voiceCount; ++i) {
            Voice& v = voices[i];
            v.write = (v.write + 1) & 4095;
            float s = shifted(v.buffer, v.write, v.phase, v.step - 1.0, v.window, v.table, x);
            l += v.pan * s;
            r += (1 - v.pan) * s;
        }
    } else if (detuneOn) {
        detuneWrite = (detuneWrite + 1) & 8191;
        float in = x * 2 * detuneGain2;
        float t1 = shifted(detuneBuffer, detuneWrite, detunePhase1, detuneRatio1 - 1.0, detuneWindow, detuneTable,
                           in) + x * 2 * detuneGain1;
        float t2 = shifted(detuneBuffer, detuneWrite, detunePhase2, detuneRatio2 - 1.0, detuneWindow, detuneTable,
                           in) + x * 2 * detuneGain1;
        l = x + reverb + detuneMix * t1 + (1 - detuneMix) * t2;
        r = x + reverb + detuneMix * t2 + (1 - detuneMix) * t1;
    } else {
        l = r = x + reverb;
    }
    Limit(&l, &r);
    *left = l;
    *right = r;
    return x;
}

void mxAudioFXProc::Limit(float* left, float* right)
{
    float peak = std::max({std::fabs(*left), std::fabs(*right), limThreshold});
    if (holdCounter >= holdLength || peak > heldPeak) {
        heldPeak = peak;
        holdCounter = 1;
    } else {
        ++holdCounter;
    }
    float coef = heldPeak > limEnvelope ? limAttack : limRelease;
    limEnvelope = heldPeak + coef * (limEnvelope - heldPeak);
    const int frames = int(lookAhead.size() / 2);
    lookAhead[size_t(lookIndex * 2)] = *left;
    lookAhead[size_t(lookIndex * 2 + 1)] = *right;
    int from = (lookIndex - holdLength + frames) % frames;
    lookIndex = (lookIndex + 1) % frames;
    float g = limEnvelope > 0 ? limThreshold / limEnvelope : 1.0f;
    *left = lookAhead[size_t(from * 2)] * g;
    *right = lookAhead[size_t(from * 2 + 1)] * g;
}

int mxAudioFXProc::Process(float* out, const float* in, int n)
{
    detuneOn = 0;
    if (n <= 0 || !out || !in)
        return 0;
    for (int i = 0; i < n; ++i)
        processSample(in[i], &out[2 * i], &out[2 * i + 1]);
    return n;
}

int mxAudioFXProc::Process(short* out, const short* in, int n)
{
    analysisOn = 0;
    if (n < 1 || !out || !in)
        return 0;
    for (int i = 0; i < n; ++i) {
        float l, r;
        processSample(float(in[i]) / 32767.0f, &l, &r);
        out[2 * i] = short(std::clamp(l * 32767.0f, -32768.0f, 32767.0f));
        out[2 * i + 1] = short(std::clamp(r * 32767.0f, -32768.0f, 32767.0f));
    }
    return n;
}
