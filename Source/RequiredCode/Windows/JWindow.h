// The base of every window, dialog, menu and control: a rectangle in its parent's coordinates
// that owns an ordered list of child windows, front-most first. The tree is updated and drawn
// once per frame from its root; windows are created unlinked and owned by their parent once added.
#pragma once

#include "ArrayPOD.h"
#include "JString.h"
#include "MemoryPool.h"
#include "PixelColor.h"
#include "Point.h"
#include "Rect.h"

#include <stdint.h>

class CBatchedProxyFrame;
class CFont;
class CFrame;
class CFrameInterface;
class COffsetClippedProxyFrame;
class CObjectFileArray;
class CSequence;
class CSequenceList;
class CSkinTheme;
class CJScrollBar;
class CJWindow;

// The scroll position and content size of a scrolling window, made on first use.
struct CWindowScrollState
{
    int             m_ScrollX = 0;
    int             m_ScrollY = 0;
    int             m_ContentWidth = 0;
    int             m_ContentHeight = 0;
    int             m_AutoScrollBars = 0;
    CJScrollBar*    m_pVerticalScrollBar = nullptr;
    CJScrollBar*    m_pHorizontalScrollBar = nullptr;
};

// Owns a window's cached drawing record, so that the record goes with the window.
struct CBatchedDrawingRecord
{
                        CBatchedDrawingRecord() = default;
                        CBatchedDrawingRecord(const CBatchedDrawingRecord&) = delete;
    CBatchedDrawingRecord& operator=(const CBatchedDrawingRecord&) = delete;
                        ~CBatchedDrawingRecord();               // deletes the record

    CBatchedProxyFrame* m_pRecord = nullptr;                    // owned; null = none
};

// What a control tells its parent through OnChildNotify.
enum EWindowNotify : int
{
    eNotifyActivated    = 0,    // a button click, a double-clicked row, an accepted choice
    eNotifyChanged      = 1,    // a value or selection changed
    eNotifyFirstDrawn   = 2     // sent by a window to itself when it is first drawn
};

// Where AddChild and Place put a window.
enum EWindowPlacement : int
{
    ePlaceNone = 0,
    ePlaceClientTopLeft = 1,
    ePlaceClientTopRight = 2,
    ePlaceTopRight = 3,
    ePlaceBottomRight = 4,
    ePlaceClientOffset = 5,
    ePlaceCentered = 6,
    ePlaceBelow = 7,
    ePlaceBelowPrevious = 8,
    ePlaceBelowRightAligned = 9,
    ePlaceBelowPreviousRightAligned = 10,
    ePlaceBelowCentered = 11,
    ePlaceBelowPreviousCentered = 12,
    ePlaceRightOf = 13,
    ePlaceRightOfPrevious = 14,
    ePlaceRightOfCentered = 15,
    ePlaceRightOfPreviousCentered = 16,
    ePlaceRightOfBottomAligned = 17,
    ePlaceRightOfPreviousBottomAligned = 18,
    ePlaceRightOutside = 19,
    ePlaceLeftOf = 20,
    ePlaceLeftOfPrevious = 21,
    ePlaceAtMouse = 22,
    ePlaceBottomLeft = 23,
    ePlaceAbove = 24,
    ePlaceAbovePrevious = 25,
    ePlaceCenteredOn = 26,
    ePlaceCenteredOnPrevious = 27
};

// Bits of the flags argument of AddChild and Place.
enum EPlacementFlags : unsigned
{
    ePlaceFlagNoGrow        = 1,    // do not grow the parent
    ePlaceFlagPixels        = 2,    // the margins are pixels, not units
    ePlaceFlagGrowExactly   = 4,    // grow the parent with margin 0
    ePlaceFlagKeepInside    = 8     // mode 5 keeps the window inside the parent
};

const int kDefaultMargin = -1000;       // a margin argument asking for the default
const int kDefaultRowSpacing = -999;    // ArrangeRow's spacing asking for the sibling spacing
const int kNoUnderline = -1;

