// Drawing a list box costs what its visible rows cost: a list of 10,000 rows and one of 100 rows,
// both in the same 20-row window, should take the same time per frame. Also a type-ahead search
// that fails over 10,000 items (all three search stages run to the end), beside one plain
// case-blind scan of the same names.
#include "BenchFontFolder.h"
#include "BenchRatio.h"
#include "BlitType.h"
#include "DynamicList.h"
#include "Font.h"
#include "Frame.h"
#include "FreeTypeFontFace.h"
#include "JListBox.h"
#include "OffsetClippedProxyFrame.h"

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

const uint32_t kVisibleRows = 20;

// DejaVu Sans from a temporary "Resources/" folder as the window font while a benchmark runs.
class CListDrawSetup
{
public:
    CListDrawSetup()
    {
        m_Ready = m_Fonts.Open([this] {
            m_pFont = new (__FILE__, __LINE__) CFont;
            m_pFont->GetTextWidth(CJString("Level 0123456789"));   // opens the face, warms the digits
        });
        m_Frame.Create(800, 600, 32);
    }
    ~CListDrawSetup()                   { delete m_pFont; }

    bool        IsReady() const { return m_Ready; }
    CFont*      GetFont()       { return m_pFont; }
    CFrame&     GetFrame()      { return m_Frame; }

private:
    CBenchFontFolder m_Fonts;           // first made, last gone: after the font is deleted
    bool        m_Ready = false;
    CFont*      m_pFont = nullptr;
    CFrame      m_Frame;
};

CListDrawSetup& Setup()
{
    static CListDrawSetup s_Setup;
    return s_Setup;
}

// The window font for the life of one benchmark; the others keep theirs.
class CWindowFontScope
{
public:
    explicit CWindowFontScope(CFont* font) : m_pSaved(g_pDefaultWindowFont) { g_pDefaultWindowFont = font; }
    ~CWindowFontScope() { g_pDefaultWindowFont = m_pSaved; }

private:
    CFont* m_pSaved;
};

void FillNames(CDynamicList& list, int count)
{
    // Every name has the same length, so that both lists draw the same glyphs per row.
    for (int i = 0; i < count; ++i) {
        CJString name;
        name.Format("Level %05d\tsize %03d", i, (i * 37) % 1000);
        list.Add(name);
    }
}

// One frame of a 20-row list of the given number of rows, scrolled to the middle with the
// middle row selected.
void DrawList(benchmark::State& state, int rows)
{
    CListDrawSetup& setup = Setup();
    if (!setup.IsReady()) {
        state.SkipWithError("no font");
        return;
    }
    CWindowFontScope font(setup.GetFont());
    CDynamicList list;
    FillNames(list, rows);
    CJWindow* root = new (__FILE__, __LINE__) CJWindow(nullptr, "root");
    root->SetRectXYWH(0, 0, 800, 600);
    CJListBox* box = new (__FILE__, __LINE__) CJListBox(root, &list, nullptr, 999999u, 0);
    root->AddChild(box, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    box->SetRectXYWH(40, 40, 400, 0);
    box->SetVisibleRows(kVisibleRows);
    box->SetSelectedRow(rows / 2, 1);
    box->SetScrollPos(box->GetScrollTarget());
    COffsetClippedProxyFrame proxy(&setup.GetFrame());
    for (auto _ : state) {
        proxy.SetTarget(&setup.GetFrame());
        root->Draw(&proxy);
    }
    state.SetItemsProcessed(state.iterations() * kVisibleRows);
    delete root;
}

void BM_ListBoxDraw10000Rows(benchmark::State& state)  { DrawList(state, 10000); }
void BM_ListBoxDraw100Rows(benchmark::State& state)    { DrawList(state, 100); }
BENCHMARK(BM_ListBoxDraw10000Rows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListBoxDraw100Rows)->Unit(benchmark::kMicrosecond);

// A key that matches nothing: the prefix walk, the substring walk and the item walk all run to
// the end, then the character is dropped again (the first unmatched one stays, so the search
// text is "q" before every key).
void BM_ListBoxTypeAheadMiss10000(benchmark::State& state)
{
    CDynamicList list;
    FillNames(list, 10000);
    CJListBox* box = new (__FILE__, __LINE__) CJListBox(nullptr, &list, nullptr, 999999u, 0);
    box->SetErrorSound(false);
    box->HandleKeyDown('q');
    for (auto _ : state) {
        box->HandleKeyDown('z');
        benchmark::DoNotOptimize(box->GetSelectedRow());
    }
    if (std::string(box->GetTypeAheadText().GetText()) != "q")
        state.SkipWithError("the search text changed");
    delete box;
}
BENCHMARK(BM_ListBoxTypeAheadMiss10000)->Unit(benchmark::kMicrosecond);

// The yardstick: one case-blind scan of the 10,000 names held as plain strings.
void BM_CaseBlindScanYardstick(benchmark::State& state)
{
    CDynamicList list;
    FillNames(list, 10000);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        names.push_back(list.GetName(i));
    for (auto _ : state) {
        int found = -1;
        for (size_t i = 0; i < names.size() && found < 0; ++i)
            if (strcasestr(names[i].c_str(), "qz"))
                found = int(i);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_CaseBlindScanYardstick)->Unit(benchmark::kMicrosecond);

} // namespace

BENCH_TIME_RATIO("list box: draw 10,000 rows vs 100 rows in a 20-row window", "BM_ListBoxDraw10000Rows",
                 "BM_ListBoxDraw100Rows", 1.25);
BENCH_TIME_RATIO("list box: failing type-ahead over 10,000 items vs one case-blind scan",
                 "BM_ListBoxTypeAheadMiss10000", "BM_CaseBlindScanYardstick", 0);
