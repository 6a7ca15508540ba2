// The asset browser's thumbnail pane.
#include "ImageBrowser.h"

#include "CommandTemplates.h"
#include "Debug.h"
#include "DirectoryTree.h"
#include "Font.h"
#include "FontList.h"
#include "FrameList.h"
#include "GameBase.h"
#include "ImageBrowserBridges.h"
#include "ImageBrowserFrameWindow.h"
#include "JMenu.h"
#include "JMenuItem.h"
#include "MouseState.h"
#include "NewFileOptions.h"
#include "ObjectFileArray.h"
#include "OffsetClippedProxyFrame.h"
#include "SafeDelete.h"
#include "TrackedAllocator.h"
#include "VirtualArray.h"
#include "VirtualTree.h"

#include <string.h>

namespace {

const int kKeyUp = 6;
const int kKeyDown = 10;
const int kKeyLeft = 11;
const int kKeyRight = 12;
const int kKeyReturn = 13;
const int kKeyMenu = 18;
const int kButtonLeft = 0;
const int kButtonRight = 1;
const uint32_t kNoNode = 0xFFFFFFFFu;
const int kMinimumPictureWidth = 80;    // narrower pictures get a wider cell for their names
const int kPictureRing = 2;             // the gap around every picture inside its cell
const int kListWidth = 1000;            // cells this wide show their name on one line

// While this is null, Now() reads the system tick count; a replacement must count in milliseconds
// too.
ImageBrowserClock g_Clock = nullptr;
// While this is null, the menu's dependency command does nothing.
AssetDependencyBrowserOpener g_DependencyOpener = nullptr;

// The 32-bit tick count wraps after about 49.7 days, so Update compares times by their signed
// difference instead of by plain order.
uint32_t Now()
{
    return g_Clock ? g_Clock() : GetTickCount();
}

// A deadline of 0 means none, so a computed 0 waits one tick longer.
uint32_t Deadline(uint32_t tick)
{
    return tick ? tick : 1;
}

// The right and bottom edges are outside, so two adjoining cells cannot both claim a point: with
// cells 4 to 88 and 88 to 172, x = 88 belongs to the second only.
bool Contains(const CRect& r, int x, int y)
{
    return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

// Gives null for a font that is not in the list, which lets callers go on to their next choice.
CFont* FindFont(const char* name)
{
    CFontList* fonts = GetFontList();
    const int32_t index = fonts->FindIndex(name, -1);
    return index >= 0 ? fonts->GetItem(uint32_t(index)) : nullptr;
}

// The placeholder's font: "Character Dialog", else "Med Gold", else the font list's second font.
CFont* PlaceholderFont()
{
    if (CFont* font = FindFont("Character Dialog"))
        return font;
    if (CFont* font = FindFont("Med Gold"))
        return font;
    CFontList* fonts = GetFontList();
    return fonts->GetCount() > 1 ? fonts->GetItem(1) : nullptr;
}

// Without a game object there is nobody to ask, and every feature counts as enabled.
bool IsFeatureEnabled(const char* name)
{
    return !g_pGame || g_pGame->IsEditorFeatureEnabled(name);
}

// Cuts the name to its file-name part, after the last "/" or backslash. Most names come from a
// directory tree, which gives them without folders already: those are left as they are.
void CutToFileNamePart(CJString& name)
{
    if (!name.IsWide()) {
        const char* text = name.GetText();
        const char* slash = strrchr(text, '/');
        const char* backslash = strrchr(text, '\\');
        // The later separator wins when both kinds occur: "Art/Icons\Sword" becomes "Sword". A
        // name that ends in a separator becomes empty.
        const char* last = slash > backslash ? slash : backslash;
        if (last)
            name = CJString(last + 1);
        return;
    }
    // Here i is the position just after the character being tested, so Mid(i) drops the separator,
    // and the unsigned counter can stop cleanly at 0.
    for (uint32_t i = name.GetLength(); i > 0; --i) {
        const uint16_t c = name.GetAtUnchecked(i - 1);
        if (c == '/' || c == '\\') {
            name = name.Mid(i);
            return;
        }
    }
}

// Shared by every placeholder (the text is copied by reference).
const CJString& NotLoadedText()
{
    static const CJString s_Text("Not Loaded");
    return s_Text;
}

} // namespace

void SetImageBrowserClock(ImageBrowserClock clock)
{
    g_Clock = clock;
}

void SetAssetDependencyBrowserOpener(AssetDependencyBrowserOpener opener)
{
    g_DependencyOpener = opener;
}

// ---- CImageBrowserNameMeasure -------------------------------------------------------------------

CImageBrowserNameMeasure::CImageBrowserNameMeasure(CFont* font) : m_pFont(font)
{
    // -1 means not measured yet; 0 would not do, as it can be a real width.
    for (int32_t& width : m_Widths)
        width = -1;
}

// Widths of codes below 256 are asked of the font once and then kept; higher codes are asked each
// time. The font must not be null, which CountLines checks before it measures.
uint32_t CImageBrowserNameMeasure::GetCharWidth(uint16_t code)
{
    if (code >= 256)
        return uint32_t(m_pFont->GetCharWidth(code));
    int32_t& width = m_Widths[code];
    if (width < 0)
        width = m_pFont->GetCharWidth(code);
    return uint32_t(width);
}

// CFont::WrapLine of the text from start on, with long words broken, without making the rest of
// the text a string of its own: the characters it takes.
uint32_t CImageBrowserNameMeasure::WrapLineFrom(const CJString& text, uint32_t start, uint32_t limit)
{
    const uint32_t length = text.GetLength();
    uint32_t lineWidth = 0;
    // An index into the whole text, not a count; the start is taken off only in the return
    // statement.
    uint32_t taken = start;
    uint32_t wordStart = start;     // the pending word
    uint32_t wordLength = 0;
    uint32_t wordWidth = 0;
    bool endsAtNewline = false;
    for (;;) {
        if (wordStart >= length)
            break;
        // A word is added one pass after it was measured, so this tests the line with the pending
        // word included. Reaching the limit exactly counts as too wide. With characters 10 wide
        // and a limit of 50, "ab cd" takes "ab " (30), then stops because "cd" would make it 50,
        // and returns 3.
        if (lineWidth + wordWidth >= limit)
            break;
        taken += wordLength;
        lineWidth += wordWidth;
        // The newline was taken together with its word, and it ends the line even if more would
        // fit.
        if (endsAtNewline)
            break;
        // The next word, with the space or newline that ends it; only a space adds its width.
        wordStart = taken;
        uint32_t end = wordStart;
        wordWidth = 0;
        while (end < length) {
            const uint16_t code = text.GetAtUnchecked(end);
            ++end;
            if (code == '\n') {
                endsAtNewline = true;
                break;
            }
            wordWidth += GetCharWidth(code);
            if (code == ' ')
                break;
        }
        wordLength = end - wordStart;
    }
    // Not even the first word fitted, so it is cut between characters. With characters 10 wide and
    // a limit of 50, four are taken, since a fifth would reach the limit. If one character alone
    // is too wide, the result is 0.
    if (taken == start && !endsAtNewline) {
        uint32_t sum = 0;
        while (taken < length) {
            const uint32_t next = GetCharWidth(text.GetAtUnchecked(taken));
            if (sum + next >= limit)
                break;
            sum += next;
            ++taken;
        }
    }
    return taken - start;
}

// The lines CFont::DrawWrappedText draws for the name (blanks at a line's start skipped, long
// words broken), without making the lines.
int CImageBrowserNameMeasure::CountLines(const CJString& name, int width)
{
    // Without a font no text is drawn, so the cell needs no room for it.
    if (!m_pFont)
        return 0;
    // Widths compare unsigned, as the font's wrapping compares them: a negative width is very wide.
    const uint32_t limit = uint32_t(width);
    const uint32_t length = name.GetLength();
    uint32_t position = 0;
    int lines = 0;
    for (;;) {
        // A name made only of blanks ends here with no lines.
        while (position < length && name.GetAtUnchecked(position) == ' ')
            ++position;
        if (position >= length)
            break;
        const uint32_t taken = WrapLineFrom(name, position, limit);
        // No progress is possible at this width; going on would loop forever.
        if (taken == 0)
            break;
        position += taken;
        ++lines;
    }
    return lines;
}

// ---- CImageBrowserEntry -------------------------------------------------------------------------

CImageBrowserEntry::CImageBrowserEntry(CFont* nameFont, CImageBrowserItemBridge* bridge, bool pending)
    : m_pBridge(bridge), m_Pending(pending), m_Width(0), m_Height(0), m_ImageX(0), m_ImageY(0),
      m_RowShift(0), m_Lines(0)
{
    // A measure just for this entry, with no widths known yet. It suits a single replacement; for
    // many entries the constructor that shares a measure saves asking the font again.
    CImageBrowserNameMeasure measure(nameFont);
    Size(measure);
}

// The entry takes ownership of the bridge and deletes it with itself. The bridge must not be null,
// because Size asks it for its bounds at once.
CImageBrowserEntry::CImageBrowserEntry(CImageBrowserNameMeasure& measure, CImageBrowserItemBridge* bridge,
                                       bool pending)
    : m_pBridge(bridge), m_Pending(pending), m_Width(0), m_Height(0), m_ImageX(0), m_ImageY(0),
      m_RowShift(0), m_Lines(0)
{
    Size(measure);
}

// Works out the cell from the picture's bounds: widen to the minimum, add the ring, then add room
// for the name. A 32 by 32 picture at 0,0 becomes -24 to 56 across, then -26 to 58 with the ring,
// so the cell is 84 wide and the picture starts 26 pixels in. Its height is 36, plus 24 for two
// lines of a 12 point font: 60.
void CImageBrowserEntry::Size(CImageBrowserNameMeasure& measure)
{
    CFont* nameFont = measure.GetFont();
    CRect bounds;
    m_pBridge->GetBounds(bounds);
    // Empty or inverted bounds count as a picture of no size, which still gets a cell of the
    // minimum width.
    if (bounds.right <= bounds.left)
        bounds.Set(0, 0, 0, 0);
    const int width = bounds.GetWidth();
    if (width < kMinimumPictureWidth) {
        const int half = (kMinimumPictureWidth - width) / 2;
        bounds.left -= half;
        bounds.right += half;
    }
    bounds.Set(bounds.left - kPictureRing, bounds.top - kPictureRing, bounds.right + kPictureRing,
               bounds.bottom + kPictureRing);
    m_Width = bounds.GetWidth();
    if (CVirtualTree* tree = m_pBridge->GetTree()) {
        m_Name = tree->GetName(m_pBridge->GetNode());
        CutToFileNamePart(m_Name);
    }
    // The cell's width must be final before this, because it decides where the name wraps.
    m_Lines = measure.CountLines(m_Name, m_Width);
    // Added to the cell's corner, these offsets bring the picture's own left and top edge just
    // inside the margins, even when its bounds do not start at 0.
    m_ImageX = -bounds.left;
    m_ImageY = -bounds.top;
    m_Height = bounds.GetHeight() + (nameFont ? nameFont->GetPointSize() * m_Lines : 0);
}

CImageBrowserEntry::~CImageBrowserEntry()
{
    SafeDeleteAndClear(m_pBridge);
}

// ---- construction and filling -------------------------------------------------------------------

CImageBrowser::CImageBrowser(CJWindow* parent)
    : CJWindow(parent, "Image Browser Window"), m_pNewFileOptions(nullptr), m_pRetiredNewFileOptions(nullptr),
      m_LayoutNeeded(true), m_Selected(-1), m_pList(nullptr), m_LoadDeadline(0), m_Factory(nullptr),
      m_Hovered(-1), m_AutoLoad(true), m_pNameFont(nullptr), m_pPlaceholderFont(nullptr),
      m_PlaceholderWidth(0), m_PlaceholderFontFound(false), m_pNameMeasure(nullptr)
{
    SetShadeColor(101, 91, 85);
    // Falls back to the window's own font. The result may still be null, so code that uses it
    // tests for that.
    m_pNameFont = FindFont("Small Gold");
    if (!m_pNameFont)
        m_pNameFont = GetFont();
}

CImageBrowser::~CImageBrowser()
{
    // The pane owns its entries and both sets of options; the list is only borrowed and is left
    // alone.
    DeleteEntries();
    m_Entries.FreeMemory();
    SafeDeleteAndClear(m_pNewFileOptions);
    SafeDeleteAndClear(m_pRetiredNewFileOptions);
}

void CImageBrowser::DeleteEntries()
{
    for (uint32_t i = 0; i < m_Entries.GetCount(); ++i)
        delete m_Entries[i];
    m_Entries.SetCount(0);
}

// Selection and hover are indices into the entries, so they must go together with them. The list
// and the current folder are kept, which allows the pane to be filled again from the same list.
void CImageBrowser::Clear()
{
    DeleteEntries();
    m_PlaceholderFontFound = false;     // fonts loaded since are found at the next placeholder
    m_Selected = -1;
    m_Hovered = -1;
    m_LoadDeadline = 0;
    m_LayoutNeeded = true;
    SetScrollPosition(0, 0);
}

void CImageBrowser::SetList(CVirtualArray* list)
{
    // The old entries go first, while the list they were made from is still the current one.
    Clear();
    m_pList = list;
    // The options may be the owners of the command that is running now (a new asset was just
    // created through them): they go at the next update instead.
    SafeDeleteAndClear(m_pRetiredNewFileOptions);
    m_pRetiredNewFileOptions = m_pNewFileOptions;
    // The pane owns the item the list creates here. Without one, the context menu has no "Create
    // new" line.
    m_pNewFileOptions = list ? list->CreateItem() : nullptr;
}

// One measure of names for a whole filling of the pane (the outermost of nested fillers).
class CImageBrowser::CFillScope
{
public:
    explicit CFillScope(CImageBrowser* pane) : m_pPane(pane), m_Measure(pane->m_pNameFont)
    {
        // Only the scope that set the pointer clears it again; otherwise the end of an inner scope
        // would take the shared measure away from the filling around it.
        m_Outermost = !pane->m_pNameMeasure;
        if (m_Outermost)
            pane->m_pNameMeasure = &m_Measure;
    }
    ~CFillScope()
    {
        if (m_Outermost)
            m_pPane->m_pNameMeasure = nullptr;
    }
    // The pane points into this very object, and the destructor of a copy would clear that pointer
    // too early.
    CFillScope(const CFillScope&) = delete;
    CFillScope& operator=(const CFillScope&) = delete;

private:
    CImageBrowser*              m_pPane;
    CImageBrowserNameMeasure    m_Measure;
    bool                        m_Outermost;
};

// Ownership of the bridge passes to the new entry. Outside a filling there is no shared measure,
// and the entry makes its own.
void CImageBrowser::AppendEntry(CImageBrowserItemBridge* bridge, bool pending)
{
    m_Entries.Add(m_pNameMeasure ? new (__FILE__, __LINE__) CImageBrowserEntry(*m_pNameMeasure, bridge, pending)
                                 : new (__FILE__, __LINE__) CImageBrowserEntry(m_pNameFont, bridge, pending));
    m_LayoutNeeded = true;
}

// Adds the folder tiles: first the parent, unless the node is the root, then each child that has
// children itself. A child without any is left to AddFolderContents, which treats it as an item.
// Nothing is cleared here, so the caller must empty the pane first if it wants a fresh view.
void CImageBrowser::AddFolderItems(CVirtualTree* tree, uint32_t node)
{
    if (!tree)
        return;
    CFillScope fill(this);
    // Remembered as the location that OnCreateNewAsset offers for a new asset.
    m_CurrentFolder = tree->GetPath(node);
    CFrameList* frames = GetFramesList();
    if (node != tree->GetRoot()) {
        CFrame* icon = frames->GetItem(frames->FindIndexOrDie("Parent Folder", -1));
        AppendEntry(new (__FILE__, __LINE__) CFrameImageBrowserItemBridge(tree, tree->GetParent(node), icon), false);
    }
    CFrame* folderIcon = nullptr;
    const uint32_t count = tree->GetChildCount(node);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t child = tree->GetChild(node, i);
        if (tree->GetChildCount(child) == 0)
            continue;
        // Looked up at the first subfolder and then reused, so a folder without subfolders does
        // not need the icon.
        if (!folderIcon)
            folderIcon = frames->GetItem(frames->FindIndexOrDie("Large Folder", -1));
        AppendEntry(new (__FILE__, __LINE__) CFrameImageBrowserItemBridge(tree, child, folderIcon), false);
    }
}