// The toolkit's shared state.
extern CFont*               g_pDefaultWindowFont;
extern CObjectFileArray*    g_pWindowIconFrameList;
extern CObjectFileArray*    g_pWindowTextureFrameList;
extern int                  g_bShowFocusMarks;
// Active window texture, active title tile, inactive window texture, inactive title tile.
enum EWindowTexture : int
{
    eWindowTexture = 0,
    eWindowTitleTile = 1,
    eInactiveWindowTexture = 2,
    eInactiveWindowTitleTile = 3,
    eWindowTextureCount = 4
};
extern CFrame*              g_WindowTextures[eWindowTextureCount];

// The file under which windows store their placement; none (loading gives the defaults, saving
// writes nothing) until the game names it. The name is copied.
void        SetWindowSettingsFileName(const char* name);
const char* GetWindowSettingsFileName();    // null while unset

// Raised when a window is hidden or deleted so that cached drawing is thrown away; lowered by
// the root window's Draw.
void        FlushAllCachedWindows();
int         IsFlushAllCachedWindowsRaised();

// The mouse cursors windows ask for, by cursor id; entry 0 is the default cursor. Empty at start;
// made on first use.
CArrayPOD<CSequence*>& GetWindowCursorTable();

// The level editor's window while it is open: the editors register it when they open it and
// clear it when it closes; a deleted window is forgotten. IsLevelEditorOpen answers from it.
void        SetLevelEditorWindow(CJWindow* window);
CJWindow*   GetLevelEditorWindow();

// Puts the toolkit's shared state back to its start (test seam): the default text spacing
// unset, the textures unloaded, the flags cleared, the settings file unnamed.
void        ResetWindowToolkitState();

class CJWindow : public CPooledClassBase
{
public:
                        CJWindow(CJWindow* parent);
                        CJWindow(CJWindow* parent, const CJString& text);
                        CJWindow(CJWindow* parent, const char* text);
                        CJWindow(const CJWindow&) = delete;
    CJWindow&           operator=(const CJWindow&) = delete;

