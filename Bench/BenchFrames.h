// What the blit benchmarks share: random pictures, pixman images over our frames, and whole-frame
// passes of a blit type, pixman and memcpy that count one item per destination pixel.
#pragma once

#include "BlitType.h"
#include "Frame.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <random>
#include <string.h>

namespace BenchFrames {

inline void SetPixelCount(benchmark::State& state, CFrame& destination)
{
    state.SetItemsProcessed(state.iterations() * int64_t(destination.GetWidth()) * destination.GetHeight());
}

inline void FillRandom(CFrame& frame, uint32_t seed)
{
    std::mt19937 random(seed);
    uint8_t* p = frame.GetPixels();
    const size_t bytes = size_t(frame.GetStride()) * frame.GetHeight() * frame.GetBytesPerPixel();
    for (size_t i = 0; i < bytes; ++i)
        p[i] = uint8_t(random());
}

// A pixman image sharing the frame's pixels; release with pixman_image_unref.
inline pixman_image_t* Wrap(CFrame& frame, pixman_format_code_t format)
{
    return pixman_image_create_bits(format, int(frame.GetWidth()), int(frame.GetHeight()),
                                    reinterpret_cast<uint32_t*>(frame.GetPixels()),
                                    int(frame.GetStride() * frame.GetBytesPerPixel()));
}

// The whole source onto the whole destination (both of one size) through the type.
inline void RunBlit(benchmark::State& state, CBlitType& type, CFrame& source, CFrame& destination)
{
    BlitFunction function = type.GetBlitFunction(&source, &destination);
    CRect rect;
    rect.Set(0, 0, int32_t(destination.GetWidth()), int32_t(destination.GetHeight()));
    for (auto _ : state) {
        function(&source, rect, &destination, rect, &type);
        benchmark::ClobberMemory();
    }
    SetPixelCount(state, destination);
}

// pixman's composite of the whole source (through the mask, when given) onto the destination.
inline void RunPixman(benchmark::State& state, pixman_op_t op, CFrame& source, pixman_format_code_t sourceFormat,
                      pixman_image_t* mask, CFrame& destination, pixman_format_code_t destinationFormat)
{
    pixman_image_t* s = Wrap(source, sourceFormat);
    pixman_image_t* d = Wrap(destination, destinationFormat);
    for (auto _ : state) {
        pixman_image_composite32(op, s, mask, d, 0, 0, 0, 0, 0, 0, int(destination.GetWidth()),
                                 int(destination.GetHeight()));
        benchmark::ClobberMemory();
    }
    pixman_image_unref(s);
    pixman_image_unref(d);
    SetPixelCount(state, destination);
}

// memcpy of the destination's bytes: the yardstick of every opaque copy.
inline void RunMemcpy(benchmark::State& state, CFrame& source, CFrame& destination)
{
    const size_t bytes = size_t(destination.GetWidth()) * destination.GetHeight() * destination.GetBytesPerPixel();
    for (auto _ : state) {
        memcpy(destination.GetPixels(), source.GetPixels(), bytes);
        benchmark::ClobberMemory();
    }
    SetPixelCount(state, destination);
}

} // namespace BenchFrames
