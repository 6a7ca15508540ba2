/*
 * Adds preview panels for frames, fonts and sequences to the object editor. One static initialiser
 * registers a factory per class, and each factory hands the object editor a new custom editor.
 * BuildPanel then fills the pane, starting with the "Preview:" label and placing later controls
 * relative to earlier ones, so the order of the AddChild calls is the layout. Only the sequence
 * panel is interactive: its OnNotify turns clicks on its controls into calls on the browser item
 * that its preview shows.
 */
#include "CustomEditors.h"

#include "ClassInfo.h"
#include "EditorRegistry.h"
#include "Font.h"
#include "Frame.h"
#include "ObjectPointerProperty.h"
#include "FrameList.h"
#include "JCheckBox.h"
#include "JPictureWindow.h"
#include "JStatic.h"
#include "SafeDelete.h"
#include "Sequence.h"
#include "SequenceBrowserItem.h"
#include "SequenceList.h"
#include "SequenceOfCoordinates.h"
#include "TrackedAllocator.h"
#include "WindowedBrowsableImage.h"

#include <initializer_list>

namespace {

const int kKeyLeft = 11;
const int kKeyRight = 12;
const uint32_t kTableSide = 16;         // cells across and down: codes 0 to 255

void AddFrameEditor(CObject*, CObjectEditor* editor)
{
    editor->AddCustomEditor(new (__FILE__, __LINE__) CFrameEditor);
}

void AddFontEditor(CObject*, CObjectEditor* editor)
{
    editor->AddCustomEditor(new (__FILE__, __LINE__) CFontEditor);
}

void AddSequenceEditor(CObject*, CObjectEditor* editor)
{
    editor->AddCustomEditor(new (__FILE__, __LINE__) CSequenceEditor);
}

// The registration is a side effect of initialising this constant; the value itself carries no
// information.
const bool s_Registered = [] {
    RegisterCustomEditorFactory(CFrame::SGetClassInfo(), &AddFrameEditor);
    RegisterCustomEditorFactory(CFont::SGetClassInfo(), &AddFontEditor);
    RegisterCustomEditorFactory(CSequence::SGetClassInfo(), &AddSequenceEditor);
    return true;
}();

// A font without a blit type gets one here from its stored index, so its glyphs can be blitted
// straight away. This changes the font object itself, not a copy.
CBlitType* GetFontBlitType(CFont* font)
{
    if (!font->GetBlitType())
        font->SetBlitType(font->GetBlitTypeIndex());
    return font->GetBlitType();
}

} // namespace

CJStatic* AddPreviewLabel(CJWindow* pane, CJWindow* anchor)
{
    CJStatic* label = new (__FILE__, __LINE__) CJStatic(pane, "Preview:");
    label->SetAlignment(2);
    if (anchor) {
        pane->AddChild(label, ePlaceBelow, anchor);
        label->SetWidth(anchor->GetWidth());
    } else {
        pane->AddChild(label, ePlaceClientTopLeft);
    }
    return label;
}

// ---- frames -------------------------------------------------------------------------------------

void CFrameEditor::BuildPanel(CJWindow* pane, CJWindow* anchor, CObject* object, CObject*)
{
    // An object of another class gives null here, and the panel is then built with an empty
    // preview.
    m_pFrame = dynamic_cast<CFrame*>(object);
    AddPreviewLabel(pane, anchor);
    m_pPreview = new (__FILE__, __LINE__) CWindowedBrowsableImage(pane);
    if (m_pFrame)
        m_pPreview->SetImage(new (__FILE__, __LINE__) CFrameBrowserItem(m_pFrame));
    pane->AddChild(m_pPreview, ePlaceRightOfPrevious);
}

// ---- fonts --------------------------------------------------------------------------------------

CFontEditor::~CFontEditor()
{
    SafeDeleteAndClear(m_pTableFrame);
}