void CImageBrowser::AddFolderContents(CBrowserItemFactory factory, CVirtualTree* tree, uint32_t node,
                                      bool recursive)
{
    CFillScope fill(this);
    // The deadline counts from the last placeholder: the clock is read once, after them all.
    if (AddFolderEntries(factory, tree, node, recursive))
        m_LoadDeadline = Deadline(Now() + kPlaceholderDelayMs);
}

bool CImageBrowser::AddFolderEntries(CBrowserItemFactory factory, CVirtualTree* tree, uint32_t node,
                                     bool recursive)
{
    if (!tree)
        return false;
    bool placeholders = false;
    const uint32_t count = tree->GetChildCount(node);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t child = tree->GetChild(node, i);
        // The call must stand to the left of the "||": with the flag first, a true value would
        // skip the call, and the remaining items would not be added.
        if (tree->GetChildCount(child) == 0)
            placeholders = AddItemEntry(factory, child) || placeholders;
        else if (recursive)
            placeholders = AddFolderEntries(factory, tree, child, true) || placeholders;
    }
    return placeholders;
}

// Guarantees that an entry gets a bridge: without a factory, or when the factory returns null, the
// one for items without an image is used.
CImageBrowserItemBridge* CImageBrowser::MakeBridge(CDirectoryTree* tree, uint32_t node)
{
    CImageBrowserItemBridge* bridge = m_Factory ? m_Factory(tree, node) : nullptr;
    return bridge ? bridge : NewNoImageBrowserItem(tree, node);
}

