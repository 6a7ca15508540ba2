// Tile style sheets, their list and the choice of the value of a new tile.
#include "TileStyleSheet.h"

#include "CheckedCast.h"
#include "Console.h"
#include "FrameList.h"
#include "JString.h"
#include "ListChoiceProperty.h"
#include "PropertyTypes.h"
#include "RandomGenerator.h"
#include "TrackedAllocator.h"

namespace {

const char kUndoSheetName[] = "Undo";

// The "Undo" sheet as the choice of new tiles found it, kept for the run by its index: the list
// frees its objects when it enumerates again or an editor reloads an item, so the sheet itself is
// taken from the list at each use.
struct CKeptUndoSheet
{
    int32_t                 m_Index = -1;           // -1 until the first look-up
    bool                    m_ReportedNoChance = false;
};

CKeptUndoSheet& GetKeptUndoSheet()
{
    static CKeptUndoSheet s_Kept;
    return s_Kept;
}

// An "Undo" item of the plain sheet class would be used as an undo sheet it is not: a fault in
// the shipped data, named so that it can be mended.
[[noreturn]] void ReportUndoSheetOfWrongClass(CTileStyleSheetArray* list, CTileStyleSheet* sheet)
{
    CJString text;
    text.Format("The item \"%s\" of the \"%s\" list is %s%s%s, but the undo tile needs an object of class "
                "\"CUndoTileStyleSheet\".",
                kUndoSheetName, list->GetListName().GetText(),
                sheet ? "of class \"" : "an item that could not be loaded",
                sheet ? sheet->GetClassInfo()->GetClassName() : "", sheet ? "\"" : "");
    ShowSystemMessage("Fatal Error", text.GetText());
    ExitFatal();
}

// The undo sheet, looked up by name on the first call and by the kept index afterwards. Null only
// when the list has changed under the kept index (data edited while the game runs).
CUndoTileStyleSheet* FindUndoSheet(CKeptUndoSheet& kept)
{
    CTileStyleSheetArray* list = GetTileStyleSheetArray();
    if (kept.m_Index >= 0)
        return CheckedCastOrNull<CUndoTileStyleSheet>(list->GetItem(uint32_t(kept.m_Index)));
    uint32_t index = list->FindIndexOrDie(kUndoSheetName, -1);
    CTileStyleSheet* sheet = list->GetItem(index);
    CUndoTileStyleSheet* undo = CheckedCastOrNull<CUndoTileStyleSheet>(sheet);
    if (!undo)
        ReportUndoSheetOfWrongClass(list, sheet);
    kept.m_Index = int32_t(index);
    return undo;
}

// 1 / "Tile Occurs 1 Out of" is a chance only for a value above 0; anything else (0, negative,
// not a number) would make every new tile the undo tile. Such a sheet gives no undo tile, and
// says so once.
bool HasUndoChance(CKeptUndoSheet& kept, const CUndoTileStyleSheet* sheet)
{
    if (!sheet)
        return false;
    float occurs = sheet->GetTileOccursOneOutOf();
    if (occurs > 0.0f)
        return true;
    if (!kept.m_ReportedNoChance) {
        kept.m_ReportedNoChance = true;
        CJString text;
        text.Format("The tile style sheet \"%s\" has \"Tile Occurs 1 Out of\" = %g, which gives no chance; "
                    "no undo tiles will come.", kUndoSheetName, (double)occurs);
        DebugPrint(text.GetText());
    }
    return false;
}

} // namespace

// ---- class records ------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CTileStyleSheet, 1.0f)
{
    CLASS_PROPERTY(CListProperty, "Image", nullptr, m_Image, PROPERTY_SUMMARY, GetFramesList(), nullptr,
                   nullptr, 0);
}

IMPLEMENT_CLASS_INFO(CUndoTileStyleSheet, 1.0f)
{
    CLASS_PROPERTY(CFloatProperty, "Tile Occurs 1 Out of", nullptr, m_TileOccursOneOutOf, PROPERTY_SUMMARY,
                   15.0f, nullptr, 0.0f, 0.0f, 0.0f)
        ->SetDescription("A value of 20 means 1 in 20 tiles will be the undo tile. (5%)");
}

// ---- sheets ---------------------------------------------------------------------------------------

CTileStyleSheet::CTileStyleSheet()
    : m_Image(0)
{
}

CFrame* CTileStyleSheet::GetFrame() const
{
    return GetFramesList()->GetItem(uint32_t(m_Image));
}

CUndoTileStyleSheet::CUndoTileStyleSheet()
    : m_TileOccursOneOutOf(15.0f)
{
}

// ---- the list -------------------------------------------------------------------------------------

CTileStyleSheetArray::CTileStyleSheetArray()
    : CObjectArrayTemplate<CTileStyleSheet, CTileStyleSheet>("Tile Style Sheets", "Resources")
{
}

CTileStyleSheetArray* GetTileStyleSheetArray()
{
    static CTileStyleSheetArray s_List;
    return &s_List;
}

// ---- new tiles ------------------------------------------------------------------------------------

uint32_t ChooseNewTileStyle(const CArrayPOD<int32_t>* tileStyles, bool hasUndoPiece, bool preFilling,
                            CRandomGenerator& generator)
{
    if (!tileStyles || tileStyles->GetCount() == 0)
        return 1;
    if (hasUndoPiece && !preFilling) {
        CKeptUndoSheet& kept = GetKeptUndoSheet();
        CUndoTileStyleSheet* sheet = FindUndoSheet(kept);
        if (HasUndoChance(kept, sheet) && generator.Chance(1.0f / sheet->GetTileOccursOneOutOf()))
            return uint32_t(kept.m_Index);
    }
    return uint32_t((*tileStyles)[generator.NextBelow(tileStyles->GetCount())]);
}

void ForgetUndoTileStyleSheet()
{
    GetKeptUndoSheet() = CKeptUndoSheet();
}