// Takes the widest glyph of both fonts over codes 0 to 255, so that one column width fits either
// layer. A null font is skipped, and without any glyphs the result is 0.
int32_t CFontEditor::GetCellWidth(CFont* font, CFont* interfaceFont)
{
    int32_t widest = 0;
    for (CFont* face : { font, interfaceFont }) {
        if (!face)
            continue;
        for (uint32_t code = 0; code < kTableSide * kTableSide; ++code) {
            CFrame* glyph = face->GetGlyph(code);       // none below 20
            if (glyph && int32_t(glyph->GetWidth()) > widest)
                widest = int32_t(glyph->GetWidth());
        }
    }
    return widest;
}

CFrame* CFontEditor::MakeCharacterTable(CFont* font, CFont* interfaceFont)
{
    const int32_t cellWidth = GetCellWidth(font, interfaceFont);
    // Each font adds its point size to the cell height: sizes 12 and 10 give cells 22 pixels high,
    // with the lower glyph starting 12 pixels down. A missing font adds nothing.
    const int32_t upper = font ? font->GetPointSize() : 0;
    const int32_t lower = interfaceFont ? interfaceFont->GetPointSize() : 0;
    const int32_t cellHeight = upper + lower;
    CFrame* table = new (__FILE__, __LINE__) CFrame;
    table->Create(uint32_t(kTableSide * uint32_t(cellWidth)), uint32_t(kTableSide * uint32_t(cellHeight)),
                  GetFrameBitDepth());
    const CPixelColor white(255, 255, 255, 255);
    for (uint32_t row = 0; row < kTableSide; ++row) {
        for (uint32_t column = 0; column < kTableSide; ++column) {
            // The code runs along the rows: 65 ("A") lands in row 4, column 1.
            const uint32_t code = row * kTableSide + column;
            const int x = int(column) * cellWidth;
            const int y = int(row) * cellHeight;
            // Set before the glyphs are blitted, so a glyph that reaches the corner may cover it.
            table->SetPixel(x, y, white);
            const struct { CFont* face; int top; } layers[] = { { font, y }, { interfaceFont, y + upper } };
            for (const auto& layer : layers) {
                CFrame* glyph = layer.face ? layer.face->GetGlyph(code) : nullptr;
                if (!glyph)
                    continue;
                // A glyph 7 wide in a cell 14 wide starts 3 pixels in. The offset cannot be
                // negative, because the cell is as wide as the widest glyph of both fonts.
                const int glyphX = x + (cellWidth - int(glyph->GetWidth())) / 2;
                table->BlitAt(glyph, glyphX, layer.top, GetFontBlitType(layer.face));
            }
        }
    }
    return table;
}

void CFontEditor::BuildPanel(CJWindow* pane, CJWindow* anchor, CObject* object, CObject*)
{
    m_pFont = dynamic_cast<CFont*>(object);
    m_pPaneFont = pane->GetFont();
    AddPreviewLabel(pane, anchor);
    // Frees the table of an earlier build before a new one is made. Without a font the pointer
    // stays null, and the picture window is made with no frame.
    SafeDeleteAndClear(m_pTableFrame);
    if (m_pFont)
        m_pTableFrame = MakeCharacterTable(m_pFont, m_pPaneFont);
    m_pTable = new (__FILE__, __LINE__) CJPictureWindow(pane, m_pTableFrame, 0, 0);
    pane->AddChild(m_pTable, ePlaceRightOfPrevious);
}

// ---- sequences ----------------------------------------------------------------------------------

CSequenceEditor::CSequenceEditor()
    : m_pShowHotSpot(nullptr), m_pShowCoordinates(nullptr), m_pPlay(nullptr), m_pPause(nullptr),
      m_pPrevious(nullptr), m_pNext(nullptr), m_pPreview(nullptr), m_pItem(nullptr)
{
}