void CImageBrowser::AddItem(CBrowserItemFactory factory, uint32_t node)
{
    CFillScope fill(this);
    if (AddItemEntry(factory, node))
        m_LoadDeadline = Deadline(Now() + kPlaceholderDelayMs);
}

bool CImageBrowser::AddItemEntry(CBrowserItemFactory factory, uint32_t node)
{
    // Kept because placeholders get their real bridge later, in LoadNextPendingItem. There is one
    // factory for the whole pane, so the one passed last serves the earlier placeholders as well.
    m_Factory = factory ? factory : NewNoImageBrowserItem;
    // The node is looked up in the list's own directory tree, so callers must pass node numbers of
    // that tree.
    CDirectoryTree* tree = m_pList ? m_pList->GetDirectoryTree() : nullptr;
    CVirtualArray* array = tree ? tree->GetVirtualArray() : nullptr;
    // A placeholder is worthwhile only when a real picture can follow: there must be an array, a
    // factory that makes pictures, and an item not loaded yet.
    if (array && m_Factory != NewNoImageBrowserItem && !array->IsItemLoaded(node)) {
        // The font and the text's width are the same for every placeholder, so they are found once
        // and kept until Clear.
        if (!m_PlaceholderFontFound) {
            m_pPlaceholderFont = PlaceholderFont();
            m_PlaceholderWidth = m_pPlaceholderFont ? m_pPlaceholderFont->GetTextWidth(NotLoadedText()) : 0;
            m_PlaceholderFontFound = true;
        }
        AppendEntry(new (__FILE__, __LINE__) CTextImageBrowserItemBridge(tree, node, NotLoadedText(),
                                                                          m_pPlaceholderFont, m_PlaceholderWidth),
                    true);
        return true;
    }
    AppendEntry(MakeBridge(tree, node), false);
    return false;
}

