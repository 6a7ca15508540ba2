// Streaming a 44,100 Hz stereo Ogg Vorbis file on OpenAL Soft's null driver beside libvorbisfile
// decoding the same file alone: the processor time of the stream's decoding threads (the
// caller's Play and the service thread, each measured on its own thread clock) per second of
// audio against ov_read's. A cross-fade of two files against decoding both. The whole process's
// processor time per second of audio is reported beside them, and apart from it what is neither
// the caller nor the service thread: OpenAL Soft's mixer, which the goals leave out.
#include "BenchRatio.h"
#include "BenchRunFolder.h"
#include "SoundDevice.h"
#include "SoundOpenAL.h"
#include "StreamSound.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

const uint32_t kRate = 44100;
const double kSeconds = 4.0;

double ClockSeconds(clockid_t clock)
{
    timespec now;
    clock_gettime(clock, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

// Two stereo files of music-like content (chords that change), written once into a temporary
// working folder; the OpenAL device opened on the null driver.
class CStreamBenchSetup
{
public:
    CStreamBenchSetup()
    {
        strcpy(m_Folder, "/tmp/marlowind-streambench-XXXXXX");
        if (!mkdtemp(m_Folder) || chdir(m_Folder) != 0)
            return;
        Write("A.ogg", 220.0);
        Write("B.ogg", 330.0);
        setenv("ALSOFT_DRIVERS", "null", 1);
        CSoundDeviceOpenAL& device = GetOpenALSoundDevice();
        device.SetSFXVolume(1.0f);
        SetSoundDevice(&device);
        m_Ready = device.Open();
    }
    ~CStreamBenchSetup()
    {
        if (m_Ready)
            GetOpenALSoundDevice().Close();
        BenchRunFolder::Return();
        unlink((std::string(m_Folder) + "/A.ogg").c_str());
        unlink((std::string(m_Folder) + "/B.ogg").c_str());
        rmdir(m_Folder);
    }
    bool Ready() const { return m_Ready; }

private:
    static void Write(const char* name, double base)
    {
        vorbis_info info;
        vorbis_info_init(&info);
        vorbis_encode_init_vbr(&info, 2, kRate, 0.5f);
        vorbis_comment comment;
        vorbis_comment_init(&comment);
        vorbis_dsp_state dsp;
        vorbis_analysis_init(&dsp, &info);
        vorbis_block block;
        vorbis_block_init(&dsp, &block);
        ogg_stream_state stream;
        ogg_stream_init(&stream, 7);
        ogg_packet h1, h2, h3;
        vorbis_analysis_headerout(&dsp, &comment, &h1, &h2, &h3);
        ogg_stream_packetin(&stream, &h1);
        ogg_stream_packetin(&stream, &h2);
        ogg_stream_packetin(&stream, &h3);
        FILE* file = fopen(name, "wb");
        ogg_page page;
        while (ogg_stream_flush(&stream, &page) != 0) {
            fwrite(page.header, 1, page.header_len, file);
            fwrite(page.body, 1, page.body_len, file);
        }
        const uint32_t frames = uint32_t(kRate * kSeconds);
        for (uint32_t done = 0;;) {
            const uint32_t n = frames - done < 1024 ? frames - done : 1024;
            if (n == 0) {
                vorbis_analysis_wrote(&dsp, 0);
            } else {
                float** buffer = vorbis_analysis_buffer(&dsp, (int)n);
                for (uint32_t i = 0; i < n; ++i) {
                    const double t = double(done + i) / kRate;
                    const double step = floor(t * 4.0);
                    const double f = base * (1.0 + 0.25 * fmod(step, 3.0));
                    buffer[0][i] = float(0.3 * sin(2 * M_PI * f * t) + 0.1 * sin(2 * M_PI * f * 1.5 * t));
                    buffer[1][i] = float(0.3 * sin(2 * M_PI * f * 1.25 * t) + 0.05 * sin(2 * M_PI * 3 * f * t));
                }
                vorbis_analysis_wrote(&dsp, (int)n);
            }
            while (vorbis_analysis_blockout(&dsp, &block) == 1) {
                vorbis_analysis(&block, nullptr);
                vorbis_bitrate_addblock(&block);
                ogg_packet packet;
                while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                    ogg_stream_packetin(&stream, &packet);
                    while (ogg_stream_pageout(&stream, &page) != 0) {
                        fwrite(page.header, 1, page.header_len, file);
                        fwrite(page.body, 1, page.body_len, file);
                    }
                }
            }
            if (n == 0)
                break;
            done += n;
        }
        while (ogg_stream_flush(&stream, &page) != 0) {
            fwrite(page.header, 1, page.header_len, file);
            fwrite(page.body, 1, page.body_len, file);
        }
        fclose(file);
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }

    char    m_Folder[64];
    bool    m_Ready = false;
};

CStreamBenchSetup& Setup()
{
    static CStreamBenchSetup s_Setup;
    return s_Setup;
}

// One stream of the file (with the second cross-faded into it) until it ends: processor seconds
// per second of audio.
struct SStreamRun
{
    double  m_Caller;       // the caller's Play (and QueueCrossFade), in seconds
    double  m_Decoding;     // the caller's part and the service thread's, per audio second
    double  m_Service;
    double  m_Process;
    double  m_Others;       // neither the caller nor the service thread: OpenAL Soft's mixer
    double  m_Passes;       // the service thread's passes per audio second
};

SStreamRun StreamOnce(const char* second)
{
    CStreamSound stream;
    const double processStart = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double callerStart = ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
    const bool playing = stream.Play("A.ogg", 0, false);
    if (second)
        stream.QueueCrossFade(0.5f, second, false);
    const double caller = ClockSeconds(CLOCK_THREAD_CPUTIME_ID) - callerStart;
    const double duration = stream.GetDuration();
    while (playing && stream.IsPlaying())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    stream.Reap();
    const double process = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
    // The caller's whole time includes this loop's waiting.
    const double callerWhole = ClockSeconds(CLOCK_THREAD_CPUTIME_ID) - callerStart;
    const double service = stream.GetServiceThreadCPUSeconds();
    if (duration <= 0)
        return SStreamRun{caller, 0, 0, 0, 0, 0};
    return SStreamRun{caller, (caller + service) / duration, service / duration, process / duration,
                      (process - callerWhole - service) / duration, stream.GetServicePassCount() / duration};
}

// Streams the file (and cross-fades the second into it) until it ends; the manual time is the
// decoding threads' processor time per second of audio.
void StreamFiles(benchmark::State& state, const char* second)
{
    if (!Setup().Ready()) {
        state.SkipWithError("no OpenAL device");
        return;
    }
    SStreamRun total = {};
    for (auto _ : state) {
        const SStreamRun run = StreamOnce(second);
        total.m_Caller += run.m_Caller;
        total.m_Service += run.m_Service;
        total.m_Process += run.m_Process;
        total.m_Others += run.m_Others;
        total.m_Passes += run.m_Passes;
        state.SetIterationTime(run.m_Decoding);
    }
    const double iterations = double(state.iterations());
    state.counters["process_cpu_per_audio_second"] = total.m_Process / iterations;
    // The two parts of the manual time: the caller's Play (and QueueCrossFade) once, in seconds,
    // and the service thread per second of audio.
    state.counters["play_cpu_seconds"] = total.m_Caller / iterations;
    state.counters["service_cpu_per_audio_second"] = total.m_Service / iterations;
    // What the goals leave out: OpenAL Soft's mixer thread.
    state.counters["mixer_cpu_per_audio_second"] = total.m_Others / iterations;
    // Each pass is a wake of the service thread: the fewer, the less it costs beside decoding.
    state.counters["service_passes_per_audio_second"] = total.m_Passes / iterations;
}

void BM_StreamOgg(benchmark::State& state)
{
    StreamFiles(state, nullptr);
}
BENCHMARK(BM_StreamOgg)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StreamOggCrossFade(benchmark::State& state)
{
    StreamFiles(state, "B.ogg");
}
BENCHMARK(BM_StreamOggCrossFade)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The yardstick: ov_read alone decoding the files into a buffer of the stream's refill size.
double DecodeSeconds(const char* name)
{
    OggVorbis_File file;
    if (ov_fopen(name, &file) != 0)
        return 0.0;
    std::vector<char> buffer(40000);
    long got;
    int section = 0;
    do {
        got = ov_read(&file, buffer.data(), (int)buffer.size(), 0, 2, 1, &section);
        benchmark::DoNotOptimize(buffer.data());
    } while (got > 0 || got == OV_HOLE);
    const double seconds = ov_time_total(&file, -1);
    ov_clear(&file);
    return seconds;
}

void DecodeFiles(benchmark::State& state, bool both)
{
    if (!Setup().Ready()) {
        state.SkipWithError("no OpenAL device");
        return;
    }
    for (auto _ : state) {
        const double start = ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double duration = DecodeSeconds("A.ogg");
        if (both)
            DecodeSeconds("B.ogg");
        state.SetIterationTime((ClockSeconds(CLOCK_THREAD_CPUTIME_ID) - start) / duration);
    }
}

void BM_DecodeOgg(benchmark::State& state)
{
    DecodeFiles(state, false);
}
BENCHMARK(BM_DecodeOgg)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_DecodeTwoOggs(benchmark::State& state)
{
    DecodeFiles(state, true);
}
BENCHMARK(BM_DecodeTwoOggs)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The stream and ov_read alone in turn, the order swapped every pair, so that a busy phase of a
// shared machine falls on both sides alike: each pair compares one stream with the same files
// decoded five times in a row (after one untimed decode), and the median ratio is the figure.
double DecodeHotPerAudioSecond(bool both)
{
    DecodeSeconds("A.ogg");
    if (both)
        DecodeSeconds("B.ogg");
    const int kRuns = 5;
    const double start = ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
    double seconds = 0.0;
    for (int run = 0; run < kRuns; ++run) {
        seconds += DecodeSeconds("A.ogg");
        if (both)
            DecodeSeconds("B.ogg");
    }
    return seconds > 0 ? (ClockSeconds(CLOCK_THREAD_CPUTIME_ID) - start) / seconds : 0.0;
}

void StreamPaired(benchmark::State& state, const char* second)
{
    if (!Setup().Ready()) {
        state.SkipWithError("no OpenAL device");
        return;
    }
    std::vector<double> ratios;
    bool streamFirst = true;
    for (auto _ : state) {
        double yardstick = 0.0;
        if (!streamFirst)
            yardstick = DecodeHotPerAudioSecond(second != nullptr);
        const SStreamRun run = StreamOnce(second);
        if (streamFirst)
            yardstick = DecodeHotPerAudioSecond(second != nullptr);
        if (yardstick > 0)
            ratios.push_back(run.m_Decoding / yardstick);
        state.SetIterationTime(run.m_Decoding);
        streamFirst = !streamFirst;
    }
    if (ratios.empty())
        return;
    std::sort(ratios.begin(), ratios.end());
    state.counters["pair_ratio"] = ratios[ratios.size() / 2];
}

void BM_StreamOggPaired(benchmark::State& state)
{
    StreamPaired(state, nullptr);
}
BENCHMARK(BM_StreamOggPaired)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_StreamOggCrossFadePaired(benchmark::State& state)
{
    StreamPaired(state, "B.ogg");
}
BENCHMARK(BM_StreamOggCrossFadePaired)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// What decoding in batches costs by itself: ov_read of the smallest refill (40,000 bytes, the
// batch a cross-fading stream refills in; with a second file, the same from it too), then a
// pause as long as the batch plays, as the stream's service thread works. Caches and predictors
// go cold in the pauses, which makes each batch dearer than the same bytes decoded in one run:
// the difference between the stream and ov_read alone that is not the stream's own.
double DecodeInBatchesSeconds(const char* name, const char* second)
{
    OggVorbis_File files[2];
    const int count = second ? 2 : 1;
    if (ov_fopen(name, &files[0]) != 0)
        return 0.0;
    if (second && ov_fopen(second, &files[1]) != 0) {
        ov_clear(&files[0]);
        return 0.0;
    }
    std::vector<char> buffer(kStreamRefillBytes);
    const double bytesPerSecond = double(kRate) * 4.0;
    bool more = true;
    while (more) {
        for (int f = 0; f < count; ++f) {
            uint32_t done = 0;
            int section = 0;
            while (done < buffer.size()) {
                const long got = ov_read(&files[f], buffer.data() + done, int(buffer.size() - done), 0, 2, 1, &section);
                if (got == OV_HOLE)
                    continue;
                if (got <= 0) {
                    more = false;
                    break;
                }
                done += uint32_t(got);
            }
            benchmark::DoNotOptimize(buffer.data());
        }
        if (more)
            std::this_thread::sleep_for(std::chrono::duration<double>(buffer.size() / bytesPerSecond));
    }
    const double seconds = ov_time_total(&files[0], -1);
    for (int f = 0; f < count; ++f)
        ov_clear(&files[f]);
    return seconds;
}

void DecodeInBatches(benchmark::State& state, const char* second)
{
    if (!Setup().Ready()) {
        state.SkipWithError("no OpenAL device");
        return;
    }
    for (auto _ : state) {
        const double start = ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double duration = DecodeInBatchesSeconds("A.ogg", second);
        state.SetIterationTime((ClockSeconds(CLOCK_THREAD_CPUTIME_ID) - start) / duration);
    }
}

void BM_DecodeOggInBatches(benchmark::State& state)
{
    DecodeInBatches(state, nullptr);
}
BENCHMARK(BM_DecodeOggInBatches)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DecodeTwoOggsInBatches(benchmark::State& state)
{
    DecodeInBatches(state, "B.ogg");
}
BENCHMARK(BM_DecodeTwoOggsInBatches)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

BENCH_TIME_RATIO("Ogg stream: decoding threads' CPU per audio second vs ov_read alone",
                 "BM_StreamOgg/iterations:1/manual_time", "BM_DecodeOgg/iterations:20/manual_time", 1.3);
BENCH_TIME_RATIO("Ogg cross-fade: decoding threads' CPU per audio second vs decoding both",
                 "BM_StreamOggCrossFade/iterations:1/manual_time", "BM_DecodeTwoOggs/iterations:20/manual_time", 1.3);

// The same goals from pairs timed in turn.
BENCH_PAIRED_RATIO("Ogg stream (paired): decoding threads' CPU per audio second vs ov_read alone",
                   "BM_StreamOggPaired/iterations:3/manual_time", 1.3);
BENCH_PAIRED_RATIO("Ogg cross-fade (paired): decoding threads' CPU per audio second vs decoding both",
                   "BM_StreamOggCrossFadePaired/iterations:3/manual_time", 1.3);

// Reported only: the stream against the same decoding in batches.
BENCH_TIME_RATIO("Ogg stream vs ov_read in batches of four buffers with pauses (reported)",
                 "BM_StreamOgg/iterations:1/manual_time", "BM_DecodeOggInBatches/iterations:1/manual_time", 0);
BENCH_TIME_RATIO("Ogg cross-fade vs both files' ov_read in batches of four buffers (reported)",
                 "BM_StreamOggCrossFade/iterations:1/manual_time", "BM_DecodeTwoOggsInBatches/iterations:1/manual_time", 0);

} // namespace
