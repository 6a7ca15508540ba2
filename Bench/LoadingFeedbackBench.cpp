// The loading display as the object read hook: 1,000 small objects read from text with the
// display installed, beside the same reads without a hook, paired in one run. A call that is not
// due returns after one clock read, so the hook should cost next to nothing.
#include "BenchBoard.h"
#include "BenchPaired.h"
#include "GeneralObjects.h"
#include "LoadingFeedback.h"
#include "ObjectFile.h"
#include "ObjectStream.h"
#include "PropertyTypes.h"
#include "ValueProperties.h"

#include <benchmark/benchmark.h>

#include <string>

class CBenchHookedRecord : public CObject
{
    DECLARE_CLASS_INFO(CBenchHookedRecord, CObject)
public:
                        CBenchHookedRecord()  {}
                        ~CBenchHookedRecord() override { DestructOwnProperties(); }

    int32_t             m_Width;
    int32_t             m_Points;
    CJString            m_Name;
};
IMPLEMENT_CLASS_INFO(CBenchHookedRecord, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "Width", nullptr, m_Width, PROPERTY_SHOWN, 8, nullptr, 0, 0);
    CLASS_PROPERTY(CIntProperty, "Points", nullptr, m_Points, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CJStringProperty, "Name", nullptr, m_Name, PROPERTY_SHOWN, "", nullptr);
}

namespace {

const int kObjectCount = 1000;

std::string MakeTexts()
{
    std::string text;
    for (int i = 0; i < kObjectCount; ++i)
        text += "CBenchHookedRecord\r\n{\r\n\tWidth=" + std::to_string(8 + i % 5) + "\r\n\tPoints=" +
                std::to_string(i * 10) + "\r\n\tName=Reef " + std::to_string(i) + "\r\n}\r\n";
    return text;
}

// Reads the objects one text at a time, as list items are read.
void ReadAll(const std::string& texts)
{
    size_t start = 0;
    while (start < texts.size()) {
        const size_t end = texts.find("}\r\n", start) + 3;
        CObject* object = CreateObjectFromMemory(reinterpret_cast<const uint8_t*>(texts.data() + start),
                                                 uint32_t(end - start));
        benchmark::DoNotOptimize(object);
        delete object;
        start = end;
    }
}

// The display's tuning object, read now from a folder of its own: a due call needs it whenever
// an earlier benchmark has left a screen open.
bool PrepareDisplayOptions()
{
    char previous[PATH_MAX];
    if (!BenchBoard::EnterNewDataFolder("marlowind-loading-bench", previous))
        return false;
    const bool written = BenchBoard::WriteDataFile("Resources/Loading Feedback Display Options.Object.txt",
                                                   "CLoadingFeedbackDisplayOptions\r\n{\r\n}\r\n");
    GetGeneralObjectArray()->SetFolder("General Objects", "Resources", 0);
    const bool read = written && GetLoadingFeedbackDisplayOptions() != nullptr;
    return chdir(previous) == 0 && read;
}

void BM_ObjectReadsWithLoadingFeedbackHook(benchmark::State& state)
{
    static const bool s_Ready = PrepareDisplayOptions();
    if (!s_Ready) {
        state.SkipWithError("the display's tuning object could not be prepared");
        return;
    }
    const std::string texts = MakeTexts();
    // The first call sets the last draw time; a due call draws only when a screen is open.
    DrawLoadingFeedback();
    BenchPaired::Run(
        state,
        [&] {
            SetObjectReadHook(DrawLoadingFeedback);
            ReadAll(texts);
            SetObjectReadHook(nullptr);
        },
        [&] { ReadAll(texts); });
    SetObjectReadHook(nullptr);
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_ObjectReadsWithLoadingFeedbackHook)->Unit(benchmark::kMillisecond);

} // namespace