// ---- layout -------------------------------------------------------------------------------------

void CImageBrowser::AlignRow(uint32_t first, uint32_t end, int rowHeight)
{
    for (uint32_t i = first; i < end; ++i) {
        CImageBrowserEntry* entry = m_Entries[i];
        // Cells in a row share their top, and the shorter ones are stretched so that pictures and
        // names line up along the bottom. In a row 100 high, a cell of height 60 gets a shift of
        // 40, which Draw adds to the picture's position.
        entry->m_RowShift = rowHeight - entry->m_Height;
        entry->m_Rect.bottom += entry->m_RowShift;
    }
}

void CImageBrowser::LayoutItems()
{
    // A scroll bar that comes or goes with the new content size changes the client width: the
    // second pass lays the cells out for the width that is left.
    for (int pass = 0; pass < 2 && m_LayoutNeeded; ++pass) {
        const int margin = GetOuterMargin();
        const int clientWidth = GetClientWidth();
        int x = margin;
        int y = margin;
        int rowHeight = 0;
        int widest = 0;
        uint32_t rowStart = 0;
        const uint32_t count = m_Entries.GetCount();
        for (uint32_t i = 0; i < count; ++i) {
            CImageBrowserEntry* entry = m_Entries[i];
            // The first cell of a row stays there even if it is wider than the window. With a
            // margin of 4, a client width of 260 and cells 84 wide, cells start at 4, 88 and 172;
            // a fourth would end at 340, past 256, and begins a new row.
            if (x > margin && x + entry->m_Width > clientWidth - margin) {
                AlignRow(rowStart, i, rowHeight);
                y += rowHeight;
                rowHeight = 0;
                x = margin;
                rowStart = i;
            }
            entry->m_Rect.Set(x, y, x + entry->m_Width, y + entry->m_Height);
            entry->m_RowShift = 0;
            if (entry->m_Height > rowHeight)
                rowHeight = entry->m_Height;
            x += entry->m_Width;
            if (x > widest)
                widest = x;
        }
        // The loop aligns a row only when the next one begins, so the last row is still open here.
        AlignRow(rowStart, count, rowHeight);
        const int contentHeight = count ? y + rowHeight + margin : margin;
        // Cleared before the size is set, so that only a changed client width asks for another
        // pass.
        m_LayoutNeeded = false;
        const CWindowScrollState* state = FindScrollState();
        const int oldHeight = state ? state->m_ContentHeight : 0;
        const int oldWidth = state ? state->m_ContentWidth : 0;
        if (oldHeight != contentHeight || oldWidth != widest) {
            SetContentSize(widest, contentHeight);
            if (GetClientWidth() != clientWidth)
                m_LayoutNeeded = true;
        }
    }
    // Dropped even if the width changed again in the second pass; a scroll bar that comes and goes
    // in turn therefore cannot keep the layout running.
    m_LayoutNeeded = false;
}

