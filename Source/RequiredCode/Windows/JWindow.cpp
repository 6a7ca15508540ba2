// The window object: members, common initialisation, the tree, activation, showing, updating,
// opening and closing windows, and the default virtual operations.
#include "JWindow.h"

#include "ArrayPOD.h"
#include "Font.h"
#include "PerformanceMonitor.h"
#include "SkinTheme.h"

// Keeps windows in a tree where each parent links its children front to back and passes updates,
// focus and closing along that list. A second list remembers the order in which AddChild took the
// children, since activation rotates the first. A new window is unlinked; once AddChild or
// AddChildInFront has linked it, the parent's destructor closes it. Close deletes the window it is
// called on, so code that may reach it re-reads the list or fetches the next link beforehand. The
// file's static variables hold state shared by all windows.
CFont*              g_pDefaultWindowFont = nullptr;
int                 g_bShowFocusMarks = 0;

namespace {

bool        s_DefaultTextSpacingSet = false;
int8_t      s_DefaultTextSpacing = -1;
bool        s_FirstWindowBuilt = false;
int         s_FlushFlag = 0;
CJString    s_SettingsFileName;
bool        s_SettingsFileNamed = false;

// The toolkit's two named timers, registered before the program's entry.
CPerformanceMonitor s_EreasingMouseTimer("EreasingMouse", 2.0f);
CPerformanceMonitor s_FlushTimer("FlushAllCachedWindows", 0.1f);

} // namespace

// Defined with the drawing code: loads the global textures and builds the bevel colours.
void LoadGlobalWindowTextures();
void ResetWindowDrawingState();
// Defined with the input code: the cursor table, the level editor's window, the root's state.
void ResetWindowInputState();
void ForgetDeletedWindow(CJWindow* window);

void SetWindowSettingsFileName(const char* name)
{
    // The string cannot stand for a null name, so this flag records it, and
    // GetWindowSettingsFileName answers null while it is clear.
    s_SettingsFileNamed = name != nullptr;
    s_SettingsFileName = name ? name : "";
}

const char* GetWindowSettingsFileName()
{
    return s_SettingsFileNamed ? s_SettingsFileName.GetText() : nullptr;
}

// Raises a flag and discards nothing itself, so hiding or deleting many windows before the next
// draw costs no more than setting it repeatedly.
void FlushAllCachedWindows()
{
    s_FlushTimer.Start();
    s_FlushFlag = 1;
    s_FlushTimer.Stop();
}

int IsFlushAllCachedWindowsRaised()
{
    return s_FlushFlag;
}

void LowerFlushAllCachedWindows()
{
    s_FlushFlag = 0;
}

void SetDefaultTextSpacing(int8_t spacing)
{
    s_DefaultTextSpacing = spacing;
    s_DefaultTextSpacingSet = true;
}

// Clearing s_FirstWindowBuilt makes the next window constructed load the global textures again.
// The default font and theme are dropped without being deleted, and windows still alive keep the
// pointers they took in Init.
void ResetWindowToolkitState()
{
    s_DefaultTextSpacingSet = false;
    s_DefaultTextSpacing = -1;
    s_FirstWindowBuilt = false;
    s_FlushFlag = 0;
    s_SettingsFileNamed = false;
    s_SettingsFileName = "";
    g_bShowFocusMarks = 0;
    g_pDefaultWindowFont = nullptr;
    g_pDefaultSkinTheme = nullptr;
    ResetWindowDrawingState();
    ResetWindowInputState();
}

// ---- construction and destruction -------------------------------------------------------------

CJWindow::CJWindow(CJWindow* parent)
{
    Init(parent, nullptr);
}

CJWindow::CJWindow(CJWindow* parent, const CJString& text)
{
    Init(parent, &text);
}

CJWindow::CJWindow(CJWindow* parent, const char* text)
{
    const CJString converted(text);
    Init(parent, &converted);
}