    // ---- the virtual operations, in their fixed order --------------------------------------
    virtual             ~CJWindow();
    virtual void        SetSkinTheme(CSkinTheme* theme);
    virtual CSkinTheme* GetSkinTheme();
    virtual void        Update(float seconds);
    virtual void        Draw(COffsetClippedProxyFrame* frame);
    virtual void        EmptyHook();
    virtual int         IsDimmed();
    virtual void        RequestClose();
    virtual int         OnCloseRequest();
    virtual void        Close();
    virtual int         CloseChildren();
    virtual void        DrawFocusRect(CFrameInterface* frame, const CPixelColor& color);
    virtual int         HandleMouseDoubleClick(int button, const CPoint& point, bool& alsoPress);
    virtual int         HandleMouseDown(int button, const CPoint& point);
    virtual int         HandleMouseUp(int button, const CPoint& point);
    virtual int         HandleMouseRepeat(int button, const CPoint& point);
    virtual int         HandleMouseMove(const CPoint& point, const CPoint& delta, CSequence*& cursor);
    virtual int         OnMouseDrag(const CPoint& point, const CPoint& delta, unsigned buttons, CSequence*& cursor);
    virtual void        OnMouseUp(const CPoint& point);
    virtual void        OnCaptureReleased(unsigned buttons);
    virtual int         BroadcastToEnabledChildren(int a, int b);
    virtual int         HandleMouseWheel(int delta, const CPoint& point);
    virtual int         HandleKeyDown(int key);
    virtual int         HandleShortcutKey(int key);
    virtual int         OnShortcutActivate();
    virtual void        SetFocus(bool focus);
    virtual void        OnVisibilityChanged(bool visible);
    virtual void        OnChildNotify(CJWindow* sender, int code);
    virtual int         Cut(bool perform);
    virtual int         Copy(bool perform);
    virtual int         Paste(bool perform);
    virtual int         Delete(bool perform);
    virtual void        Show(bool visible, int activate);
    virtual bool        IsVisible();
    virtual bool        IsShown();
    // Whether the parent's drawing draws this window (in one of its two layers).
    bool                IsDrawnByParent() const
    {
        return m_Visible && m_VisibleRect.right > 0 && m_VisibleRect.bottom > 0 &&
               (m_DrawLayer == 0 || m_DrawLayer == 1);
    }
    virtual void        UpdateCommandStates();
    virtual bool        IsActive();
    virtual void        AddChild(CJWindow* child, int mode = ePlaceNone, CJWindow* reference = nullptr,
                                 int marginX = kDefaultMargin, int marginY = kDefaultMargin, unsigned flags = 0);
    virtual void        AddChildInFront(CJWindow* child, int mode = ePlaceNone, CJWindow* reference = nullptr,
                                        int marginX = kDefaultMargin, int marginY = kDefaultMargin,
                                        unsigned flags = 0);
    virtual void        RemoveChild(CJWindow* child);
    virtual void        ActivateChild(CJWindow* child);
    virtual void        SendChildToBack(CJWindow* child);
    virtual CJWindow*   GetNextTabStop();
    virtual CJWindow*   GetPrevTabStop();
    virtual void        NotifyParent(int code);
    virtual int         IsScreenWindow();
    virtual void        SetShortcutKey(int key);
    virtual void        SetShortcutKeyInText(int key);
    virtual void        SetShortcutKeyShown(int key);
    virtual int         GetShortcutKey();
    virtual void        ClearShortcutKey();
    virtual void        SetText(const CJString& text);
    virtual const char* GetTextCString();
    virtual const CJString& GetText();
    virtual CFont*      GetFont();
    virtual void        SetFont(CFont* font);
    virtual int         GetTextAsInt();
    virtual float       GetTextAsFloat();
    virtual void        SetTextInt(int value);
    virtual void        SetTextFloat(float value);
    virtual void        SetTextColor(int red, int green, int blue);
    virtual void        SetTextColorRecord(const CPixelColor& color);
    virtual const CPixelColor& GetTextColor();
    virtual void        SetBackgroundColor(int red, int green, int blue);
    virtual void        SetHighlightColor(const CPixelColor& color);
    virtual const CPixelColor& GetHighlightColor();
    virtual void        SetFocusBorderColor(int red, int green, int blue);
    virtual void        SetShadeColor(int red, int green, int blue);
    virtual void        SetBorderColor(int red, int green, int blue);
    virtual void        SetRect(const CRect& rect);
    virtual const CRect& GetRect();
    virtual void        SetSize(int width, int height);
    virtual int         GetClientOffsetY();
    virtual int         GetClientOffsetX();
    virtual void        Place(int mode, CJWindow* reference, int marginX, int marginY, unsigned flags);
    virtual void        GrowToFitChild(CJWindow* child, int margin);
    virtual bool        IsRectOccupied(const CRect& rect, CJWindow* except);
    virtual bool        HasChildren();
    virtual void        DiscardPreviousMenus();
    virtual void        BroadcastShowState();
    virtual void        LoadWindowSettings(const char* name, int withSize);
    virtual void        SaveWindowSettings(const char* name, int withSize);
    virtual CSequence*  GetCursor(const CPoint& point);
    virtual void        OnMouseHover(const CPoint& point);
    virtual CFrame*     GetWindowTexture();
    virtual int         WantsAutoShortcutKey();
    virtual int         IsMenuWindow();
    virtual void        DrawText(CFrameInterface* frame, int x, int y, int alignment);
    virtual void        UpdateScrollBars();
    virtual int         ReservedQuery1();
    virtual int         ReservedQuery2();
    virtual int         ReservedQuery3();