// ---- drawing ------------------------------------------------------------------------------------

void CImageBrowser::Draw(COffsetClippedProxyFrame* frame)
{
    CRect visible;
    if (!GetVisibleClientRect(0, 0, visible)) {
        CJWindow::Draw(frame);
        return;
    }
    CFont* windowFont = GetFont();
    DrawBevelBox(windowFont, frame, visible, 1, 15, 0);

    CRect saved;
    frame->GetBounds(saved);
    CRect clip;
    // The inset keeps the cells off the bevel. If nothing is left of it, an empty rectangle makes
    // the loop below skip the cells.
    if (!GetVisibleClientRect(kPictureRing, kPictureRing, clip))
        clip.Set(0, 0, 0, 0);
    frame->SetClipRect(clip);
    // Must come before the cells are read, since their rectangles and the scroll range may be out
    // of date after a change of entries.
    LayoutItems();

    CMouseState* mouse = GetMouseState();
    int mouseX = 0;
    int mouseY = 0;
    mouse->GetPosition(mouseX, mouseY);
    // No hover while the left button alone is held down.
    const bool mayHover = IsEnabled() && Contains(m_VisibleRect, mouseX, mouseY) &&
                          mouse->GetButtons() != kMouseButtonLeft;
    // Turns the screen position into the content coordinates that the cells use: mouse 300, window
    // at 100 and scrolled by 50 gives 250.
    const int contentX = mouseX - m_AbsoluteRect.left + GetScrollX();
    const int contentY = mouseY - m_AbsoluteRect.top + GetScrollY();
    const int inset = windowFont ? windowFont->GetCharHeight() / 5 : 0;
    CFont* nameFont = m_pNameFont;
    const int pointSize = nameFont ? nameFont->GetPointSize() : 0;
    // Wrapped lines step by the point size, as the cell's height counts them.
    const int lineSpacing = nameFont ? pointSize - nameFont->GetLineHeight() : 0;
    // A name may reach a line's height below its cell; anything further off cannot show.
    const int reach = nameFont ? nameFont->GetLineHeight() : 0;

    // Found anew at every full draw. LoadNextPendingItem reads it in between, to load the picture
    // under the mouse early.
    m_Hovered = -1;
    const uint32_t count = m_Entries.GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        CImageBrowserEntry* entry = m_Entries[i];
        const CRect& cell = entry->m_Rect;
        if (cell.bottom + reach <= clip.top || cell.top >= clip.bottom)
            continue;
        CRect inner;
        inner.Set(cell.left + inset, cell.top + inset, cell.right - inset, cell.bottom - inset);
        if (int32_t(i) == m_Selected)
            frame->FillRect(inner, GetShadeColor());
        if (mayHover && Contains(cell, contentX, contentY)) {
            DrawBevelBox(windowFont, frame, cell, 1, 15, 0);
            DrawBevelBox(windowFont, frame, inner, 0, 15, 0);
            m_Hovered = int32_t(i);
        }
        CPoint origin;
        origin.x = cell.left + entry->m_ImageX;
        origin.y = cell.top + entry->m_ImageY + entry->m_RowShift;
        entry->m_pBridge->Draw(frame, origin);
        if (!nameFont || entry->m_Name.IsEmpty())
            continue;
        // Ordinary cells wrap the name and centre it at the bottom: with a bottom of 200, 12
        // points and two lines, the text starts at 175.
        if (entry->m_Width < kListWidth)
            nameFont->DrawWrappedText(frame, cell.left + entry->m_Width / 2,
                                      cell.bottom - pointSize * entry->m_Lines - 1, entry->m_Name, entry->m_Width,
                                      lineSpacing, TEXT_ALIGN_CENTER);
        else
            nameFont->DrawText(frame, cell.left, cell.bottom - pointSize - 2, entry->m_Name, TEXT_ALIGN_LEFT, 0);
    }
    // The caller's clip must be back before the base class draws, as that is not limited to the
    // inset area.
    frame->SetClipRect(saved);
    CJWindow::Draw(frame);
}

