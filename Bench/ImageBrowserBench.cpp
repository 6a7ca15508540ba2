// The asset browser's pane over a folder of 2,000 items that are not loaded yet: one draw of a
// 600 x 400 pane scrolled to the middle beside drawing just the names of the entries in view,
// and opening the folder (the entries and their layout) beside word-wrapping the 2,000 names.
#include "BenchFontFolder.h"
#include "BenchPaired.h"
#include "BenchRatio.h"
#include "Debug.h"
#include "DirectoryTree.h"
#include "Font.h"
#include "FontList.h"
#include "Frame.h"
#include "ImageBrowser.h"
#include "ImageBrowserBridges.h"
#include "OffsetClippedProxyFrame.h"
#include "VirtualArray.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Opens and draws a browser pane over a list whose items all report themselves as not loaded, each
// paired with plain text work in the same font. One setup object keeps the fonts and the frame for
// the whole run, while each benchmark makes its own scope with a list, a root window and a pane.
// Opening the folder creates the entries, so the draw benchmark does it before its timing, and the
// other benchmark times it.
const int kItems = 2000;

// 2,000 names in one folder, none of them loaded.
class CUnloadedList : public CSimpleVirtualArray
{
public:
    CUnloadedList() : m_Tree(nullptr)
    {
        for (int i = 0; i < kItems; ++i) {
            CJString name;
            // The part before the slash is the folder that Open() later takes as the root's first
            // child.
            name.Format("Pictures/Reef picture %04d", i);
            m_Names.push_back(name);
        }
        // Comes after the loop because the tree is handed this list, which must already have its
        // names. Virtual calls made from here reach the overrides below, as this class's own
        // constructor body is running.
        m_Tree.Build(this);
    }
    // An index past the end gives null here and an empty string from GetNameString.
    const char*     GetName(uint32_t index) override            { return index < m_Names.size() ? m_Names[index].GetText() : nullptr; }
    CJString        GetNameString(uint32_t index) override      { return index < m_Names.size() ? m_Names[index] : CJString(); }
    uint32_t        GetCount() override                         { return uint32_t(m_Names.size()); }
    CJString        GetListName() override                      { return CJString("Bench Pictures"); }
    bool            IsItemLoaded(uint32_t) override             { return false; }
    CDirectoryTree* GetDirectoryTree() override                 { return &m_Tree; }

    std::vector<CJString> m_Names;
    CDirectoryTree  m_Tree;
};

// A factory other than the default one, so that the entries become placeholders.
CImageBrowserItemBridge* NewBenchBridge(CDirectoryTree* tree, uint32_t node)
{
    return new (__FILE__, __LINE__) CNoImageBrowserItemBridge(tree, node);
}

class CBrowserBenchSetup
{
public:
    CBrowserBenchSetup()
    {
        // The fonts are made inside the callback, and both measure a text there, ahead of any
        // timed work. If the callback does not run, the pointers stay null, so callers check
        // IsReady() before they use a font.
        m_Ready = m_Fonts.Open([this] {
            m_pFont = new (__FILE__, __LINE__) CFont;
            m_pFont->GetTextWidth(CJString("Reef picture 0123456789"));
            m_pPlaceholderFont = new (__FILE__, __LINE__) CFont;
            m_pPlaceholderFont->SetPointSize(11.0f);
            m_pPlaceholderFont->GetTextWidth(CJString("Not Loaded"));
        });
        m_Frame.Create(800, 600, 32);
    }
    // The setup owns both fonts; a pane scope only borrows them.
    ~CBrowserBenchSetup()
    {
        delete m_pFont;
        delete m_pPlaceholderFont;
    }

    bool        IsReady() const { return m_Ready; }
    CFont*      GetFont()       { return m_pFont; }
    // The placeholders' font, as the game's font list has one.
    CFont*      GetPlaceholderFont()    { return m_pPlaceholderFont; }
    CFrame&     GetFrame()      { return m_Frame; }

private:
    CBenchFontFolder m_Fonts;
    bool        m_Ready = false;
    CFont*      m_pFont = nullptr;
    CFont*      m_pPlaceholderFont = nullptr;
    CFrame      m_Frame;
};

CBrowserBenchSetup& Setup()
{
    static CBrowserBenchSetup s_Setup;
    return s_Setup;
}

