// Compiled frame records of an 800 x 600 16-bit frame written to and read from a memory file,
// against a plain memcpy of the same number of bytes: the byte-order conversion of every pixel
// should cost little beside moving the bytes.
#include "File.h"
#include "FileFlags.h"
#include "Frame.h"
#include "MemFile.h"

#include <benchmark/benchmark.h>

#include <stdint.h>
#include <string.h>

#include <vector>

namespace {

const uint32_t kWidth = 800;
const uint32_t kHeight = 600;

void MakeFrame(CFrame& frame)
{
    frame.Create(kWidth, kHeight, 16);
    uint8_t* pixels = frame.GetPixels();
    for (uint32_t i = 0; i < kWidth * kHeight * 2; ++i)
        pixels[i] = uint8_t(i * 13 + (i >> 11));
}

CMemFileBuf* AttachMemory(CFile& file)
{
    CMemFileBuf* buffer = new ("FrameFileBench", __LINE__) CMemFileBuf;
    file.Attach(buffer, FILE_READ | FILE_WRITE);
    return buffer;
}

void SetByteCount(benchmark::State& state, uint32_t bytes)
{
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}

void BM_WriteFrmFile(benchmark::State& state)
{
    CFrame frame;
    MakeFrame(frame);
    CFile file;
    CMemFileBuf* buffer = AttachMemory(file);
    for (auto _ : state) {
        buffer->Clear();
        frame.WriteFrmFile(file);
        benchmark::ClobberMemory();
    }
    SetByteCount(state, buffer->GetDataSize());
}
BENCHMARK(BM_WriteFrmFile);

void BM_ReadFrmFile(benchmark::State& state)
{
    CFrame frame;
    MakeFrame(frame);
    CFile file;
    CMemFileBuf* buffer = AttachMemory(file);
    frame.WriteFrmFile(file);
    CFrame back;
    for (auto _ : state) {
        buffer->Seek(0);
        if (!back.ReadFrmFile(file))
            state.SkipWithError("the record did not read");
        benchmark::ClobberMemory();
    }
    SetByteCount(state, buffer->GetDataSize());
}
BENCHMARK(BM_ReadFrmFile);

// The yardstick: the record's bytes copied once.
void BM_MemcpyRecordBytes(benchmark::State& state)
{
    const size_t size = FRAME_RECORD_HEADER_SIZE + size_t(kWidth) * kHeight * 2 + size_t(kHeight) * 4;
    std::vector<uint8_t> source(size, 0x5A), target(size);
    for (auto _ : state) {
        memcpy(target.data(), source.data(), size);
        benchmark::ClobberMemory();
    }
    SetByteCount(state, uint32_t(size));
}
BENCHMARK(BM_MemcpyRecordBytes);

} // namespace