// ---- lazy loading -------------------------------------------------------------------------------

void CImageBrowser::Update(float seconds)
{
    SafeDeleteAndClear(m_pRetiredNewFileOptions);
    // Deadline 1 asks for the next update whatever the clock says.
    if (m_LoadDeadline && (m_LoadDeadline == 1 || int32_t(Now() - m_LoadDeadline) >= 0)) {
        // Cleared first, because LoadNextPendingItem sets the next deadline itself when it loads
        // something. If nothing is pending, it stays 0 and the automatic loading ends.
        m_LoadDeadline = 0;
        // Selecting a placeholder loads it and sets a deadline even with automatic loading off, so
        // the flag has to be tested here too.
        if (m_AutoLoad)
            LoadNextPendingItem();
    }
    for (uint32_t i = 0; i < m_Entries.GetCount(); ++i)
        m_Entries[i]->m_pBridge->Animate(seconds);
    CJWindow::Update(seconds);     // may delete this window: nothing may follow
}

bool CImageBrowser::HasPendingItems() const
{
    for (uint32_t i = 0; i < m_Entries.GetCount(); ++i)
        if (m_Entries[i]->m_Pending)
            return true;
    return false;
}

// Loads one placeholder per call: the selected one if it is pending, else the one under the mouse,
// else the first in display order.
void CImageBrowser::LoadNextPendingItem()
{
    const int32_t count = int32_t(m_Entries.GetCount());
    int32_t index = -1;
    if (m_Selected >= 0 && m_Selected < count && m_Entries[uint32_t(m_Selected)]->m_Pending)
        index = m_Selected;
    else if (m_Hovered >= 0 && m_Hovered < count && m_Entries[uint32_t(m_Hovered)]->m_Pending)
        index = m_Hovered;
    for (int32_t i = 0; index < 0 && i < count; ++i)
        if (m_Entries[uint32_t(i)]->m_Pending)
            index = i;
    if (index < 0)
        return;

    const uint32_t start = Now();
    CDirectoryTree* tree = m_pList ? m_pList->GetDirectoryTree() : nullptr;
    CVirtualArray* array = tree ? tree->GetVirtualArray() : nullptr;
    // Read now, because the old entry and its bridge are deleted below.
    const uint32_t node = m_Entries[uint32_t(index)]->m_pBridge->GetNode();
    // Called for its effect, to have the item loaded before the bridge is made; the result is not
    // needed.
    if (array && array->IsFileBacked())
        array->GetObject(node);
    CImageBrowserEntry* loaded = new (__FILE__, __LINE__) CImageBrowserEntry(m_pNameFont, MakeBridge(tree, node), false);
    delete m_Entries[uint32_t(index)];
    // The new entry takes the same index, so selection and hover remain valid. Its size may differ
    // from the placeholder's, hence the new layout.
    m_Entries[uint32_t(index)] = loaded;
    m_LayoutNeeded = true;

    // Automatic loading takes at most a third of the time: it waits twice as long as a load took.
    const uint32_t now = Now();
    const uint32_t took = now - start;
    // A load of 40 ms is followed by a wait of 80 ms, up to the longest wait. Comparing with half
    // the limit first keeps the doubling from overflowing.
    const uint32_t wait = took >= kLongestLoadWaitMs / 2 ? kLongestLoadWaitMs : 2 * took;
    m_LoadDeadline = Deadline(now + wait);
}

