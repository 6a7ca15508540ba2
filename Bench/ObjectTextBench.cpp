// Loading object text: 10,000 objects of a few properties read from one disk file through the
// object stream, beside a getline pass over the same bytes.
#include "BenchRatio.h"
#include "FileFlags.h"
#include "ObjectFile.h"
#include "ObjectStream.h"
#include "PropertyTypes.h"
#include "ValueProperties.h"

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

// Times the reading of 10,000 text records into objects against a plain getline pass over the same
// file. One temporary file, written on first use and unlinked at exit, serves both benchmarks.
// Each iteration opens the file, reads it to the end of the records and closes it again, so both
// sides include opening and closing.
class CBenchTextRecord : public CObject
{
    DECLARE_CLASS_INFO(CBenchTextRecord, CObject)
public:
                        CBenchTextRecord()  {}
                        ~CBenchTextRecord() override { DestructOwnProperties(); }

    int32_t             m_Width;
    int32_t             m_Height;
    int32_t             m_Points;
    CJString            m_Name;
    CJString            m_Picture;
};
IMPLEMENT_CLASS_INFO(CBenchTextRecord, 1.0f)
{
    // These names are the keys in the text written below, so a change here needs the same change
    // in the format string.
    CLASS_PROPERTY(CIntProperty, "Width", nullptr, m_Width, PROPERTY_SHOWN, 8, nullptr, 0, 0);
    CLASS_PROPERTY(CIntProperty, "Height", nullptr, m_Height, PROPERTY_SHOWN, 8, nullptr, 0, 0);
    CLASS_PROPERTY(CIntProperty, "Points", nullptr, m_Points, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CJStringProperty, "Name", nullptr, m_Name, PROPERTY_SHOWN, "", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Picture", nullptr, m_Picture, PROPERTY_SHOWN, "", nullptr);
}

namespace {

const int kObjectCount = 10000;

class CObjectTextFile
{
public:
    CObjectTextFile()
    {
        strcpy(m_Path, "/tmp/marlowind-textbench-XXXXXX");
        // mkstemp fills in the name and returns an open descriptor; fdopen wraps it, so the one
        // fclose closes both.
        int descriptor = mkstemp(m_Path);
        if (descriptor < 0) {
            m_Path[0] = 0;
            return;
        }
        FILE* stream = fdopen(descriptor, "wb");
        // Each record sets all five properties. Record 7 has Width=10 (8 + 2), Height=10 (9 + 1),
        // Points=70 and the picture Level00007.jpg.
        for (int i = 0; i < kObjectCount; ++i)
            fprintf(stream,
                    "CBenchTextRecord\r\n{\r\n\tWidth=%d\r\n\tHeight=%d\r\n\tPoints=%d\r\n"
                    "\tName=Coral Reef Level %d\r\n\tPicture=Pictures/Reef/Level%05d.jpg\r\n}\r\n",
                    8 + i % 5, 9 + i % 3, i * 10, i, i);
        fclose(stream);
    }
    ~CObjectTextFile()
    {
        // An emptied path marks a file that was never made, so there is nothing to unlink.
        if (m_Path[0])
            unlink(m_Path);
    }
    char m_Path[64];
};

CObjectTextFile& TextFile()
{
    static CObjectTextFile s_File;
    return s_File;
}

void BM_ObjectTextLoad(benchmark::State& state)
{
    for (auto _ : state) {
        CObjectStream stream;
        if (!stream.Open(TextFile().m_Path, FILE_READ | FILE_ABSOLUTE, true)) {
            state.SkipWithError("no input file");
            return;
        }
        int loaded = 0;
        for (int i = 0; i < kObjectCount; ++i) {
            // Each object is deleted before the next is read, so they never accumulate. A null
            // ends the loop early, and the short count is reported after the stream is closed.
            CObject* object = CreateObjectFromStream(stream);
            if (!object)
                break;
            ++loaded;
            delete object;
        }
        stream.Close();
        if (loaded != kObjectCount) {
            state.SkipWithError("not every object loaded");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_ObjectTextLoad)->Unit(benchmark::kMillisecond);

void BM_ObjectTextGetline(benchmark::State& state)
{
    for (auto _ : state) {
        FILE* stream = fopen(TextFile().m_Path, "rb");
        // Starting from null and 0, getline allocates the buffer and grows it as needed; it is
        // reused for all lines and freed once.
        char* text = nullptr;
        size_t room = 0;
        size_t total = 0;
        // Signed, because getline returns -1 at the end of the file.
        ssize_t got;
        while ((got = getline(&text, &room, stream)) >= 0)
            total += (size_t)got;
        free(text);
        fclose(stream);
        benchmark::DoNotOptimize(total);
    }
    // Counts objects, not the eight lines each one takes, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_ObjectTextGetline)->Unit(benchmark::kMillisecond);

BENCH_TIME_RATIO("object text: 10k objects loaded from disk vs getline",
                 "BM_ObjectTextLoad", "BM_ObjectTextGetline", 0);

} // namespace
