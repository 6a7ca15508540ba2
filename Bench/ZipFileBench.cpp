// What serving stored entries costs: every entry of a 50 MB stored archive read through CFile
// against reading the same bytes of the same file with plain read() and against a cat-like
// pass over the whole file; and 4-byte typed values read from an entry against fread. The
// chunk size is the size of each read call.
#include "BenchPaired.h"
#include "BenchRatio.h"
#include "ByteOrder.h"
#include "File.h"
#include "FileFlags.h"
#include "ZipFile.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

const uint32_t kEntryCount = 200;
const uint32_t kEntrySize = 256 * 1024;     // 200 entries of 256 KB: 50 MB of data

// The archive, made once in a temporary folder that is removed at exit.
class CBenchArchive
{
public:
    CBenchArchive()
    {
        strcpy(m_Folder, "/tmp/marlowind-zipbench-XXXXXX");
        if (!mkdtemp(m_Folder)) {
            m_Folder[0] = 0;
            return;
        }
        snprintf(m_Path, sizeof(m_Path), "%s/Bench.zip", m_Folder);
        m_Written = Write();
        m_Opened = m_Written && m_Archive.Open(m_Path, false, "/", false, FILE_ABSOLUTE);
    }

    ~CBenchArchive()
    {
        m_Archive.Close();
        if (m_Folder[0]) {
            unlink(m_Path);
            rmdir(m_Folder);
        }
    }

    bool        IsReady() const { return m_Opened; }
    CZipFile&   GetArchive()    { return m_Archive; }
    const char* GetPath() const { return m_Path; }

private:
    // Stored entries written the way the zip format lays them out: local header, name, data;
    // then the central directory and the end record.
    bool Write()
    {
        FILE* stream = fopen(m_Path, "wb");
        if (!stream)
            return false;
        uint8_t* data = static_cast<uint8_t*>(malloc(kEntrySize));
        uint8_t* directory = static_cast<uint8_t*>(malloc(kEntryCount * 64));
        uint32_t directorySize = 0;
        uint32_t offset = 0;
        bool written = data && directory;
        for (uint32_t i = 0; written && i < kEntryCount; i++) {
            for (uint32_t k = 0; k < kEntrySize; k++)
                data[k] = (uint8_t)(k * 31 + i);
            char name[16];
            uint16_t nameLength = (uint16_t)snprintf(name, sizeof(name), "E%05u.bin", i);
            CZipCentralFields fields = {};
            fields.m_VersionMadeBy = 20;
            fields.m_VersionNeeded = 10;
            fields.m_CRC = CRC32(data, kEntrySize);
            fields.m_CompressedSize = kEntrySize;
            fields.m_UncompressedSize = kEntrySize;
            fields.m_NameLength = nameLength;
            fields.m_LocalHeaderOffset = offset;

            uint8_t header[kZipLocalHeaderSize] = {};
            WriteLE32(header, kZipLocalSignature);
            WriteLE16(header + 4, fields.m_VersionNeeded);
            WriteLE32(header + 14, fields.m_CRC);
            WriteLE32(header + 18, kEntrySize);
            WriteLE32(header + 22, kEntrySize);
            WriteLE16(header + 26, nameLength);
            written = fwrite(header, 1, sizeof(header), stream) == sizeof(header)
                   && fwrite(name, 1, nameLength, stream) == nameLength
                   && fwrite(data, 1, kEntrySize, stream) == kEntrySize;
            offset += kZipLocalHeaderSize + nameLength + kEntrySize;

            WriteLE32(directory + directorySize, kZipCentralSignature);
            fields.Encode(directory + directorySize + 4);
            memcpy(directory + directorySize + kZipCentralRecordSize, name, nameLength);
            directorySize += kZipCentralRecordSize + nameLength;
        }
        uint8_t end[kZipEndRecordSize] = {};
        WriteLE32(end, kZipEndSignaturePK);
        WriteLE16(end + 8, kEntryCount);
        WriteLE16(end + 10, kEntryCount);
        WriteLE32(end + 12, directorySize);
        WriteLE32(end + 16, offset);
        written = written && fwrite(directory, 1, directorySize, stream) == directorySize
               && fwrite(end, 1, sizeof(end), stream) == sizeof(end);
        free(data);
        free(directory);
        return fclose(stream) == 0 && written;
    }

    char     m_Folder[64];
    char     m_Path[96];
    bool     m_Written = false;
    bool     m_Opened = false;
    CZipFile m_Archive;             // read once, kept open like the archives mounted at start-up
};

CBenchArchive& GetBenchArchive()
{
    static CBenchArchive archive;
    return archive;
}