// Switching off cancels the waiting load. Switching on starts at the next update, but only if
// something is pending, and a deadline already set is left as it is.
void CImageBrowser::SetAutoLoad(bool on)
{
    m_AutoLoad = on;
    if (!on)
        m_LoadDeadline = 0;
    else if (!m_LoadDeadline && HasPendingItems())
        m_LoadDeadline = 1;
}

// ---- selection ----------------------------------------------------------------------------------

void CImageBrowser::SelectItem(int32_t index)
{
    // A click beside the cells arrives here as -1 and so clears the selection, as does an index
    // beyond the end.
    if (index < 0 || uint32_t(index) >= m_Entries.GetCount())
        index = -1;
    // Must be set before the load below, which picks the selected entry first.
    m_Selected = index;
    if (index >= 0) {
        // Loaded before scrolling, so that the view goes to the real picture's cell.
        if (m_Entries[uint32_t(index)]->m_Pending)
            LoadNextPendingItem();
        ScrollToSelection();
    }
    // Sent even when the selection is cleared or the same item is chosen again.
    NotifyParent(eNotifyChanged);
}

void CImageBrowser::ScrollToSelection()
{
    if (m_Selected < 0)
        return;
    // Loading may just have changed a cell's size, so the rectangles are brought up to date first.
    LayoutItems();
    // Scrolls only as far as needed. In a window 200 high at scroll 0, a cell from 180 to 260
    // moves the view to 60; a cell already in full view moves nothing.
    const CRect cell = m_Entries[uint32_t(m_Selected)]->m_Rect;
    if (cell.top < GetScrollY())
        SetScrollPosition(GetScrollX(), cell.top);
    // A cell taller than the window ends aligned to its bottom.
    if (cell.bottom - GetScrollY() > GetHeight())
        SetScrollPosition(GetScrollX(), cell.bottom - GetHeight());
}

int32_t CImageBrowser::FindItemByNode(uint32_t node)
{
    // Entries without a node may carry this value, and looking for "none" must not find one of
    // them.
    if (node == kNoNode)
        return -1;
    for (uint32_t i = 0; i < m_Entries.GetCount(); ++i)
        if (m_Entries[i]->m_pBridge->GetNode() == node)
            return int32_t(i);
    return -1;
}

uint32_t CImageBrowser::GetSelectedNode() const
{
    if (m_Selected < 0 || uint32_t(m_Selected) >= m_Entries.GetCount())
        return kNoNode;
    return m_Entries[uint32_t(m_Selected)]->m_pBridge->GetNode();
}

// Returns the name as the tree gives it, without the cut to the file-name part that the entry
// shows.
CJString CImageBrowser::GetSelectedName()
{
    if (m_Selected < 0 || uint32_t(m_Selected) >= m_Entries.GetCount())
        return CJString();
    CImageBrowserItemBridge* bridge = m_Entries[uint32_t(m_Selected)]->m_pBridge;
    CVirtualTree* tree = bridge->GetTree();
    return tree ? tree->GetName(bridge->GetNode()) : CJString();
}

// ---- mouse and keys -----------------------------------------------------------------------------

int32_t CImageBrowser::FindEntryAtPoint(const CPoint& screenPoint)
{
    // A click can come before the next draw, so the layout must be current here as well. The
    // conversion below matches the one in Draw.
    LayoutItems();
    const int x = screenPoint.x - m_AbsoluteRect.left + GetScrollX();
    const int y = screenPoint.y - m_AbsoluteRect.top + GetScrollY();
    for (uint32_t i = 0; i < m_Entries.GetCount(); ++i)
        if (Contains(m_Entries[i]->m_Rect, x, y))
            return int32_t(i);
    return -1;
}

int CImageBrowser::HandleMouseDown(int button, const CPoint& point)
{
    // A press that the base class handles leaves the selection as it is.
    if (CJWindow::HandleMouseDown(button, point))
        return 1;
    if (button == kButtonLeft || button == kButtonRight) {
        // The right button selects too, so that the menu's commands act on the item under the
        // mouse.
        SelectItem(FindEntryAtPoint(point));
        if (button == kButtonRight)
            ShowContextMenu();
    }
    return 1;
}

int CImageBrowser::HandleMouseDoubleClick(int button, const CPoint& point, bool& alsoPress)
{
    if (CJWindow::HandleMouseDoubleClick(button, point, alsoPress))
        return 1;
    // Acts on the current selection without looking at the point, relying on an earlier press to
    // have selected the item.
    if (button != kButtonLeft || m_Selected < 0)
        return 0;
    NotifyParent(eNotifyActivated);     // may delete this window: nothing may follow
    return 1;
}