// Runs inside the constructors, so virtual calls on this window reach the CJWindow versions even
// when a derived class is being built. The parent only supplies a theme and the transparency;
// linking is left to AddChild.
void CJWindow::Init(CJWindow* parent, const CJString* text)
{
    m_UnderlineStart = kNoUnderline;
    m_UnderlineLength = 0;
    m_ShortcutLetter = 0;
    m_CloseRequested = 0;
    m_pFont = g_pDefaultWindowFont;

    m_pSkinTheme = nullptr;
    if (parent)
        SetSkinTheme(parent->GetSkinTheme());
    if (!m_pSkinTheme)
        m_pSkinTheme = GetDefaultSkinTheme();

    // Marks both distances as unset before the theme's InitWindow runs; whichever is still -1
    // afterwards gets the default of four units.
    m_OuterMargin = -1;
    m_Spacing = -1;
    m_TextSpacing = 0;
    m_BackgroundColor.SetRGBAValid(186, 186, 186, 255);
    m_TextColor.SetRGBAValid(0, 0, 0, 255);
    m_FocusBorderColor.SetRGBAValid(96, 86, 79, 255);
    m_ShadeColor.SetRGBAValid(101, 91, 85, 255);
    m_BorderColor.SetRGBAValid(0, 0, 0, 255);
    static const CPixelColor s_Highlight(63, 154, 255, 255);
    m_HighlightColor = s_Highlight;

    // The position of this call matters: colours, font and margins already have values that the
    // theme can replace, while the fields assigned below would overwrite anything it put there.
    if (m_pSkinTheme)
        m_pSkinTheme->InitWindow(this, parent);

    m_ParseAmpersand = 1;
    m_Text.Empty();
    m_Rect = CRect();
    m_VisibleRect = CRect();
    m_AbsoluteRect = CRect();
    m_ClipRect = CRect();
    m_ContentWidth = 0;
    m_ContentHeight = 0;
    m_SettingsName.Empty();
    m_HasSettingsName = 0;
    m_SettingsWithSize = 0;
    m_pParent = nullptr;
    m_pFirstChild = nullptr;
    m_pLastChild = nullptr;
    m_pNextSibling = nullptr;
    m_pPrevSibling = nullptr;
    m_pLastAdded = nullptr;
    m_pAddedAfter = nullptr;
    m_pAddedBefore = nullptr;
    m_pScrollState = nullptr;
    m_Focus = 0;
    m_TabStop = 0;
    m_HoverThrough = 0;
    m_OwnShortcut = 0;
    m_TrackWhenDisabled = 0;
    m_Border = 0;
    m_Modal = 0;
    m_Visible = 1;
    m_Enabled = 1;
    m_Opacity = 1.0f;
    m_DrawLayer = 0;
    m_CaptureMask = 0;
    m_FirstDrawn = 0;
    m_PressX = 0;
    m_PressY = 0;
    // Copied once. A later SetTransparent on the parent reaches this window only if it has been
    // linked as a child by then.
    m_Transparent = parent ? parent->m_Transparent : 0;

    // 4 units: the character height x 0.8, truncated, reduced to a multiple of 4.
    const int fourUnits = 4 * GetUnit();
    // With a character height of 16 the unit is 16 / 5 = 3 and the margin 12. The field is a
    // signed byte, so the unit may be at most 31, giving 124.
    if (m_OuterMargin == -1)
        m_OuterMargin = int8_t(fourUnits);
    if (m_Spacing == -1)
        m_Spacing = int8_t(fourUnits);
    if (!s_DefaultTextSpacingSet)
        SetSpacing(2);
    m_TextSpacing = s_DefaultTextSpacing;

    // The flag goes up before the loading starts, so a window constructed during the loading would
    // not start it again.
    if (!s_FirstWindowBuilt) {
        s_FirstWindowBuilt = true;
        LoadGlobalWindowTextures();
    }

    // Must come last: the steps above empty m_Text and reset the underline and m_ParseAmpersand,
    // which would undo a text set earlier.
    if (text)
        SetText(*text);
}

// Settings are saved first, while the window still has its children and its parent. The children
// go next, and only then does the window leave its parent, which may hand the focus to a sibling.
CJWindow::~CJWindow()
{
    ForgetDeletedWindow(this);
    FlushAllCachedWindows();
    if (m_HasSettingsName) {
        // The copy keeps the name passed to the save valid even if m_SettingsName changes during
        // the call.
        const CJString name(m_SettingsName);
        SaveWindowSettings(name.GetText(), m_SettingsWithSize);
    }
    // A child's Close normally deletes it, and its destructor calls RemoveChild here, which moves
    // m_pFirstChild on to the next one.
    while (m_pFirstChild) {
        CJWindow* child = m_pFirstChild;
        child->Close();
        // A Close that keeps the child (an override that refuses) must not hold the loop.
        if (m_pFirstChild == child) {
            // Unlinking first clears the child's parent pointer, so its destructor does not come
            // back to RemoveChild on this window.
            ForgetAddedChild(child);
            Unlink(child);
            delete child;
        }
    }
    if (m_pParent)
        m_pParent->RemoveChild(this);
    delete m_pScrollState;
    m_pScrollState = nullptr;
    m_Text.Empty();
}