// The pane in a root window, with the window font of the benchmark and a "Character Dialog"
// font for the placeholders for its life.
class CPaneScope
{
public:
    // The old default font is saved in the initializer list, before the body replaces the global.
    CPaneScope(CFont* font, CFont* placeholderFont) : m_pSavedFont(g_pDefaultWindowFont)
    {
        g_pDefaultWindowFont = font;
        // The font list shows the placeholder font while the pane lives; the setup keeps it.
        GetFontList()->AddEntry(placeholderFont, "Character Dialog");
        m_pRoot = new (__FILE__, __LINE__) CJWindow(nullptr, "root");
        m_pRoot->SetRectXYWH(0, 0, 800, 600);
        m_pPane = new (__FILE__, __LINE__) CImageBrowser(m_pRoot);
        m_pRoot->AddChild(m_pPane, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
        m_pPane->SetRectXYWH(100, 100, 600, 400);
        m_pPane->SetAutoScrollBars(true);
        m_pPane->SetList(&m_List);
    }
    // Only the root is deleted, as the pane was added to it as a child. This happens while the
    // borrowed fonts are still in place, and before m_List, a member, is destroyed after this
    // body.
    ~CPaneScope()
    {
        delete m_pRoot;
        g_pDefaultWindowFont = m_pSavedFont;
        CFontList* fonts = GetFontList();
        const int32_t index = fonts->FindIndex("Character Dialog", -1);
        if (index >= 0) {
            fonts->GetEntry(uint32_t(index))->m_Object = nullptr;     // the setup's, not the list's
            fonts->RemoveEntry(uint32_t(index));
        }
    }
    // Clearing first makes the call repeatable: each pass ends with 2,000 entries instead of
    // adding 2,000 more. The layout comes last because it places the entries just added.
    void Open()
    {
        m_pPane->Clear();
        const uint32_t folder = m_List.m_Tree.GetChild(m_List.m_Tree.GetRoot(), 0);
        m_pPane->AddFolderContents(NewBenchBridge, &m_List.m_Tree, folder, false);
        m_pPane->LayoutItems();
    }

    CUnloadedList   m_List;
    CJWindow*       m_pRoot;
    CImageBrowser*  m_pPane;

private:
    CFont*          m_pSavedFont;
};

void BM_PairedImageBrowserDraw(benchmark::State& state)
{
    CBrowserBenchSetup& setup = Setup();
    if (!setup.IsReady()) {
        state.SkipWithError("no font");
        return;
    }
    CFont* font = setup.GetFont();
    CPaneScope scope(font, setup.GetPlaceholderFont());
    scope.Open();
    CImageBrowser* pane = scope.m_pPane;
    // Without this check a folder that opened empty, or with nothing pending, would be timed as if
    // it were the intended case.
    if (pane->GetEntryCount() != uint32_t(kItems) || !pane->HasPendingItems()) {
        state.SkipWithError("the folder did not open as placeholders");
        return;
    }
    // Centres the view, and needs the content height that the layout produced. With a content
    // height of 20,000 and a pane of 400 the position is 10,000 - 200 = 9,800.
    pane->SetScrollPosition(0, pane->GetContentHeight() / 2 - pane->GetHeight() / 2);
    // The yardstick draws the names of the entries in view, where the pane puts them.
    struct CName { int x; int y; CJString text; };
    std::vector<CName> visible;
    // Read back from the pane, so the yardstick follows the position the pane really has.
    const int top = pane->GetScrollY();
    const int bottom = top + pane->GetHeight();
    for (uint32_t i = 0; i < pane->GetEntryCount(); ++i) {
        const CImageBrowserEntry* entry = pane->GetEntry(i);
        // Keeps entries that overlap the view even partly. For a view of 9,800 to 10,200, one
        // spanning 9,700 to 9,800 only touches the edge and is left out, while one spanning 9,790
        // to 9,890 is kept.
        if (entry->m_Rect.bottom > top && entry->m_Rect.top < bottom)
            visible.push_back({ entry->m_Rect.left, entry->m_Rect.bottom - font->GetPointSize() - 1, entry->m_Name });
    }
    // Each side has its own proxy over the same frame. Both set the target and clip to the pane on
    // every pass, so that cost falls on both sides of the ratio.
    COffsetClippedProxyFrame proxy(&setup.GetFrame());
    COffsetClippedProxyFrame plain(&setup.GetFrame());
    BenchPaired::Run(
        state,
        [&] {
            proxy.SetTarget(&setup.GetFrame());
            pane->ClipFrameToWindow(&proxy);
            pane->Draw(&proxy);
        },
        [&] {
            plain.SetTarget(&setup.GetFrame());
            pane->ClipFrameToWindow(&plain);
            for (const CName& name : visible)
                font->DrawText(&plain, name.x, name.y, name.text, TEXT_ALIGN_LEFT, 0);
        });
    // Reported because the time of both sides depends on how many names are in view.
    state.counters["visible_entries"] = double(visible.size());
}
BENCHMARK(BM_PairedImageBrowserDraw)->Unit(benchmark::kMicrosecond);

void BM_PairedImageBrowserOpen(benchmark::State& state)
{
    CBrowserBenchSetup& setup = Setup();
    if (!setup.IsReady()) {
        state.SkipWithError("no font");
        return;
    }
    CFont* font = setup.GetFont();
    CPaneScope scope(font, setup.GetPlaceholderFont());
    // The names are cut out before the timing starts, so the yardstick measures wrapping alone.
    std::vector<std::string> names;
    for (int i = 0; i < kItems; ++i)
        names.push_back(std::string(GetFileNamePart(scope.m_List.m_Names[size_t(i)].GetText())));
    int lines = 0;
    BenchPaired::Run(
        state,
        [&] { scope.Open(); },
        [&] {
            for (const std::string& name : names)
                lines += font->CountLinesToWidth(name.c_str(), 84);
        });
    // The running sum is used here so that the compiler cannot drop the wrapping calls.
    benchmark::DoNotOptimize(lines);
    // Checked after the run, since the folder is opened only inside the timed side. The count is
    // still 2,000 after any number of passes, because each one clears the pane first.
    if (scope.m_pPane->GetEntryCount() != uint32_t(kItems))
        state.SkipWithError("the folder did not open");
}
BENCHMARK(BM_PairedImageBrowserOpen)->Unit(benchmark::kMicrosecond);

} // namespace

// The second string repeats the name of the registered function, so the two have to be renamed
// together.
BENCH_PAIRED_RATIO("image browser: draw a 2,000-entry pane vs drawing the visible names (paired)",
                   "BM_PairedImageBrowserDraw", 3.0);
BENCH_PAIRED_RATIO("image browser: open a 2,000-item folder vs wrapping its names (paired)",
                   "BM_PairedImageBrowserOpen", 2.0);
