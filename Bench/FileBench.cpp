// Reading through CFile from disk beside the same reads from memory and beside plain reads of
// the same bytes: binary values with the bounds check every value reader makes, and text lines
// against a getline pass.
#include "BenchRatio.h"
#include "ByteOrder.h"
#include "File.h"
#include "FileFlags.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

// At 4 bytes each, the values make a file of 400000 bytes, which is also the size of the buffer in
// the plain read.
const uint32_t kValueCount = 100000;
const uint32_t kLineCount = 10000;

// The input files, made once in a temporary folder that is removed at exit.
class CBenchFiles
{
public:
    CBenchFiles()
    {
        // mkdtemp overwrites the six X in place, so the template has to sit in a writable array.
        strcpy(m_Folder, "/tmp/marlowind-filebench-XXXXXX");
        if (!mkdtemp(m_Folder)) {
            // The empty name marks the failure, and the destructor then removes nothing.
            m_Folder[0] = 0;
            return;
        }
        snprintf(m_ValuesPath, sizeof(m_ValuesPath), "%s/Values.bin", m_Folder);
        snprintf(m_LinesPath, sizeof(m_LinesPath), "%s/Lines.txt", m_Folder);
        FILE* values = fopen(m_ValuesPath, "wb");
        for (uint32_t i = 0; values && i < kValueCount; ++i) {
            uint8_t bytes[4];
            // The unsigned product wraps modulo 2^32: 1 gives 2654435761 and 2 gives 1013904226.
            // The values are the same in every run.
            WriteBE32(bytes, i * 2654435761u);
            fwrite(bytes, 1, 4, values);
        }
        if (values)
            fclose(values);
        FILE* lines = fopen(m_LinesPath, "wb");
        for (uint32_t i = 0; lines && i < kLineCount; ++i)
            fprintf(lines, "%s\tProperty%u = %u, \"Text of the value number %u\"\r\n",
                    i % 7 ? "\t" : "", i % 13, i * 7, i);
        if (lines)
            fclose(lines);
    }

    ~CBenchFiles()
    {
        // rmdir removes only an empty folder, so the files go first. The writing benchmarks put
        // Written.txt in the same folder and unlink it themselves when they finish.
        if (m_Folder[0]) {
            unlink(m_ValuesPath);
            unlink(m_LinesPath);
            rmdir(m_Folder);
        }
    }

    char m_Folder[64];
    char m_ValuesPath[96];
    char m_LinesPath[96];
};

CBenchFiles& Files()
{
    // Built at the first call, so a run that selects none of these benchmarks makes no files.
    static CBenchFiles s_Files;
    return s_Files;
}