// ---- themes and trivial operations --------------------------------------------------------------

void CJWindow::SetSkinTheme(CSkinTheme* theme)  { m_pSkinTheme = theme; }
CSkinTheme* CJWindow::GetSkinTheme()            { return m_pSkinTheme; }
void CJWindow::EmptyHook()                      {}
int CJWindow::IsDimmed()                        { return 0; }
void CJWindow::RequestClose()                   { m_CloseRequested = 1; }
int CJWindow::IsScreenWindow()                  { return 0; }
bool CJWindow::HasChildren()                    { return m_pFirstChild != nullptr; }
void CJWindow::DiscardPreviousMenus()           {}
int CJWindow::WantsAutoShortcutKey()            { return 0; }
int CJWindow::IsMenuWindow()                    { return 0; }
int CJWindow::ReservedQuery1()                  { return 0; }
int CJWindow::ReservedQuery2()                  { return 0; }
int CJWindow::ReservedQuery3()                  { return 0; }
int CJWindow::GetClientOffsetY()                { return 0; }
int CJWindow::GetClientOffsetX()                { return 0; }
void CJWindow::OnVisibilityChanged(bool)        {}
int CJWindow::OnShortcutActivate()              { return 0; }
int CJWindow::OnMouseDrag(const CPoint&, const CPoint&, unsigned, CSequence*&) { return 0; }
void CJWindow::OnMouseUp(const CPoint&)         {}
void CJWindow::OnCaptureReleased(unsigned)      {}

// By default a repeat counts as another press; a control that must tell the two apart overrides
// this.
int CJWindow::HandleMouseRepeat(int button, const CPoint& point)
{
    return HandleMouseDown(button, point);
}

// Returns 1 after the window has been deleted, so the caller may use the answer but not the
// window. An override refuses by returning 0 and staying alive.
int CJWindow::OnCloseRequest()
{
    Close();
    return 1;
}

// Needs a window created with new, and nothing may touch it after the call. The capture is
// released first, while the object is still whole.
void CJWindow::Close()
{
    ReleaseMouseCapture();
    delete this;
}

// Asks from the back to the front and stops at the first refusal. With children A, B, C and B
// refusing, C is already gone, A is never asked and the result is 0.
int CJWindow::CloseChildren()
{
    while (m_pLastChild) {
        CJWindow* child = m_pLastChild;
        if (!child->OnCloseRequest())
            return 0;
        // An answer of "closed" that kept the child would repeat for ever.
        if (m_pLastChild == child)
            return 0;
    }
    return 1;
}

// Hidden and disabled branches are skipped. A visible, enabled modal child ends the walk after its
// own branch: with A, modal B and C, the call reaches A and B but not C. This version returns
// nonzero only when an override further down does.
int CJWindow::BroadcastToEnabledChildren(int a, int b)
{
    int any = 0;
    for (CJWindow* child = m_pFirstChild; child; ) {
        CJWindow* next = child->m_pNextSibling;
        if (child->IsVisible() && child->IsEnabled()) {
            if (child->BroadcastToEnabledChildren(a, b))
                any = 1;
            if (child->IsModal())
                break;
        }
        child = next;
    }
    return any;
}

// Climbs to the root with the original sender unchanged, unless an override on the way keeps the
// notification. The first-drawn code stops here, because it concerns only the window that sent it
// to itself.
void CJWindow::OnChildNotify(CJWindow* sender, int code)
{
    if (code != eNotifyFirstDrawn && m_pParent)
        m_pParent->OnChildNotify(sender, code);
}

void CJWindow::NotifyParent(int code)
{
    if (m_pParent)
        m_pParent->OnChildNotify(this, code);
}

bool CJWindow::IsVisible()
{
    return m_Visible != 0;
}

// Unlike IsVisible, this also needs every ancestor to be shown.
bool CJWindow::IsShown()
{
    return m_Visible && (!m_pParent || m_pParent->IsShown());
}

