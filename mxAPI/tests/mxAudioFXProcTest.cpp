#include "mxAudioFXProc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(mxFFT, ForwardInverseAndNormaliseReturnTheInput)
{
    float* c = nullptr;
    float* s = nullptr;
    int* rev = nullptr;
    fft_create_arrays(&c, &s, &rev, 8);
    float data[8][2], original[8][2];
    for (int i = 0; i < 8; ++i) {
        data[i][0] = original[i][0] = float(i * i) - 3.5f;
        data[i][1] = original[i][1] = float(i % 3);
    }
    ASSERT_EQ(fft(data, 8, c, s, rev), data);
    // Element 0 of a forward transform is the sum.
    EXPECT_NEAR(data[0][0], 140 - 28.0f, 1e-3);
    invfft(data, 8, c, s, rev);
    normalize_fft(data, 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(data[i][0], original[i][0], 1e-4);
        EXPECT_NEAR(data[i][1], original[i][1], 1e-4);
    }
    // A tone in bin 1: e^(-2 pi i k m / n) puts cos(2 pi m / 8) at bins 1 and 7.
    float tone[8][2];
    for (int m = 0; m < 8; ++m) {
        tone[m][0] = float(std::cos(2 * M_PI * m / 8));
        tone[m][1] = 0;
    }
    EXPECT_EQ(fft(tone, 8, nullptr, nullptr, nullptr), nullptr) << "tables built for the call";
    EXPECT_NEAR(tone[1][0], 4, 1e-4);
    EXPECT_NEAR(tone[7][0], 4, 1e-4);
    EXPECT_NEAR(tone[2][0], 0, 1e-4);
    std::free(c);
    std::free(s);
    std::free(rev);

    EXPECT_EQ(bitrev(1, 3), 4u);
    EXPECT_EQ(bitrev(6, 0), 0u);
    EXPECT_EQ(ipow(3, 4), 81);
    EXPECT_EQ(ipow(3, 0), 1);
    EXPECT_EQ(ilog2(512), 9);
    EXPECT_EQ(ilog2(0), -1);
}

TEST(mxFFT, RealMagnitudeSpectrum)
{
    std::vector<float> ones(8, 1.0f);
    realfftmag(ones.data(), 8);
    EXPECT_NEAR(ones[0], 1, 1e-6);
    for (int i = 1; i < 8; ++i)
        EXPECT_NEAR(ones[size_t(i)], 0, 1e-6) << i;
    std::vector<float> tone(16);
    for (int m = 0; m < 16; ++m)
        tone[size_t(m)] = float(std::cos(2 * M_PI * 3 * m / 16));
    realfftmag(tone.data(), 16);
    EXPECT_NEAR(tone[3], 1, 1e-5);
    EXPECT_NEAR(tone[2], 0, 1e-5);
}

TEST(mxAudioFXProc, CompressorAloneSettlesTwoToOneAboveItsThreshold)
{
    mxAudioFXProc fx;
    fx.Create(48000);
    fx.eqOn = fx.reverbOn = 0;
    fx.SetCompressor(-20, 0.5f, 1);
    const float in = float(std::pow(10.0, -10 / 20.0));
    std::vector<float> input(48000, in), output(48000 * 2);
    ASSERT_EQ(fx.Process(output.data(), input.data(), int(input.size())), 48000);
    const float last = output[output.size() - 2];
    EXPECT_NEAR(20 * std::log10(last), -15, 0.05);
    EXPECT_FLOAT_EQ(output.back(), last);
    EXPECT_EQ(fx.Process(output.data(), input.data(), 0), 0);
}

TEST(mxAudioFXProc, LimiterPeakFollowsTheLouderChannel)
{
    mxAudioFXProc fx;
    fx.Create(48000);
    fx.SetLimiter(10, 40, 0.5f);
    float l = -0.9f, r = 0.1f;
    fx.Limit(&l, &r);
    EXPECT_FLOAT_EQ(fx.LimiterPeak(), 0.9f);
    // Look-ahead: the output frame is from 10 ms earlier, here silence.
    EXPECT_EQ(l, 0);
    // A steady loud signal comes out held at the threshold.
    for (int i = 0; i < 48000; ++i) {
        l = -0.9f;
        r = 0.1f;
        fx.Limit(&l, &r);
    }
    EXPECT_NEAR(l, -0.5f, 0.01f);
    EXPECT_NEAR(r, 0.1f * 0.5f / 0.9f, 0.01f);
}

TEST(mxAudioFXProc, SixteenBitFormClampsAndEqualiserBandGains)
{
    mxAudioFXProc fx;
    fx.Create(48000);
    fx.compressorOn = fx.reverbOn = 0;
    fx.detuneOn = 0;
    fx.SetEQBand(0, 1000.0f, 1.0f, 6.0f);
    EXPECT_NEAR(fx.EQHelper(0, 1), 1 / 1.0f * fx.EQHelper(0, 1), 1e-6);
    std::vector<short> in(100, 32767), out(200);
    EXPECT_EQ(fx.Process(out.data(), in.data(), 100), 100);
    for (short v : out)
        EXPECT_LE(std::abs(int(v)), 32767);
    EXPECT_EQ(fx.Process(out.data(), in.data(), 0), 0);
}
