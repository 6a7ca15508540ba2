// Rebuilding the object editor on a 20 x 15 board: 300 tile rows (each an owned-object row with
// its button and Delete), as every change of an array's slots does, beside reading the same
// board's object text (CreateObjectFromMemory) in the same run, paired.
#include "ArrayProperty.h"
#include "BenchFontFolder.h"
#include "BenchPaired.h"
#include "BenchRatio.h"
#include "Font.h"
#include "JWindow.h"
#include "ObjectEditor.h"
#include "ObjectFile.h"
#include "ObjectNaming.h"
#include "ObjectPointerProperty.h"
#include "Point.h"
#include "PropertyTypes.h"
#include "JWindowClassicTheme.h"
#include "SkinTheme.h"
#include "ValueProperties.h"

#include <benchmark/benchmark.h>

// A board's cell as the level editor shows it: a style and the flags of a tile.
class CBenchEditTile : public CObject
{
    DECLARE_CLASS_INFO(CBenchEditTile, CObject)
public:
                        // The fields have no initialisers, so ResetToDefaults must run here to
                        // give them values before the setup writes three of them.
                        CBenchEditTile()            { ResetToDefaults(); }
                        ~CBenchEditTile() override  { DestructOwnProperties(); }

    uint32_t            m_Style;
    uint32_t            m_Completed;
    uint32_t            m_Playable;
    uint32_t            m_PreFilled;
    uint32_t            m_Locked;
    uint32_t            m_SpawnPoint;
};
IMPLEMENT_CLASS_INFO(CBenchEditTile, 1.0f)
{
    CLASS_PROPERTY(CUintProperty, "TileStyle", nullptr, m_Style, PROPERTY_SUMMARY, 0u, nullptr, 0u, 499u);
    CLASS_PROPERTY(CBoolProperty, "Has Been Completed", nullptr, m_Completed, PROPERTY_SUMMARY, 0u, nullptr);
    CLASS_PROPERTY(CBoolProperty, "Is Playable", nullptr, m_Playable, PROPERTY_SUMMARY, 0u, nullptr);
    CLASS_PROPERTY(CBoolProperty, "Is PreFilled", nullptr, m_PreFilled, PROPERTY_SUMMARY, 0u, nullptr);
    CLASS_PROPERTY(CUintProperty, "Locked", nullptr, m_Locked, PROPERTY_SUMMARY, 0u, nullptr, 0u, 0u);
    CLASS_PROPERTY(CBoolProperty, "Is Spawn Point", nullptr, m_SpawnPoint, PROPERTY_SUMMARY, 0u, nullptr);
}

class CBenchEditBoard : public CObject
{
    DECLARE_CLASS_INFO(CBenchEditBoard, CObject)
public:
                        CBenchEditBoard()           { ResetToDefaults(); }
                        ~CBenchEditBoard() override { DestructOwnProperties(); }

    CJString            m_Comment;
    float               m_TimeToPlay;
    uint32_t            m_HasUndoPiece;
    CPoint              m_Size;
    CArrayPOD<CBenchEditTile*> m_Tiles;
};
IMPLEMENT_CLASS_INFO(CBenchEditBoard, 1.0f)
{
    CLASS_PROPERTY(CJStringProperty, "Comment", nullptr, m_Comment, PROPERTY_SUMMARY, "", nullptr);
    CLASS_PROPERTY(CFloatProperty, "Time to play", "Minutes", m_TimeToPlay, PROPERTY_SUMMARY, 10.0f, nullptr,
                   0.0f, 0.0f, 0.0f);
    CLASS_PROPERTY(CBoolProperty, "Has Undo Piece", nullptr, m_HasUndoPiece, PROPERTY_SUMMARY, 0u, nullptr);
    // The default of 20 by 15 repeats kColumns and kRows by hand, and nothing derives the length
    // of m_Tiles from it. Change all of them together.
    CLASS_PROPERTY(CPointProperty, "Size", nullptr, m_Size, PROPERTY_SHOWN, 20, 15, nullptr);
    CLASS_ARRAY_PROPERTY("Tiles/Tiles", m_Tiles, PROPERTY_SHOWN, nullptr,
                         ELEMENT_POINTER_PROPERTY(CBenchEditTile, "Tiles/Tile", PROPERTY_SHOWN, nullptr));
}