void CJWindow::UpdateCommandStates()
{
    for (CJWindow* child = m_pFirstChild; child; child = child->m_pNextSibling)
        child->UpdateCommandStates();
}

// The question climbs to the root, whose focus flag answers for its descendants unless an override
// on the way decides otherwise.
bool CJWindow::IsActive()
{
    return m_pParent ? m_pParent->IsActive() : m_Focus != 0;
}

// A hidden window ends the walk for its whole branch. This version only passes the call on; any
// effect comes from overrides.
void CJWindow::BroadcastShowState()
{
    if (!IsVisible())
        return;
    for (CJWindow* child = m_pFirstChild; child; child = child->m_pNextSibling)
        child->BroadcastShowState();
}

// ---- tree ---------------------------------------------------------------------------------------

void CJWindow::LinkAtBack(CJWindow* child)
{
    child->m_pParent = this;
    child->m_pNextSibling = nullptr;
    child->m_pPrevSibling = m_pLastChild;
    if (m_pLastChild)
        m_pLastChild->m_pNextSibling = child;
    else
        m_pFirstChild = child;
    m_pLastChild = child;
}

void CJWindow::LinkAtFront(CJWindow* child)
{
    child->m_pParent = this;
    child->m_pPrevSibling = nullptr;
    child->m_pNextSibling = m_pFirstChild;
    if (m_pFirstChild)
        m_pFirstChild->m_pPrevSibling = child;
    else
        m_pLastChild = child;
    m_pFirstChild = child;
}

// Takes the child out of the sibling list only. A child that really leaves must also go through
// ForgetAddedChild, whereas ActivateChild relinks at once and must keep the added order. The end
// pointers move only if they name the child, so unlinking a stranger leaves them alone.
void CJWindow::Unlink(CJWindow* child)
{
    if (child->m_pPrevSibling)
        child->m_pPrevSibling->m_pNextSibling = child->m_pNextSibling;
    else if (m_pFirstChild == child)
        m_pFirstChild = child->m_pNextSibling;
    if (child->m_pNextSibling)
        child->m_pNextSibling->m_pPrevSibling = child->m_pPrevSibling;
    else if (m_pLastChild == child)
        m_pLastChild = child->m_pPrevSibling;
    child->m_pParent = nullptr;
    child->m_pNextSibling = nullptr;
    child->m_pPrevSibling = nullptr;
}

// The sibling added before this window, while it is still a sibling; otherwise the one in
// front of it in the child order, as before any activation.
CJWindow* CJWindow::GetPreviouslyAdded() const
{
    // A window that came through AddChildInFront has no m_pAddedAfter, so it takes the fallback
    // below.
    if (m_pParent && m_pAddedAfter && m_pAddedAfter != this && m_pAddedAfter->m_pParent == m_pParent)
        return m_pAddedAfter;
    return m_pPrevSibling;
}

// A child that leaves: the one added after it now follows the one it followed.
void CJWindow::ForgetAddedChild(CJWindow* child)
{
    // After adding A, B, C, removing B makes C follow A in both directions; removing C instead
    // makes B the last added. A child that is not in this list has null links and changes nothing.
    if (child->m_pAddedBefore)
        child->m_pAddedBefore->m_pAddedAfter = child->m_pAddedAfter;
    if (child->m_pAddedAfter)
        child->m_pAddedAfter->m_pAddedBefore = child->m_pAddedBefore;
    if (m_pLastAdded == child)
        m_pLastAdded = child->m_pAddedAfter;
    child->m_pAddedAfter = nullptr;
    child->m_pAddedBefore = nullptr;
}

// The child must not be linked anywhere, because its links are overwritten. Linking comes before
// placing so that placement can find the parent and the sibling added before.
void CJWindow::AddChild(CJWindow* child, int mode, CJWindow* reference, int marginX, int marginY,
                        unsigned flags)
{
    // Focus runs down through front children, so the child's own front child is made a tab stop,
    // where there is one, before focus can arrive.
    child->EnsureFrontChildFocusable();
    const bool wasEmpty = m_pFirstChild == nullptr;
    CJWindow* previous = m_pLastAdded;
    LinkAtBack(child);
    child->m_pAddedAfter = previous;
    child->m_pAddedBefore = nullptr;
    if (previous)
        previous->m_pAddedBefore = child;
    m_pLastAdded = child;
    PlaceAddedChild(child, mode, reference, marginX, marginY, flags);
    if (!(flags & ePlaceFlagNoGrow))
        GrowToFitChild(child, (flags & ePlaceFlagGrowExactly) ? 0 : kDefaultMargin);
    // Focus belongs to the front child. A child added at the back is in front only when the list
    // was empty, which had to be noted before linking.
    if (wasEmpty && HasFocus())
        child->SetFocus(true);
}

