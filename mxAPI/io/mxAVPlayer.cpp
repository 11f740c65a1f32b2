#include "mxAVPlayer.h"

#include "mxTCClock.h"
#include "mxThread.h"
#include "mxTimer.h"

#include <cstring>

mxCriticalSection g_AVCodecLock;

mxAVPlayer::mxAVPlayer(const char*, mxGLContextObj context)
    : stateLock(new mxCriticalSection), decodeLock(new mxCriticalSection), audioLock(new mxCriticalSection),
      seekLock(new mxCriticalSection), timer(new mxTimer), master(this), glContext(context)
{
    objectKind = 1;
    timer->Start();
}

mxAVPlayer::~mxAVPlayer()
{
    delete externalClock;
    delete stateLock;
    delete decodeLock;
    delete audioLock;
    delete seekLock;
    delete timer;
}

int mxAVPlayer::ReleaseGL() { released = 1; return mxTexObj::ReleaseGL(); }
void mxAVPlayer::Render(double, int) {}
int mxAVPlayer::Create(int x, int y, int w, int h, float r, float c0, float c1, float c2, float c3)
{
    posX = x; posY = y; width = w; height = h; baseWidth = w; baseHeight = h; rotation = r;
    cropRect[0] = c0; cropRect[1] = c1; cropRect[2] = c2; cropRect[3] = c3;
    return 0;
}
int mxAVPlayer::Open(const char*, int) { return -1; }
void* mxAVPlayer::Play() { return nullptr; }
int mxAVPlayer::Pause() { return 0; }
int mxAVPlayer::Stop() { return 0; }
int mxAVPlayer::TogglePlayPause() { return 0; }
int mxAVPlayer::Seek(double, int) { return 0; }
int mxAVPlayer::SeekFrame(long long) { return 0; }
void* mxAVPlayer::StepForward() { return nullptr; }
void* mxAVPlayer::StepBackward() { return nullptr; }
int mxAVPlayer::SkipForward() { return 0; }
int mxAVPlayer::SkipBackward() { return 0; }
void mxAVPlayer::Preroll() {}
int mxAVPlayer::IsBuffered() { return 0; }
int mxAVPlayer::SetInOut(double, double) { return -1; }
int mxAVPlayer::SetInPoint(double) { return 0; }
int mxAVPlayer::SetOutPoint(double) { return -1; }
int mxAVPlayer::SetPlaybackBehavior(int b) { playbackBehavior = b; return 0; }
int mxAVPlayer::SetMaster(mxAVPlayer*, double) { return 0; }
int mxAVPlayer::IgnoreTimecode(bool) { return 0; }
int mxAVPlayer::ShowQ(int) { return 0; }
int mxAVPlayer::GetState() { return state; }
bool mxAVPlayer::VerifyState(int) { return false; }
double mxAVPlayer::GetCurPos() { return position; }
double mxAVPlayer::GetRemaining() { return duration - GetCurPos(); }
long long mxAVPlayer::GetCurFrame() { return 0; }
void mxAVPlayer::GetCodecType(char* out) { std::strcpy(out, codecName); }
void mxAVPlayer::GetWidthHeight(int* w, int* h) { *w = texWidth; *h = texHeight; }
void mxAVPlayer::FormatTime(char* out, double) { out[0] = 0; }
int mxAVPlayer::GetCurPosString(char* out) { out[0] = 0; return 0; }
int mxAVPlayer::GetRemainingString(char* out) { out[0] = 0; return 0; }
int mxAVPlayer::GetDurationString(char* out) { std::strcpy(out, durationText); return 0; }
int mxAVPlayer::IsAudioStream(int) { return -1; }
double mxAVPlayer::GetCurTime() { return 0; }
double mxAVPlayer::GetAudioTime() { return 0; }
int mxAVPlayer::SetAudioDelay(double s) { audioDelay = s; return 0; }
void mxAVPlayer::SetExternalClock(mxTCClock* c) { delete externalClock; externalClock = c; }
void mxAVPlayer::SetPlayRate(float r) { playRate = r < 0.1f ? 0.1 : r; }
void mxAVPlayer::SetAudioOffset() {}
void mxAVPlayer::AdjustAudioOffset(double) {}
void mxAVPlayer::SetDefaultAudioLevel(float v) { defaultLevel = v; }
int mxAVPlayer::SetAudioLevel(float) { return 0; }
void mxAVPlayer::FadeAudio(double) {}
int mxAVPlayer::SetAudioRamps(double, double) { return 0; }
int mxAVPlayer::SetAudioFade(double, double) { return 0; }
void mxAVPlayer::GetCurLevels(double*) {}
void mxAVPlayer::CalcFPS() {}
int mxAVPlayer::SetHue(float) { return 0; }
int mxAVPlayer::SetSaturation(float) { return 0; }
int mxAVPlayer::SetContrast(float) { return 0; }
int mxAVPlayer::SetBrightness(float) { return 0; }
void mxAVPlayer::SetShaders(void* a, void* b) { shaderA = a; shaderB = b; }
int mxAVPlayer::GetFrame(int*, int*, int*, int*, int* s, double*, _inputFrame** f) { *s = 3; *f = nullptr; return -1; }
int mxAVPlayer::IsPlanar(int) { return 0; }
int mxAVPlayer::IsProRes(int f) { return f == 64 || f == 66 || f == 70; }
void mxAVPlayer::ClearFrame(uint32_t*, int, int) {}
int mxAVPlayer::SetState(int s) { state = s; return 0; }
int mxAVPlayer::StartMainThreads() { return 0; }
int mxAVPlayer::StopMainThreads() { return 0; }
void mxAVPlayer::ShutdownAudio() {}
int mxAVPlayer::FlushAudioVideoBufs() { return 0; }
int mxAVPlayer::CleanupVideoResources() { opened = 0; return 0; }
void mxAVPlayer::HandleEnd() {}
void mxAVPlayer::StartAudioUnits() {}
void mxAVPlayer::StopAudioUnits() {}
void mxAVPlayer::DeMuxer() {}
void mxAVPlayer::DecodeVideo() {}
void mxAVPlayer::ProcessAudio() {}
int mxAVPlayer::ReadPacket(uint8_t*, int) { return -1; }
int64_t mxAVPlayer::SeekFile(int64_t, int) { return -1; }