// Every entry once through CFile in reads of the chunk size.
void ReadEveryEntry(CZipFile& archive, uint8_t* buffer, uint32_t chunk)
{
    for (uint32_t i = 0; i < archive.GetEntryCount(); i++) {
        CFile file;
        file.Attach(archive.OpenEntry(archive.GetEntry(i)->m_Name, FILE_READ), FILE_READ);
        while (file.Read(buffer, chunk) == chunk)
            benchmark::DoNotOptimize(buffer[0]);
    }
}

// The whole file once from offset 0 in reads of the chunk size.
void ReadWholeFileOnce(const char* path, uint8_t* buffer, size_t chunk)
{
    int descriptor = open(path, O_RDONLY);
    while (read(descriptor, buffer, chunk) > 0)
        benchmark::DoNotOptimize(buffer[0]);
    close(descriptor);
}

void EveryEntryThroughCFile(benchmark::State& state)
{
    CBenchArchive& bench = GetBenchArchive();
    if (!bench.IsReady()) {
        state.SkipWithError("the benchmark archive could not be made");
        return;
    }
    CZipFile& archive = bench.GetArchive();
    const uint32_t chunk = (uint32_t)state.range(0);
    uint8_t* buffer = static_cast<uint8_t*>(malloc(chunk));
    for (auto _ : state)
        ReadEveryEntry(archive, buffer, chunk);
    free(buffer);
    state.SetBytesProcessed(int64_t(state.iterations()) * kEntryCount * kEntrySize);
}

// The 64 KB entry reads and cat's pass timed in turn, each with its own buffer, so that a busy
// phase of the shared machine falls on both alike.
void EveryEntryPairedWithCat(benchmark::State& state)
{
    CBenchArchive& bench = GetBenchArchive();
    if (!bench.IsReady()) {
        state.SkipWithError("the benchmark archive could not be made");
        return;
    }
    const uint32_t chunk = 64 * 1024;
    const size_t catChunk = 128 * 1024;
    uint8_t* buffer = static_cast<uint8_t*>(malloc(chunk));
    uint8_t* catBuffer = static_cast<uint8_t*>(malloc(catChunk));
    BenchPaired::Run(state, [&] { ReadEveryEntry(bench.GetArchive(), buffer, chunk); },
                     [&] { ReadWholeFileOnce(bench.GetPath(), catBuffer, catChunk); });
    free(buffer);
    free(catBuffer);
}

void SameBytesWithPlainRead(benchmark::State& state)
{
    CBenchArchive& bench = GetBenchArchive();
    if (!bench.IsReady()) {
        state.SkipWithError("the benchmark archive could not be made");
        return;
    }
    CZipFile& archive = bench.GetArchive();
    const uint32_t chunk = (uint32_t)state.range(0);
    uint8_t* buffer = static_cast<uint8_t*>(malloc(chunk));
    int descriptor = open(bench.GetPath(), O_RDONLY);
    for (auto _ : state) {
        for (uint32_t i = 0; i < archive.GetEntryCount(); i++) {
            const CZipEntry* entry = archive.GetEntry(i);
            lseek(descriptor, entry->m_DataOffset, SEEK_SET);
            for (uint32_t left = entry->m_Fields.m_UncompressedSize; left > 0;) {
                ssize_t got = read(descriptor, buffer, left < chunk ? left : chunk);
                if (got <= 0)
                    break;
                benchmark::DoNotOptimize(buffer[0]);
                left -= (uint32_t)got;
            }
        }
    }
    close(descriptor);
    free(buffer);
    state.SetBytesProcessed(int64_t(state.iterations()) * kEntryCount * kEntrySize);
}

// The whole file from offset 0 in reads of the given size.
void ReadWholeFile(benchmark::State& state, size_t chunk)
{
    CBenchArchive& bench = GetBenchArchive();
    if (!bench.IsReady()) {
        state.SkipWithError("the benchmark archive could not be made");
        return;
    }
    uint8_t* buffer = static_cast<uint8_t*>(malloc(chunk));
    for (auto _ : state)
        ReadWholeFileOnce(bench.GetPath(), buffer, chunk);
    free(buffer);
    state.SetBytesProcessed(int64_t(state.iterations()) * kEntryCount * kEntrySize);
}

// What cat does: the whole file in 128 KB reads.
void CatLikeRead(benchmark::State& state)
{
    ReadWholeFile(state, 128 * 1024);
}

// The cat-like pass with the caller's read size, so that only the size of each read call
// differs from cat.
void WholeFileInChunks(benchmark::State& state)
{
    ReadWholeFile(state, size_t(state.range(0)));
}