// The child takes the front and the focus but stays out of the added-order list, so later children
// placed relative to the previous one do not refer to it. The parent is not grown to fit it.
void CJWindow::AddChildInFront(CJWindow* child, int mode, CJWindow* reference, int marginX, int marginY,
                               unsigned flags)
{
    child->EnsureFrontChildFocusable();
    CJWindow* formerFront = m_pFirstChild;
    LinkAtFront(child);
    child->m_pAddedAfter = nullptr;
    child->m_pAddedBefore = nullptr;
    PlaceAddedChild(child, mode, reference, marginX, marginY, flags);
    if (HasFocus()) {
        if (formerFront)
            formerFront->SetFocus(false);
        child->SetFocus(true);
    }
}

void CJWindow::PlaceAddedChild(CJWindow* child, int mode, CJWindow* reference, int marginX, int marginY,
                               unsigned flags)
{
    // The rectangle keeps its values, but passing it through SetRect lets the window respond to it
    // with its new parent in place.
    if (mode == ePlaceNone)
        child->SetRect(child->m_Rect);
    else
        child->Place(mode, reference, marginX, marginY, flags);
}

// Unlinks without deleting, so the caller becomes responsible for the child. A null pointer or a
// window with another parent is ignored.
void CJWindow::RemoveChild(CJWindow* child)
{
    if (!child || child->m_pParent != this)
        return;
    ForgetAddedChild(child);
    Unlink(child);
    // By now the child is out of the list, so m_pFirstChild is the remaining front window, and it
    // receives the focus.
    if (child->HasFocus()) {
        if (m_pFirstChild)
            m_pFirstChild->SetFocus(true);
        child->SetFocus(false);
    }
}

// Brings the child to the front and gives it the focus if this window has it. The child must be in
// this window's list, since the rotation stops only on reaching it.
void CJWindow::ActivateChild(CJWindow* child)
{
    if (!child || child->HasFocus())
        return;
    // Ancestors are activated first, so that focus can arrive here from above. If the root has
    // none, the order still changes but no focus is set.
    if (!HasFocus() && m_pParent)
        m_pParent->ActivateChild(this);
    if (child != m_pFirstChild) {
        if (HasFocus() && m_pFirstChild)
            m_pFirstChild->SetFocus(false);
        // Rotate: the children in front of the child move, in their order, behind the last one.
        while (m_pFirstChild != child) {
            // Activating C in A, B, C, D moves A and then B to the back, giving C, D, A, B, so
            // stepping through the children keeps its cyclic order.
            CJWindow* front = m_pFirstChild;
            Unlink(front);
            LinkAtBack(front);
        }
        if (HasFocus())
            child->SetFocus(true);
    } else if (HasFocus()) {
        child->SetFocus(true);
    }
}