void CSequenceEditor::BuildPanel(CJWindow* pane, CJWindow* anchor, CObject* object, CObject*)
{
    CSequence* sequence = dynamic_cast<CSequence*>(object);
    AddPreviewLabel(pane, anchor);
    m_pShowHotSpot = new (__FILE__, __LINE__) CJCheckBox(pane, "Show Hot Spot");
    pane->AddChild(m_pShowHotSpot, ePlaceRightOfPrevious);
    // The box exists only for sequences that carry the coordinates value.
    if (sequence && sequence->FindDynamicValue(GetSequenceCoordinatesProperty())) {
        m_pShowCoordinates = new (__FILE__, __LINE__) CJCheckBox(pane, "Show Coordinates");
        pane->AddChild(m_pShowCoordinates, ePlaceRightOfPrevious);
    }
    // The play symbol does not fit in 8-bit text, so it is given as a zero-terminated 16-bit
    // string.
    const uint16_t playCharacters[] = { 0x25BA, 0 };
    const CJString playText(playCharacters);
    m_pPlay = new (__FILE__, __LINE__) CJRadioButton(pane, playText);
    m_pPlay->SetChecked(1);
    m_pPlay->SetToolTipCString("Play", 0);
    // Anchored to the hot-spot box explicitly, because the previous control may be either check
    // box.
    pane->AddChild(m_pPlay, ePlaceBelow, m_pShowHotSpot);
    m_pPause = new (__FILE__, __LINE__) CJRadioButton(pane, "||", m_pPlay);
    m_pPause->SetToolTipCString("Pause", 0);
    pane->AddChild(m_pPause, ePlaceRightOfPrevious);
    m_pPrevious = new (__FILE__, __LINE__) CJButton(pane, "|<");
    m_pPrevious->SetShortcutKey(kKeyLeft);
    m_pPrevious->SetToolTipCString("Previous", 0);
    pane->AddChild(m_pPrevious, ePlaceRightOfPrevious);
    m_pNext = new (__FILE__, __LINE__) CJButton(pane, ">|");
    m_pNext->SetShortcutKey(kKeyRight);
    m_pNext->SetToolTipCString("Next", 0);
    pane->AddChild(m_pNext, ePlaceRightOfPrevious);

    m_pPreview = new (__FILE__, __LINE__) CWindowedBrowsableImage(pane);
    // Without a sequence there is no item; the buttons are still built, and OnNotify then ignores
    // their clicks.
    m_pItem = sequence ? CSequenceList::CreateBrowserItem(sequence) : nullptr;
    if (m_pItem)
        m_pPreview->SetImage(m_pItem);
    pane->AddChild(m_pPreview, ePlaceBelow, m_pPlay);
}

bool CSequenceEditor::OnNotify(CJWindow* window, int code)
{
    // The null test also protects the comparisons below: m_pShowCoordinates can be null, and a
    // null window would match it.
    if (code != 0 || !window)
        return false;
    const bool own = window == m_pShowHotSpot || window == m_pShowCoordinates || window == m_pPlay ||
                     window == m_pPause || window == m_pPrevious || window == m_pNext;
    if (!own)
        return false;
    // The click came from this panel, so it counts as handled even with nothing to play.
    if (!m_pItem)
        return true;
    if (window == m_pShowHotSpot) {
        m_pItem->SetShowHotSpot(m_pShowHotSpot->IsChecked() != 0);
    } else if (window == m_pShowCoordinates) {
        m_pItem->SetShowCoordinates(m_pShowCoordinates->IsChecked() != 0);
    } else if (window == m_pPlay) {
        m_pItem->Play();
    } else if (window == m_pPause) {
        m_pItem->Pause();
    } else {
        // Stepping makes sense only on a stopped sequence, so both step buttons pause first. The
        // radio buttons are set by hand, since the user clicked neither of them.
        m_pItem->Pause();
        m_pPause->SetChecked(1);
        m_pPlay->SetChecked(0);
        if (window == m_pPrevious)
            m_pItem->StepBack();
        else
            m_pItem->StepFrame();
    }
    return true;
}