// Every 4-byte value of one entry, big-endian, through CFile.
void TypedValuesFromAnEntry(benchmark::State& state)
{
    CBenchArchive& bench = GetBenchArchive();
    if (!bench.IsReady()) {
        state.SkipWithError("the benchmark archive could not be made");
        return;
    }
    CZipFile& archive = bench.GetArchive();
    for (auto _ : state) {
        CFile file;
        file.Attach(archive.OpenEntry(archive.GetEntry(7)->m_Name, FILE_READ), FILE_READ);
        uint32_t sum = 0;
        for (uint32_t i = 0; i < kEntrySize / 4; i++) {
            unsigned int value = 0;
            file >> value;
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * (kEntrySize / 4));
}

// The same values with fread from a stream on the archive, positioned at the entry's data.
void TypedValuesWithFread(benchmark::State& state)
{
    CBenchArchive& bench = GetBenchArchive();
    if (!bench.IsReady()) {
        state.SkipWithError("the benchmark archive could not be made");
        return;
    }
    const CZipEntry* entry = bench.GetArchive().GetEntry(7);
    for (auto _ : state) {
        FILE* stream = fopen(bench.GetPath(), "rb");
        fseek(stream, (long)entry->m_DataOffset, SEEK_SET);
        uint32_t sum = 0;
        for (uint32_t i = 0; i < kEntrySize / 4; i++) {
            uint8_t bytes[4];
            if (fread(bytes, 1, 4, stream) != 4)
                break;
            sum += ReadBE32(bytes);
        }
        fclose(stream);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * (kEntrySize / 4));
}

BENCH_TIME_RATIO("zip: every entry of 50 MB in 64 KB reads vs cat",
                 "EveryEntryThroughCFile/65536", "CatLikeRead", 1.25);
BENCH_PAIRED_RATIO("zip: every entry of 50 MB in 64 KB reads vs cat (paired)", "EveryEntryPairedWithCat", 1.25);
BENCH_TIME_RATIO("zip: every entry of 50 MB in 4 KB reads vs cat",
                 "EveryEntryThroughCFile/4096", "CatLikeRead", 0);
BENCH_TIME_RATIO("zip: every entry, 64 KB reads vs plain read of the entries",
                 "EveryEntryThroughCFile/65536", "SameBytesWithPlainRead/65536", 0);
// Where the gap between the 64 KB entry reads and cat lies: in the number of read calls, not in
// the archive. The file is freshly written, so the page cache holds it in large folios and the
// kernel copies it at several GB/s; each read call then costs a fixed part (the system call,
// the lookup of the folios) that weighs against little copying, and 64 KB reads make twice the
// calls of cat's 128 KB. The whole file from offset 0 in 64 KB reads carries most of the
// entries' distance from cat, and the entries' bytes in 128 KB reads, at their unaligned
// offsets, come level with cat. The caller chooses the read size; the entry reader tops a read
// below 128 KB up to one system read of 128 KB with the entry's next bytes, read ahead into its
// own buffer and copied out at the next read: half the calls of the 64 KB row, for a second
// copy of half its bytes, which saves a few per cent in pairs and most of the 4 KB row's time.
// So the first line below bounds the 64 KB row from above; these rows run one after another on
// a shared machine, so single runs of them scatter by about a tenth (the paired line above
// does not).
BENCH_TIME_RATIO("zip: whole file from offset 0 in 64 KB reads vs cat (read-size ceiling)",
                 "WholeFileInChunks/65536", "CatLikeRead", 0);
BENCH_TIME_RATIO("zip: plain read of the entries in 128 KB reads vs cat",
                 "SameBytesWithPlainRead/131072", "CatLikeRead", 0);
BENCH_TIME_RATIO("zip: 4-byte typed reads from an entry vs fread",
                 "TypedValuesFromAnEntry", "TypedValuesWithFread", 2.0);

} // namespace

BENCHMARK(CatLikeRead)->Unit(benchmark::kMillisecond);
BENCHMARK(TypedValuesFromAnEntry);
BENCHMARK(TypedValuesWithFread);
BENCHMARK(EveryEntryThroughCFile)->Arg(4096)->Arg(65536)->Arg(kEntrySize)->Unit(benchmark::kMillisecond);
BENCHMARK(SameBytesWithPlainRead)->Arg(4096)->Arg(65536)->Arg(131072)->Arg(kEntrySize)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeFileInChunks)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(EveryEntryPairedWithCat)->Unit(benchmark::kMillisecond);