// Every value read the way the property readers read them: the bytes left checked first.
void ReadValues(benchmark::State& state, uint32_t flags)
{
    for (auto _ : state) {
        CFile file;
        if (!file.Open(Files().m_ValuesPath, flags)) {
            state.SkipWithError("no input file");
            return;
        }
        uint32_t sum = 0;
        for (uint32_t i = 0; i < kValueCount; ++i) {
            // The last value is read with exactly 4 bytes left. A shorter file ends the loop early
            // instead of reading past its end.
            if (file.GetRemaining() < 4)
                break;
            unsigned int value = 0;
            file >> value;
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kValueCount);
}

void BM_ValuesFromDisk(benchmark::State& state)
{
    ReadValues(state, FILE_READ | FILE_ABSOLUTE);
}
BENCHMARK(BM_ValuesFromDisk);

void BM_ValuesFromMemory(benchmark::State& state)
{
    ReadValues(state, FILE_READ | FILE_ABSOLUTE | FILE_LOAD_INTO_MEMORY);
}
BENCHMARK(BM_ValuesFromMemory);

// The yardstick: the same bytes read whole with read() and summed.
void BM_ValuesPlainRead(benchmark::State& state)
{
    // Static, so the 400000 bytes stay off the stack and no allocation falls into the timing.
    static uint8_t bytes[kValueCount * 4];
    for (auto _ : state) {
        int descriptor = open(Files().m_ValuesPath, O_RDONLY);
        ssize_t got = read(descriptor, bytes, sizeof(bytes));
        close(descriptor);
        uint32_t sum = 0;
        // The signed count matters: a failed read gives -1 and the loop adds nothing. A count of
        // 10 would sum the values at 0 and 4 and stop, since 8 + 4 is more than 10.
        for (ssize_t i = 0; i + 4 <= got; i += 4)
            sum += ReadBE32(bytes + i);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kValueCount);
}
BENCHMARK(BM_ValuesPlainRead);

void BM_LinesThroughCFile(benchmark::State& state)
{
    for (auto _ : state) {
        CFile file;
        if (!file.Open(Files().m_LinesPath, FILE_READ | FILE_ABSOLUTE)) {
            state.SkipWithError("no input file");
            return;
        }
        CJString line;
        uint32_t length = 0;
        // The length only keeps the reading from being optimised away. It is not compared with the
        // getline total, which counts the CR LF of each line.
        while (file.ReadLine(line))
            length += line.GetLength();
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * kLineCount);
}
BENCHMARK(BM_LinesThroughCFile);

void BM_LinesThroughGetline(benchmark::State& state)
{
    for (auto _ : state) {
        FILE* stream = fopen(Files().m_LinesPath, "rb");
        char* text = nullptr;
        // A null buffer with size 0 makes getline allocate one and grow it as needed. The same
        // buffer serves all lines of a pass and is freed after the loop.
        size_t room = 0;
        ssize_t got;
        uint32_t length = 0;
        while ((got = getline(&text, &room, stream)) >= 0)
            length += (uint32_t)got;
        free(text);
        fclose(stream);
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * kLineCount);
}
BENCHMARK(BM_LinesThroughGetline);

// Object text as the writers make it: blocks indented and closed with Unindent.
void BM_IndentedTextThroughCFile(benchmark::State& state)
{
    char path[128];
    // Calling Files() here, ahead of the loop, keeps the making of the input files out of the
    // timing.
    snprintf(path, sizeof(path), "%s/Written.txt", Files().m_Folder);
    for (auto _ : state) {
        CFile file;
        if (!file.Open(path, FILE_CREATE | FILE_WRITE | FILE_ABSOLUTE)) {
            state.SkipWithError("cannot write");
            return;
        }
        // 10000 / 4 gives 2500 blocks of four lines each, so the 10000 items reported per
        // iteration are lines written.
        for (uint32_t i = 0; i < kLineCount / 4; ++i) {
            file.NewLine("Object {");
            file.Indent();
            file.NewLine("Property1 = 1");
            file.NewLine("Property2 = \"two\"");
            file.Unindent();
            file.NewLine("}");
        }
        file.Close();
    }
    unlink(path);
    state.SetItemsProcessed(state.iterations() * kLineCount);
}
BENCHMARK(BM_IndentedTextThroughCFile);

void BM_IndentedTextThroughFputs(benchmark::State& state)
{
    char path[128];
    snprintf(path, sizeof(path), "%s/Written.txt", Files().m_Folder);
    for (auto _ : state) {
        FILE* stream = fopen(path, "wb");
        // The same four lines as one ready literal of 49 bytes, tabs included, so this side does
        // no indenting work: 2500 calls write 122500 bytes.
        for (uint32_t i = 0; i < kLineCount / 4; ++i)
            fputs("Object {\r\n\tProperty1 = 1\r\n\tProperty2 = \"two\"\r\n}\r\n", stream);
        fclose(stream);
    }
    unlink(path);
    state.SetItemsProcessed(state.iterations() * kLineCount);
}
BENCHMARK(BM_IndentedTextThroughFputs);

// The strings repeat the function names that BENCHMARK registers, so renaming a benchmark means
// changing them here too.
BENCH_TIME_RATIO("file: indented text with Unindent written through CFile vs fputs",
                 "BM_IndentedTextThroughCFile", "BM_IndentedTextThroughFputs", 0);
BENCH_TIME_RATIO("file: 100k checked values from disk vs from memory",
                 "BM_ValuesFromDisk", "BM_ValuesFromMemory", 1.5);
BENCH_TIME_RATIO("file: 100k checked values from disk vs plain read",
                 "BM_ValuesFromDisk", "BM_ValuesPlainRead", 0);
BENCH_TIME_RATIO("file: 10k text lines through CFile vs getline",
                 "BM_LinesThroughCFile", "BM_LinesThroughGetline", 0);

} // namespace