    // ---- tree ---------------------------------------------------------------------------------
    CJWindow*           GetParent() const                       { return m_pParent; }
    CJWindow*           GetFirstChild() const                   { return m_pFirstChild; }
    CJWindow*           GetLastChild() const                    { return m_pLastChild; }
    CJWindow*           GetNextSibling() const                  { return m_pNextSibling; }
    CJWindow*           GetPrevSibling() const                  { return m_pPrevSibling; }
    CJWindow*           GetRootWindow();
    CJWindow*           GetScreenWindow();
    CJWindow*           ChildFromPoint(const CPoint& point);
    CJWindow*           FindChildByText(const char* text);
    CJWindow*           FindChildByText(const CJString& text);
    bool                IsEnabled() const                       { return m_Enabled != 0; }
    void                SetEnabled(bool enabled)                { m_Enabled = enabled ? 1 : 0; }
    bool                IsEnabledWithParent() const;
    bool                HasFocus() const                        { return m_Focus != 0; }
    bool                IsModal() const                         { return m_Modal != 0; }
    void                SetModal(bool modal)                    { m_Modal = modal ? 1 : 0; }
    void                SetTransparent(int transparent);
    int                 IsTransparent() const                   { return m_Transparent; }
    float               GetTotalScale();
    int                 GetDrawLayer() const                    { return m_DrawLayer; }
    void                SetDrawLayer(int layer)                 { m_DrawLayer = layer; }
    float               GetOpacity() const                      { return m_Opacity; }
    void                SetOpacity(float opacity)               { m_Opacity = opacity; }
    bool                IsTabStop() const                       { return m_TabStop != 0; }
    void                SetTabStop(bool tabStop)                { m_TabStop = tabStop ? 1 : 0; }
    bool                HasBorder() const                       { return m_Border != 0; }
    void                SetBorder(bool border)                  { m_Border = border ? 1 : 0; }
    bool                WasDrawn() const                        { return m_FirstDrawn != 0; }
    bool                IsCloseRequested() const                { return m_CloseRequested != 0; }

    // ---- opening windows ----------------------------------------------------------------------
    void                OpenWindow(CJWindow* window, int mode);
    void                OpenModalWindow(CJWindow* window, int mode);
    void                OpenWindowBelowModals(CJWindow* window, int mode);
    // A modal message box with an OK button, centred in front of this window's parent (of this
    // window when it has none); ShowMessageBox does the same for the given window.
    void                ShowMessageBoxHere(const CJString& title, const CJString& text);
    static void         ShowMessageBox(CJWindow* parent, const CJString& title, const CJString& text);

    // ---- focus --------------------------------------------------------------------------------
    int                 FocusNextChild();
    int                 FocusPreviousChild();
    void                EnsureFrontChildFocusable();
    void                ReleaseMouseCapture();
    unsigned            GetCaptureMask() const                  { return m_CaptureMask; }
    void                SetCaptureMask(unsigned mask)           { m_CaptureMask = uint8_t(mask); }

    // ---- mouse and keys -----------------------------------------------------------------------
    int                 GetHoverThrough() const                 { return m_HoverThrough; }
    void                SetHoverThrough(int hoverThrough)       { m_HoverThrough = hoverThrough; }
    bool                HasOwnShortcut() const                  { return m_OwnShortcut != 0; }
    void                SetOwnShortcut(bool own)                { m_OwnShortcut = own ? 1 : 0; }
    bool                IsTrackWhenDisabled() const             { return m_TrackWhenDisabled != 0; }
    void                SetTrackWhenDisabled(bool track)        { m_TrackWhenDisabled = track ? 1 : 0; }
    CPoint              GetPressPoint() const                   { CPoint p; p.x = m_PressX; p.y = m_PressY; return p; }
    // Asks the screen window to repeat the current button on this window; 0 takes the event
    // pump's default delay or interval.
    void                StartMouseRepeat(int delayMs, int intervalMs);
    int                 IsMouseRepeating();
    // Entry id of the cursor table, else entry 0; null when both are empty.
    static CSequence*   GetCursorSequence(int id);
    // Entry id becomes the sequence of that name in the list (the global sequence list when
    // null); an unknown name is fatal, as every find-or-die look-up.
    static void         SetCursorSequence(int id, const char* name, CSequenceList* list);
    // Tool tips go through the screen window of the tree, with this window's font and colours;
    // x = -1 places the tip under the mouse. Without a screen window nothing happens.
    void                ShowToolTip(int optional, const CJString& text, int x, int y);
    void                ShowToolTipHighlighted(int optional, int underlineStart, const CJString& text, int x,
                                               int y, int underlineLength);
    bool                IsShortcutKeyUsed(int letter);
    void                AssignShortcutKeys();