// Removing and adding again passes the focus to the new front child and makes this child the last
// added one. Its rectangle stays as it was and the parent does not grow.
void CJWindow::SendChildToBack(CJWindow* child)
{
    if (!m_pFirstChild || m_pFirstChild == m_pLastChild)
        return;
    RemoveChild(child);
    AddChild(child, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
}

// Does nothing when the state is already as asked, so showing a visible window does not activate
// it. With activate equal to 1, hiding activates the next sibling; the last child has none, and
// the order then stays.
void CJWindow::Show(bool visible, int activate)
{
    if ((m_Visible != 0) == visible)
        return;
    m_Visible = visible ? 1 : 0;
    if (!visible)
        FlushAllCachedWindows();
    OnVisibilityChanged(visible);
    if (activate == 1 && m_pParent) {
        if (visible)
            m_pParent->ActivateChild(this);
        else if (m_pNextSibling)
            m_pParent->ActivateChild(m_pNextSibling);
    }
}

// Children are updated before this window, hidden ones included. RequestClose only sets a flag,
// and the closing happens here at the end, once the window's own work is done.
void CJWindow::Update(float seconds)
{
    for (CJWindow* child = m_pFirstChild; child; ) {
        // Fetched beforehand because the child may delete itself during its Update.
        CJWindow* next = child->m_pNextSibling;
        child->Update(seconds);
        child = next;
    }
    if (m_pScrollState && m_pScrollState->m_AutoScrollBars)
        UpdateScrollBars();
    if (m_CloseRequested)
        OnCloseRequest();   // may delete this window: nothing may follow
}

CJWindow* CJWindow::GetRootWindow()
{
    CJWindow* window = this;
    while (window->m_pParent)
        window = window->m_pParent;
    return window;
}

CJWindow* CJWindow::GetScreenWindow()
{
    CJWindow* root = GetRootWindow();
    return root->IsScreenWindow() ? root : nullptr;
}

// The point is in the coordinates of the children's rectangles. Where children overlap, the front
// one wins because the list starts with it; disabled children count too.
CJWindow* CJWindow::ChildFromPoint(const CPoint& point)
{
    for (CJWindow* child = m_pFirstChild; child; child = child->m_pNextSibling) {
        if (!child->IsVisible())
            continue;
        const CRect& r = child->GetRect();
        // Right and bottom edges are outside: a child from 10 to 20 is hit at 10 and 19 but not at
        // 20, so touching neighbours never both match.
        if (r.left <= point.x && point.x < r.right && r.top <= point.y && point.y < r.bottom)
            return child;
    }
    return nullptr;
}

CJWindow* CJWindow::FindChildByText(const char* text)
{
    return FindChildByText(CJString(text));
}

// Looks at direct children only and returns the front-most match, so activation can change which
// of two equal texts is found.
CJWindow* CJWindow::FindChildByText(const CJString& text)
{
    for (CJWindow* child = m_pFirstChild; child; child = child->m_pNextSibling)
        if (child->GetText().Compare(text) == 0)
            return child;
    return nullptr;
}

// Checks one level up, not the whole chain: a disabled grandparent does not count.
bool CJWindow::IsEnabledWithParent() const
{
    return m_Enabled && (!m_pParent || m_pParent->m_Enabled);
}

// Overwrites whatever value each descendant had.
void CJWindow::SetTransparent(int transparent)
{
    m_Transparent = transparent;
    for (CJWindow* child = m_pFirstChild; child; child = child->m_pNextSibling)
        child->SetTransparent(transparent);
}

float CJWindow::GetTotalScale()
{
    // Opacities multiply up to the root: 0.5 inside a parent of 0.5 gives 0.25.
    float scale = m_Opacity;
    for (CJWindow* window = m_pParent; window; window = window->m_pParent)
        scale *= window->m_Opacity;
    return scale;
}

// ---- opening windows ----------------------------------------------------------------------------

void CJWindow::OpenWindow(CJWindow* window, int mode)
{
    // The new window becomes a sibling in front of this one; a root has no parent, so it takes the
    // window as its own child.
    CJWindow* host = m_pParent ? m_pParent : this;
    host->AddChildInFront(window, mode, nullptr, kDefaultMargin, kDefaultMargin, 0);
}

void CJWindow::OpenModalWindow(CJWindow* window, int mode)
{
    window->SetModal(true);
    OpenWindow(window, mode);
}

// Slips a non-modal window in behind the modal ones at the front. A modal window skips the removal
// and goes to the very front.
void CJWindow::OpenWindowBelowModals(CJWindow* window, int mode)
{
    CJWindow* host = m_pParent ? m_pParent : this;
    CArrayPOD<CJWindow*> removed;
    if (!window->IsModal()) {
        while (host->m_pFirstChild && host->m_pFirstChild->IsModal()) {
            CJWindow* front = host->m_pFirstChild;
            host->RemoveChild(front);
            removed.Add(front);
        }
    }
    host->AddChildInFront(window, mode, nullptr, kDefaultMargin, kDefaultMargin, 0);
    // Goes backwards because each insertion takes the front. From M1, M2, A the loop above removes
    // M1, M2; after W is added, M2 and then M1 return, giving M1, M2, W, A. The returning windows
    // keep their rectangles but are no longer in the added-order list.
    for (uint32_t i = removed.GetCount(); i > 0; --i)
        host->AddChildInFront(removed[i - 1], ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, 0);
}

// ---- focus --------------------------------------------------------------------------------------

void CJWindow::SetFocus(bool focus)
{
    // The change follows the chain of front children down, since one child per level carries the
    // focus.
    m_Focus = focus ? 1 : 0;
    if (m_pFirstChild)
        m_pFirstChild->SetFocus(focus);
    if (!focus && m_CaptureMask) {
        const unsigned mask = m_CaptureMask;
        // The mask is cleared before the callback, so a focus loss triggered from inside it does
        // not report the same release twice.
        m_CaptureMask = 0;
        OnCaptureReleased(mask);
    }
}

// Searches behind this window, then wraps from the front up to it. The window itself is never
// returned, so null means no other visible tab stop among its siblings.
CJWindow* CJWindow::GetNextTabStop()
{
    if (!m_pParent)
        return nullptr;
    for (CJWindow* w = m_pNextSibling; w; w = w->m_pNextSibling)
        if (w->IsVisible() && w->m_TabStop)
            return w;
    for (CJWindow* w = m_pParent->m_pFirstChild; w && w != this; w = w->m_pNextSibling)
        if (w->IsVisible() && w->m_TabStop)
            return w;
    return nullptr;
}

CJWindow* CJWindow::GetPrevTabStop()
{
    if (!m_pParent)
        return nullptr;
    for (CJWindow* w = m_pPrevSibling; w; w = w->m_pPrevSibling)
        if (w->IsVisible() && w->m_TabStop)
            return w;
    for (CJWindow* w = m_pParent->m_pLastChild; w && w != this; w = w->m_pPrevSibling)
        if (w->IsVisible() && w->m_TabStop)
            return w;
    return nullptr;
}

// The front child is the current one, so the search starts there. With tab stops A, B, C the first
// call gives B, C, A and the second C, A, B. Focus marks come on even when no stop is found.
int CJWindow::FocusNextChild()
{
    g_bShowFocusMarks = 1;
    if (m_pFirstChild) {
        if (CJWindow* stop = m_pFirstChild->GetNextTabStop()) {
            ActivateChild(stop);
            return 1;
        }
    }
    return 0;
}

// Nothing precedes the front child, so the search wraps at once to the back: A, B, C becomes C, A,
// B.
int CJWindow::FocusPreviousChild()
{
    g_bShowFocusMarks = 1;
    if (m_pFirstChild) {
        if (CJWindow* stop = m_pFirstChild->GetPrevTabStop()) {
            ActivateChild(stop);
            return 1;
        }
    }
    return 0;
}

void CJWindow::EnsureFrontChildFocusable()
{
    if (m_pFirstChild && (!m_pFirstChild->IsVisible() || !m_pFirstChild->m_TabStop)) {
        // FocusNextChild turns the focus marks on as if a key had been pressed; the saved value
        // undoes that, as no user asked for it.
        const int former = g_bShowFocusMarks;
        FocusNextChild();
        g_bShowFocusMarks = former;
    }
}

// ---- shortcut letters ---------------------------------------------------------------------------

static int UpperCase(int c)
{
    // Converts only a to z; other codes pass through unchanged.
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

void CJWindow::SetShortcutKey(int key)
{
    m_ShortcutLetter = uint8_t(UpperCase(key));
}

// Keeps an underline that is already there. If the letter is not in the text, the shortcut stays
// unchanged as well.
void CJWindow::SetShortcutKeyInText(int key)
{
    if (m_UnderlineStart != kNoUnderline)
        return;
    const int upper = UpperCase(key);
    const int lower = (upper >= 'A' && upper <= 'Z') ? upper - 'A' + 'a' : upper;
    // A capital anywhere beats an earlier small letter: for key a in "Save As" the underline goes
    // to position 5, not 1.
    int at = m_Text.Find(uint16_t(upper));
    if (at < 0)
        at = m_Text.Find(uint16_t(lower));
    if (at < 0)
        return;
    m_UnderlineStart = at;
    m_UnderlineLength = 1;
    m_ShortcutLetter = uint8_t(upper);
}

int CJWindow::GetShortcutKey()
{
    // Read back as a signed byte, so a stored code above 127 comes out negative: 200 gives -56.
    return int(int8_t(m_ShortcutLetter));
}

void CJWindow::ClearShortcutKey()
{
    // The underline has to go with the letter, because SetShortcutKeyInText does nothing while one
    // is set.
    m_ShortcutLetter = 0;
    m_UnderlineStart = kNoUnderline;
    m_UnderlineLength = 0;
}