int CImageBrowser::HandleKeyDown(int key)
{
    if (CJWindow::HandleKeyDown(key))
        return 1;
    if (key == kKeyMenu) {
        ShowContextMenu();
        return 1;
    }
    // In an empty pane the arrows and Return are reported as unhandled; the menu key above works
    // regardless.
    const int32_t count = int32_t(m_Entries.GetCount());
    if (count == 0)
        return 0;
    // The arrows walk the display order, not the grid.
    switch (key) {
    case kKeyUp:
    case kKeyLeft:
        // With nothing selected, Up and Left go to the first item, while Down and Right go to the
        // last. At either end the key does nothing but still counts as handled.
        if (m_Selected < 0)
            SelectItem(0);
        else if (m_Selected > 0)
            SelectItem(m_Selected - 1);
        return 1;
    case kKeyDown:
    case kKeyRight:
        if (m_Selected < 0)
            SelectItem(count - 1);
        else if (m_Selected < count - 1)
            SelectItem(m_Selected + 1);
        return 1;
    case kKeyReturn:
        if (m_Selected < 0)
            return 0;
        NotifyParent(eNotifyActivated);     // may delete this window: nothing may follow
        return 1;
    default:
        return 0;
    }
}

// ---- context menu -------------------------------------------------------------------------------

void CImageBrowser::ShowContextMenu()
{
    CJPullDownMenu* menu = new (__FILE__, __LINE__) CJPullDownMenu(this);
    // Sends the parent the same notification as a double click or Return.
    CJTextMenuItem* open = new (__FILE__, __LINE__) CJTextMenuItem(
        menu, "Open", new (__FILE__, __LINE__) CParentNotifyCommand(GetParent(), this, eNotifyActivated), 0);
    open->SetEnabled(m_Selected >= 0);
    menu->AddItem(open);
    if (IsFeatureEnabled("Brows Asset Dependencies")) {
        CJTextMenuItem* browse = new (__FILE__, __LINE__) CJTextMenuItem(
            menu, "Brows Asset Dependencies",
            new (__FILE__, __LINE__) CObjectFunctionCommand<CImageBrowser>(this, &CImageBrowser::OnBrowseAssetDependencies),
            0);
        browse->SetEnabled(m_Selected >= 0);
        menu->AddItem(browse);
    }
    // Offered only when the current list supplied options for new files.
    if (m_pNewFileOptions && IsFeatureEnabled("Create New Asset")) {
        CJString text("Create new ");
        text += m_pNewFileOptions->m_TypeName;
        menu->AddItem(new (__FILE__, __LINE__) CJTextMenuItem(
            menu, text.GetText(),
            new (__FILE__, __LINE__) CObjectFunctionCommand<CImageBrowser>(this, &CImageBrowser::OnCreateNewAsset), 0));
    }
    GetRootWindow()->OpenWindow(menu, ePlaceAtMouse);
}

void CImageBrowser::OnBrowseAssetDependencies()
{
    // Only an object file array that stands in the global list of file lists can be browsed,
    // because the opener is given its index there. Other lists make the command do nothing.
    CObjectFileArray* list = dynamic_cast<CObjectFileArray*>(m_pList);
    const int32_t listIndex = list ? GetFileListList()->IndexOf(list) : -1;
    if (listIndex < 0 || m_Selected < 0 || !g_DependencyOpener)
        return;
    CJWindow* frameWindow = GetParent() ? GetParent() : this;
    // The window two levels up is preferred as host; failing that the parent, or the pane itself
    // when it has none.
    CJWindow* host = frameWindow->GetParent() ? frameWindow->GetParent() : frameWindow;
    g_DependencyOpener(host, listIndex, GetSelectedNode());
}

void CImageBrowser::OnCreateNewAsset()
{
    if (!m_pNewFileOptions)
        return;
    // Location and title are set afresh each time, since the same options object serves until the
    // next SetList.
    m_pNewFileOptions->m_Location = m_CurrentFolder;
    m_pNewFileOptions->m_Title = "Create new ";
    m_pNewFileOptions->m_Title += m_pNewFileOptions->m_TypeName;
    m_pNewFileOptions->SetCommand(
        new (__FILE__, __LINE__) CObjectFunctionCommand<CImageBrowser>(this, &CImageBrowser::OnNewAssetCreated));
    if (CJWindow* dialog = m_pNewFileOptions->CreateDialog(this))
        GetRootWindow()->OpenModalWindow(dialog, ePlaceCentered);
}

void CImageBrowser::OnNewAssetCreated()
{
    // Tested again because SetList may have run while the dialog was open; with a null list it
    // leaves neither of them.
    if (!m_pList || !m_pNewFileOptions)
        return;
    const int32_t index = m_pList->AddNewItem(m_pNewFileOptions);
    // No item was made: the list has already said why, and the view stays as it is.
    if (index < 0)
        return;
    // Under any other kind of parent the item is still added to the list, but the view is not
    // refreshed from here.
    if (CImageBrowserFrameWindow* frameWindow = dynamic_cast<CImageBrowserFrameWindow*>(GetParent()))
        frameWindow->RefreshAndSelect(uint32_t(index));
}