    // ---- placement ----------------------------------------------------------------------------
    int                 GetUnit();                              // character height / 5
    int                 GetOuterMargin() const                  { return m_OuterMargin; }
    int                 GetSiblingSpacing() const               { return m_Spacing; }
    int                 GetTextSpacing() const                  { return m_TextSpacing; }
    void                SetOuterMargin(int pixels)              { m_OuterMargin = int8_t(pixels); }
    void                SetSiblingSpacing(int pixels)           { m_Spacing = int8_t(pixels); }
    void                SetSpacing(int units);
    const CRect&        GetAbsoluteRect() const                 { return m_AbsoluteRect; }
    const CRect&        GetVisibleRect() const                  { return m_VisibleRect; }
    const CRect&        GetClipRect() const                     { return m_ClipRect; }
    int                 GetWidth() const                        { return m_Rect.GetWidth(); }
    int                 GetHeight() const                       { return m_Rect.GetHeight(); }
    int                 GetContentWidth() const                 { return m_ContentWidth; }
    int                 GetContentHeight() const                { return m_ContentHeight; }
    int                 GetScrollX() const                      { return m_pScrollState ? m_pScrollState->m_ScrollX : 0; }
    int                 GetScrollY() const                      { return m_pScrollState ? m_pScrollState->m_ScrollY : 0; }
    CWindowScrollState* FindScrollState() const                 { return m_pScrollState; }  // null when none

    // ---- scrolling ----------------------------------------------------------------------------
    CWindowScrollState* GetScrollState();                       // made (all zero) when missing
    void                ReleaseScrollStateIfEmpty();
    void                SetContentSize(int width, int height);
    void                SetScrollPosition(int x, int y);        // clamped to the content, never negative
    void                SetScrollX(int x);
    void                SetScrollY(int y);
    void                ScrollIntoView(const CRect& rect);      // vertically; rect in content coordinates
    void                ScrollPointIntoView(int x, int y);
    void                ScrollPointIntoView(const CPoint& point);
    void                SetAutoScrollBars(bool on);
    CJScrollBar*        GetVerticalScrollBar() const;           // the automatic bars, null when not shown
    CJScrollBar*        GetHorizontalScrollBar() const;
    // The visible part of the client area less the insets, in client coordinates plus the scroll
    // position; false when none of it is visible on screen.
    bool                GetVisibleClientRect(int insetX, int insetY, CRect& out);
    int                 GetClientWidth();
    int                 GetClientHeight();
    void                MoveTo(int x, int y);
    void                SetX(int x);
    void                SetY(int y);
    void                SetWidth(int width);
    void                SetHeight(int height);
    void                SetRectXYWH(int x, int y, int width, int height);
    void                CenterInParentHorizontally();
    void                AlignToParentLeftMargin();
    void                CenterVerticallyOn(CJWindow* other);
    void                SizeToText(const char* text);
    void                ArrangeRow(CJWindow* first, CJWindow* last, int leftInset, int alignBottom,
                                   int equalizeWidths, int spacing);
    void                EqualizeWidths(CJWindow* first, CJWindow* last);
    void                StretchRowToWidth(CJWindow* first, CJWindow* last, int width);

    // ---- texts and colours --------------------------------------------------------------------
    void                SetTextFromCString(const char* text);
    void                ClearText();
    int                 SetTextString(const CJString& text);
    void                SetTextConverted(int character);
    int                 GetUnderlineStart() const               { return m_UnderlineStart; }
    int                 GetUnderlineLength() const              { return m_UnderlineLength; }
    void                SetParseAmpersand(int parse)            { m_ParseAmpersand = parse; }
    const CPixelColor&  GetBackgroundColor() const              { return m_BackgroundColor; }
    const CPixelColor&  GetFocusBorderColor() const             { return m_FocusBorderColor; }
    const CPixelColor&  GetShadeColor() const                   { return m_ShadeColor; }
    const CPixelColor&  GetBorderColor() const                  { return m_BorderColor; }
    const char*         GetSettingsName() const;                // null until settings were loaded

