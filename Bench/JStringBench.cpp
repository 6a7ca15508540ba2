// Where our string stands: copying, appending and formatting with CJString against
// std::string doing the same work. The global operators are replaced in this process, so the
// std::string yardsticks of copies and appends are given glibc's malloc through an allocator
// of their own: the yardstick is the library as programs usually have it.
#include "BenchPaired.h"
#include "BenchRatio.h"
#include "JString.h"

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <stdlib.h>

#include <new>
#include <string>

namespace {

// std::string on glibc's malloc, whatever the global operators do.
template <class T>
struct CMallocAllocator
{
    using value_type = T;
    CMallocAllocator() = default;
    template <class U>
    CMallocAllocator(const CMallocAllocator<U>&) {}
    T* allocate(size_t count)
    {
        void* block = malloc(count * sizeof(T));
        if (!block)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) { free(block); }
    template <class U>
    bool operator==(const CMallocAllocator<U>&) const { return true; }
    template <class U>
    bool operator!=(const CMallocAllocator<U>&) const { return false; }
};
using MallocString = std::basic_string<char, std::char_traits<char>, CMallocAllocator<char>>;

const char kShortText[] = "Level 12";                                   // fits std::string's inline buffer
const char kLongText[] = "Levels/Standard/-Coral Reef/Properties.txt";  // a typical path

const char* TextOfLength(int64_t length)
{
    return length <= 8 ? kShortText : kLongText;
}

// ---- copying: a copy made and dropped ------------------------------------------------------

void BM_CopyJString(benchmark::State& state)
{
    const CJString source(TextOfLength(state.range(0)));
    for (auto _ : state) {
        CJString copy(source);
        benchmark::DoNotOptimize(copy.GetStringBuffer());
    }
}
BENCHMARK(BM_CopyJString)->Arg(8)->Arg(43);

void BM_CopyStdString(benchmark::State& state)
{
    const MallocString source(TextOfLength(state.range(0)));
    for (auto _ : state) {
        MallocString copy(source);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyStdString)->Arg(8)->Arg(43);

// A copy that is then changed: copy on write pays here.
void BM_CopyAndChangeJString(benchmark::State& state)
{
    const CJString source(kLongText);
    for (auto _ : state) {
        CJString copy(source);
        copy.SetAt(0, 'l');
        benchmark::DoNotOptimize(copy.GetText());
    }
}
BENCHMARK(BM_CopyAndChangeJString);

void BM_CopyAndChangeStdString(benchmark::State& state)
{
    const MallocString source(kLongText);
    for (auto _ : state) {
        MallocString copy(source);
        copy[0] = 'l';
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyAndChangeStdString);

// ---- appending: a text built from n pieces of 8 characters ---------------------------------

void BM_AppendJString(benchmark::State& state)
{
    const int64_t pieces = state.range(0);
    for (auto _ : state) {
        CJString text;
        for (int64_t i = 0; i < pieces; ++i)
            text.Append("piece-8,", 8); // exact growth: one new buffer per append
        benchmark::DoNotOptimize(text.GetText());
    }
    state.SetItemsProcessed(state.iterations() * pieces);
}
BENCHMARK(BM_AppendJString)->Arg(4)->Arg(64)->Arg(1024);

void BM_AppendJStringReserved(benchmark::State& state)
{
    const int64_t pieces = state.range(0);
    for (auto _ : state) {
        CJString text;
        text.Reserve((unsigned int)pieces * 8);
        for (int64_t i = 0; i < pieces; ++i)
            text.Append("piece-8,", 8);
        benchmark::DoNotOptimize(text.GetText());
    }
    state.SetItemsProcessed(state.iterations() * pieces);
}
BENCHMARK(BM_AppendJStringReserved)->Arg(4)->Arg(64)->Arg(1024);

void BM_AppendStdString(benchmark::State& state)
{
    const int64_t pieces = state.range(0);
    for (auto _ : state) {
        MallocString text;
        for (int64_t i = 0; i < pieces; ++i)
            text.append("piece-8,", 8);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * pieces);
}
BENCHMARK(BM_AppendStdString)->Arg(4)->Arg(64)->Arg(1024);

// ---- formatting: a text, an integer and a float into a string ------------------------------

void BM_FormatJString(benchmark::State& state)
{
    CJString text;
    int value = 0;
    for (auto _ : state) {
        text.Format("%s: %d points in %.2f seconds", "Coral Reef", ++value, 93.25);
        benchmark::DoNotOptimize(text.GetText());
    }
}
BENCHMARK(BM_FormatJString);

// The same with a fresh string each time, so the buffer is never reused.
void BM_FormatJStringFresh(benchmark::State& state)
{
    int value = 0;
    for (auto _ : state) {
        CJString text;
        text.Format("%s: %d points in %.2f seconds", "Coral Reef", ++value, 93.25);
        benchmark::DoNotOptimize(text.GetText());
    }
}
BENCHMARK(BM_FormatJStringFresh);

void BM_FormatStdString(benchmark::State& state)
{
    std::string text;
    int value = 0;
    for (auto _ : state) {
        char local[256];
        const int length = snprintf(local, sizeof(local), "%s: %d points in %.2f seconds", "Coral Reef", ++value, 93.25);
        text.assign(local, (size_t)length);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_FormatStdString);

void BM_FormatStdStringFresh(benchmark::State& state)
{
    int value = 0;
    for (auto _ : state) {
        char local[256];
        const int length = snprintf(local, sizeof(local), "%s: %d points in %.2f seconds", "Coral Reef", ++value, 93.25);
        std::string text(local, (size_t)length);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_FormatStdStringFresh);

// ---- one character at a time: 10,000 single-character appends ---------------------------------

const int kSingleAppends = 10000;

void BM_AppendCharJString(benchmark::State& state)
{
    for (auto _ : state) {
        CJString text;
        for (int i = 0; i < kSingleAppends; ++i)
            text += (char)('a' + i % 26);
        benchmark::DoNotOptimize(text.GetText());
    }
    state.SetItemsProcessed(state.iterations() * kSingleAppends);
}
BENCHMARK(BM_AppendCharJString);

void BM_AppendCharStdString(benchmark::State& state)
{
    for (auto _ : state) {
        MallocString text;
        for (int i = 0; i < kSingleAppends; ++i)
            text += (char)('a' + i % 26);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * kSingleAppends);
}
BENCHMARK(BM_AppendCharStdString);

// ---- a character searched in 1,000 (found at the end) ---------------------------------------

CJString ThousandCharacters(char last)
{
    CJString text;
    text.Reserve(1000);
    for (int i = 0; i < 999; ++i)
        text += (char)('a' + i % 23);
    text += last;
    return text;
}

void BM_FindCharJString(benchmark::State& state)
{
    const CJString text = ThousandCharacters('z');
    for (auto _ : state) {
        int found = text.Find((uint16_t)'z');
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindCharJString);

void BM_FindCharMemchr(benchmark::State& state)
{
    const CJString text = ThousandCharacters('z');
    const char* bytes = text.GetText();
    for (auto _ : state) {
        benchmark::DoNotOptimize(bytes);
        const void* found = memchr(bytes, 'z', 1000);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindCharMemchr);

// ---- 1,000 characters compared without case (equal but for case) ----------------------------

void BM_CompareNoCaseJString(benchmark::State& state)
{
    const CJString a = ThousandCharacters('z');
    CJString b = a;
    b.MakeUpper();
    for (auto _ : state) {
        int result = a.CompareNoCase(b);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_CompareNoCaseJString);

void BM_CompareNoCaseStrcasecmp(benchmark::State& state)
{
    const CJString a = ThousandCharacters('z');
    CJString b = a;
    b.MakeUpper();
    const char* x = a.GetText();
    const char* y = b.GetText();
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        int result = strcasecmp(x, y);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_CompareNoCaseStrcasecmp);

// ---- empty strings made and dropped (every default-constructed member) -----------------------

void BM_EmptyJString(benchmark::State& state)
{
    for (auto _ : state) {
        CJString text;
        benchmark::DoNotOptimize(text.GetStringBuffer());
    }
}
BENCHMARK(BM_EmptyJString)->Threads(1)->Threads(4);

BENCH_TIME_RATIO("string: 10,000 one-character appends vs std::string",
                 "BM_AppendCharJString", "BM_AppendCharStdString", 3.0);
BENCH_TIME_RATIO("string: copy of 8 characters vs std::string",
                 "BM_CopyJString/8", "BM_CopyStdString/8", 0);
BENCH_TIME_RATIO("string: copy of 43 characters vs std::string",
                 "BM_CopyJString/43", "BM_CopyStdString/43", 0);
BENCH_TIME_RATIO("string: append of 1024 pieces vs std::string",
                 "BM_AppendJString/1024", "BM_AppendStdString/1024", 0);

// ---- paired: ours and the yardstick in turn in one benchmark -------------------------------

// A text of the given length, ending in 'z' (found at the end), from the characters of paths.
CJString TextOfLengthEndingInZ(int64_t length)
{
    const char* pattern = "Levels/Standard/-Coral Reef/Properties.txt_";
    std::string text;
    for (int64_t i = 0; i + 1 < length; ++i)
        text += pattern[i % 43] == 'z' ? 'y' : pattern[i % 43];
    text += 'z';
    return CJString(text.c_str());
}

// Equal but for case: our CompareNoCase against strcasecmp walks the whole text.
void BM_PairedCompareNoCase(benchmark::State& state)
{
    const CJString a = TextOfLengthEndingInZ(state.range(0));
    CJString b = a;
    b.MakeUpper();
    const char* x = a.GetText();
    const char* y = b.GetText();
    BenchPaired::RunCounted(
        state,
        [&](int64_t n) {
            for (int64_t i = 0; i < n; ++i) {
                benchmark::DoNotOptimize(&a);
                int result = a.CompareNoCase(b);
                benchmark::DoNotOptimize(result);
            }
        },
        [&](int64_t n) {
            for (int64_t i = 0; i < n; ++i) {
                benchmark::DoNotOptimize(x);
                int result = strcasecmp(x, y);
                benchmark::DoNotOptimize(result);
            }
        });
}
BENCHMARK(BM_PairedCompareNoCase)->Arg(16)->Arg(43)->Arg(1000);

// The last character searched for: memchr is given the length our string knows, read as ours
// is, with the text, from the block that a string of one pointer points at.
void BM_PairedFind(benchmark::State& state)
{
    const CJString text = TextOfLengthEndingInZ(state.range(0));
    struct CRecord { const char* m_Text; size_t m_Length; };
    CRecord* record = static_cast<CRecord*>(malloc(sizeof(CRecord)));
    record->m_Text = text.GetText();
    record->m_Length = size_t(state.range(0));
    struct CStored { const CRecord* m_Record; };
    const CStored stored = {record};
    BenchPaired::RunCounted(
        state,
        [&](int64_t n) {
            for (int64_t i = 0; i < n; ++i) {
                benchmark::DoNotOptimize(&text);
                int found = text.Find((uint16_t)'z');
                benchmark::DoNotOptimize(found);
            }
        },
        [&](int64_t n) {
            for (int64_t i = 0; i < n; ++i) {
                benchmark::DoNotOptimize(&stored);
                const void* found = memchr(stored.m_Record->m_Text, 'z', stored.m_Record->m_Length);
                benchmark::DoNotOptimize(found);
            }
        });
    free(record);
}
BENCHMARK(BM_PairedFind)->Arg(43)->Arg(1000);

// A text built from ten pieces of 8 characters, against std::string on malloc.
void BM_PairedTenAppends(benchmark::State& state)
{
    BenchPaired::RunCounted(
        state,
        [](int64_t n) {
            for (int64_t i = 0; i < n; ++i) {
                CJString text;
                for (int k = 0; k < 10; ++k)
                    text.Append("piece-8,", 8);
                benchmark::DoNotOptimize(text.GetText());
            }
        },
        [](int64_t n) {
            for (int64_t i = 0; i < n; ++i) {
                MallocString text;
                for (int k = 0; k < 10; ++k)
                    text.append("piece-8,", 8);
                benchmark::DoNotOptimize(text.data());
            }
        });
}
BENCHMARK(BM_PairedTenAppends);

// The length of 1,000 characters against reading a length stored with the text: a string that
// is one pointer keeps it in the block it points at, so the yardstick reads it through one.
void BM_PairedGetLength(benchmark::State& state)
{
    const CJString text = TextOfLengthEndingInZ(1000);
    struct CRecord { unsigned int m_Length; char m_Text[1001]; };
    CRecord* record = static_cast<CRecord*>(malloc(sizeof(CRecord)));
    record->m_Length = 1000;
    memcpy(record->m_Text, text.GetText(), 1001);
    struct CStored { const CRecord* m_Record; };
    const CStored stored = {record};
    BenchPaired::RunCounted(
        state,
        // The lengths are added up, so that neither side's reads can be left out.
        [&](int64_t n) {
            unsigned int sum = 0;
            for (int64_t i = 0; i < n; ++i) {
                benchmark::DoNotOptimize(&text);
                sum += text.GetLength();
            }
            benchmark::DoNotOptimize(sum);
        },
        [&](int64_t n) {
            unsigned int sum = 0;
            for (int64_t i = 0; i < n; ++i) {
                benchmark::DoNotOptimize(&stored);
                sum += stored.m_Record->m_Length;
            }
            benchmark::DoNotOptimize(sum);
        });
    free(record);
}
BENCHMARK(BM_PairedGetLength);

BENCH_PAIRED_RATIO("string: CompareNoCase of 16 vs strcasecmp", "BM_PairedCompareNoCase/16", 2.0);
BENCH_PAIRED_RATIO("string: CompareNoCase of 43 vs strcasecmp", "BM_PairedCompareNoCase/43", 2.0);
BENCH_PAIRED_RATIO("string: CompareNoCase of 1,000 vs strcasecmp", "BM_PairedCompareNoCase/1000", 2.0);
BENCH_PAIRED_RATIO("string: Find in 43 vs memchr over the length", "BM_PairedFind/43", 2.0);
BENCH_PAIRED_RATIO("string: Find in 1,000 vs memchr over the length", "BM_PairedFind/1000", 2.0);
BENCH_PAIRED_RATIO("string: 10 appends vs std::string on malloc", "BM_PairedTenAppends", 3.0);
BENCH_PAIRED_RATIO("string: GetLength of 1,000 vs a stored length", "BM_PairedGetLength", 2.0);

} // namespace