namespace {

const uint32_t kColumns = 20;
const uint32_t kRows = 15;

// Holds everything the editor needs, built in order of dependence: the font, the two global
// defaults, the root window, the board with its tiles, the board's text, and last the open editor.
// If the font fails, the constructor stops early and the pointers stay null, which the
// destructor's deletes accept.
class CEditorBenchSetup
{
public:
    CEditorBenchSetup()
    {
        // The font is made inside the callback, and what Open returns decides whether the rest is
        // built. The measured width is dropped; the call only makes the font measure text before
        // any window uses it.
        m_Ready = m_Fonts.Open([this] {
            m_pFont = new (__FILE__, __LINE__) CFont;
            m_pFont->SetPointSize(12.0f);
            m_pFont->GetTextWidth(CJString("Tile 300: Bench Edit Tile 0 1"));
        });
        if (!m_Ready)
            return;
        g_pDefaultWindowFont = m_pFont;
        g_pDefaultSkinTheme = GetClassicSkinTheme();
        m_pRoot = new (__FILE__, __LINE__) CJWindow(nullptr, "root");
        m_pRoot->SetRectXYWH(0, 0, 800, 600);
        SetLevelEditorWindow(m_pRoot);

        // The remainders vary the tiles in a repeatable way: tile 22 gets style 1 (22 % 7), is not
        // playable (22 % 11 is 0) and has locked 1 (22 % 3).
        for (uint32_t i = 0; i < kColumns * kRows; ++i) {
            CBenchEditTile* tile = new (__FILE__, __LINE__) CBenchEditTile;
            tile->m_Style = i % 7;
            tile->m_Playable = (i % 11) != 0;
            tile->m_Locked = i % 3;
            m_Board.m_Tiles.Add(tile);
        }
        // Written once, ahead of the timing, from the very board the editor opens, so both sides
        // of the pair work on the same 300 tiles. The destructor frees the buffer with delete[].
        m_Text = WriteObjectTextToMemory(&m_Board, &m_TextLength);
        EditObject(&m_Board, &m_Board);
    }
    // The editor lets go of m_Board and the level editor window is cleared before the root window
    // is deleted. The font goes after the window, and m_Board, a member, outlives this whole body.
    ~CEditorBenchSetup()
    {
        EditObject(nullptr, nullptr);
        SetLevelEditorWindow(nullptr);
        delete m_pRoot;
        delete[] m_Text;
        delete m_pFont;
    }

    // Also tests the global editor pointer, because GetRowCount and RebuildEditor use it without a
    // check of their own.
    bool                IsReady() const     { return m_Ready && g_pObjectEditor; }
    uint32_t            GetRowCount() const { return g_pObjectEditor->GetPropertyEditors().GetCount(); }
    const uint8_t*      GetText() const     { return m_Text; }
    uint32_t            GetTextLength() const { return m_TextLength; }

private:
    CBenchFontFolder    m_Fonts;            // first made, last gone
    bool                m_Ready = false;
    CFont*              m_pFont = nullptr;
    CJWindow*           m_pRoot = nullptr;
    CBenchEditBoard     m_Board;
    uint8_t*            m_Text = nullptr;
    uint32_t            m_TextLength = 0;
};

CEditorBenchSetup& Setup()
{
    // Built by the first call, which is the IsReady test in the benchmark, so neither of the
    // paired functions pays for the set-up.
    static CEditorBenchSetup s_Setup;
    return s_Setup;
}

void RebuildEditor()
{
    g_pObjectEditor->Reopen();
    benchmark::DoNotOptimize(g_pObjectEditor);
}

// Deletes the board within the measured function, so the yardstick covers making and destroying
// it, and repeated passes do not pile up boards.
void ReadBoardText()
{
    CObject* board = CreateObjectFromMemory(Setup().GetText(), Setup().GetTextLength());
    benchmark::DoNotOptimize(board);
    delete board;
}

void BM_ObjectEditorRebuildBoard(benchmark::State& state)
{
    if (!Setup().IsReady()) {
        state.SkipWithError("no font or no editor");
        return;
    }
    state.counters["rows"] = Setup().GetRowCount();
    BenchPaired::Run(state, RebuildEditor, ReadBoardText);
}
BENCHMARK(BM_ObjectEditorRebuildBoard)->Unit(benchmark::kMillisecond);

} // namespace

// The quoted name repeats the function registered above; rename both together.
BENCH_PAIRED_RATIO("object editor: rebuild on a 20 x 15 board vs reading its object text",
                   "BM_ObjectEditorRebuildBoard", 4.0);