    // ---- drawing ------------------------------------------------------------------------------
    void                DrawChildren(COffsetClippedProxyFrame* frame, int layer);
    void                ClipFrameToWindow(COffsetClippedProxyFrame* frame);
    static void         DrawBevelBox(CFont* font, CFrameInterface* frame, const CRect& rect, int raised,
                                     int edges, int strong);
    // Darkens a rectangle the way a sunken bevel's dark edge does: black at alpha 128, or on an
    // 8-bit frame through the 80-brightness remap (a palette cannot blend).
    static void         DarkenRect(CFrameInterface* frame, const CRect& rect);
    static void         SetResourceLists(CObjectFileArray* icons, CObjectFileArray* textures);
    bool                IsSkinOrderReversed() const;
    // On: gives the window a record that can cache its drawing, once; off: deletes it. Drawing
    // never goes through the record: windows draw directly.
    void                SetBatchedDrawing(bool on);
    CBatchedProxyFrame* GetBatchedDrawing() const               { return m_BatchedDrawing.m_pRecord; }

protected:
    // The common initialisation of every constructor.
    void                Init(CJWindow* parent, const CJString* text);
    void                ComputeRects();

    CRect               m_Rect;
    CRect               m_VisibleRect;
    CRect               m_AbsoluteRect;
    int                 m_ContentWidth;
    int                 m_ContentHeight;
    CRect               m_ClipRect;
    CSkinTheme*         m_pSkinTheme;
    CJString            m_Text;
    // The section name is kept as a copy: a pointer into the window's own text would change
    // with the text.
    CJString            m_SettingsName;
    int                 m_HasSettingsName;
    int                 m_SettingsWithSize;
    int                 m_UnderlineStart;       // kNoUnderline or a character position
    uint8_t             m_UnderlineLength;
    uint8_t             m_ShortcutLetter;
    uint8_t             m_Focus;
    uint8_t             m_TabStop;
    int                 m_HoverThrough;
    uint8_t             m_OwnShortcut;
    uint8_t             m_Visible;
    uint8_t             m_Enabled;
    uint8_t             m_TrackWhenDisabled;
    uint8_t             m_Border;
    uint8_t             m_Modal;
    int                 m_Transparent;
    int                 m_DrawLayer;
    uint8_t             m_FirstDrawn;
    uint8_t             m_CaptureMask;
    float               m_Opacity;
    int                 m_PressX;
    int                 m_PressY;
    int8_t              m_OuterMargin;          // -1 while unset
    int8_t              m_Spacing;              // -1 while unset
    int8_t              m_TextSpacing;
    int                 m_ParseAmpersand;
    CFont*              m_pFont;
    // Init gives each its colour; until then plain black, made without the default colour's
    // four readings of the clock, which a dialog of many controls would otherwise pay per window.
    CPixelColor         m_TextColor{ 0, 0, 0, 255 };
    CPixelColor         m_BackgroundColor{ 0, 0, 0, 255 };
    CPixelColor         m_HighlightColor{ 0, 0, 0, 255 };
    CPixelColor         m_FocusBorderColor{ 0, 0, 0, 255 };
    CPixelColor         m_ShadeColor{ 0, 0, 0, 255 };
    CPixelColor         m_BorderColor{ 0, 0, 0, 255 };
    CJWindow*           m_pParent;
    CJWindow*           m_pFirstChild;
    CJWindow*           m_pLastChild;
    CJWindow*           m_pNextSibling;
    CJWindow*           m_pPrevSibling;
    // The placement modes that name the previous control mean the one added before, whatever
    // activation has since done to the child order. The children AddChild took form a second
    // list in the order they were added, which a leaving child is taken out of at once, so
    // its links only ever name current siblings and each step along it costs the same however
    // many children there are.
    CJWindow*           m_pLastAdded;           // the child AddChild took last
    CJWindow*           m_pAddedAfter;          // the sibling AddChild took just before this one
    CJWindow*           m_pAddedBefore;         // the sibling AddChild took just after this one
    int                 m_CloseRequested;
    CWindowScrollState* m_pScrollState;
    CBatchedDrawingRecord m_BatchedDrawing;     // made by SetBatchedDrawing

private:
    void                LinkAtBack(CJWindow* child);
    void                LinkAtFront(CJWindow* child);
    void                Unlink(CJWindow* child);
    CJWindow*           GetPreviouslyAdded() const;
    void                ForgetAddedChild(CJWindow* child);
    void                PlaceAddedChild(CJWindow* child, int mode, CJWindow* reference, int marginX,
                                        int marginY, unsigned flags);
    void                PlaceAtMouse(int mx, int my);
};
