// The single-line text field: a sunken box with a blinking caret and a selection, horizontal
// scrolling, insert and overwrite typing, filters on what is typed or pasted (forbidden
// characters, upper case, numbers only, a maximum length, a numeric range) and the clipboard.
// Every change the user makes is validated and announced to the parent with eNotifyChanged; a
// refused character or value plays "Player Error.wav".
#pragma once

#include "JWindow.h"

class CJEdit : public CJWindow
{
public:
    explicit            CJEdit(CJWindow* parent);
                        CJEdit(CJWindow* parent, const CJString& text);
                        ~CJEdit() override;

    // ---- overridden window operations ---------------------------------------------------------
    void                Draw(COffsetClippedProxyFrame* frame) override;
    int                 HandleMouseDown(int button, const CPoint& point) override;
    int                 OnMouseDrag(const CPoint& point, const CPoint& delta, unsigned buttons,
                                    CSequence*& cursor) override;
    int                 HandleKeyDown(int key) override;
    int                 Cut(bool perform) override;
    int                 Copy(bool perform) override;
    int                 Paste(bool perform) override;
    int                 Delete(bool perform) override;
    void                SetFocus(bool focus) override;
    void                SetText(const CJString& text) override;
    CSequence*          GetCursor(const CPoint& point) override;

    // ---- the field's own virtual operation ----------------------------------------------------
    // False, with the error sound, when a range is set and the non-empty text's value is outside it.
    virtual bool        ValidateText(const CJString& text);

    // ---- editing ------------------------------------------------------------------------------
    void                SetForbiddenCharacters(const char* characters);     // null: none
    // Mode 0: 2 while a Shift key is down, else 1. Mode 1 collapses the selection at the
    // position, mode 2 keeps the anchor (extends the selection). The position is kept within the
    // text and moved back to the start of a surrogate pair it would split.
    void                SetCaret(unsigned position, int mode);
    CJString            GetDisplayText();
    // The caret position for x pixels from the window's left edge: 0 left of the field, the text
    // length at or beyond its right edge; never between the halves of a pair.
    unsigned            CharIndexFromX(int x);
    void                ScrollToShow(int x1, int x2, int visibleWidth, int textWidth);
    // Inserts pasted text through the filters.
    void                InsertText(const CJString& text);
    // Each character offered to HandleKeyDown in turn, so every typing rule applies.
    void                TypeText(const CJString& text);
    void                ReplaceSelectionByTyping(const CJString& text);
    // Puts the old text back (selected whole) when the current one is not valid; answers whether
    // it was valid.
    bool                RevertIfInvalid(const CJString& oldText);

    unsigned            GetCaret() const                        { return m_Caret; }
    unsigned            GetAnchor() const                       { return m_Anchor; }
    int                 GetScrollOffset() const                 { return m_ScrollOffset; }
    bool                HasSelection() const                    { return m_Anchor != m_Caret; }

    // The insert-mode flag shared by every field (on at start); the Insert key toggles it.
    static bool         SIsInsertMode();
    static void         SSetInsertMode(bool on);

private:
    void                Init(const CJString* text);
    bool                IsForbidden(uint16_t character) const;
    // Where a position of the text stands in the display text (one star per character).
    unsigned            DisplayIndex(unsigned position) const;
    void                RemoveRange(unsigned start, unsigned end);
    void                InsertAtCaret(const CJString& text);

    unsigned            m_Caret;
    unsigned            m_Anchor;
    unsigned            m_SelectionEnd;         // always the caret
    int                 m_ScrollOffset;
    uint16_t            m_PendingHighHalf;      // a typed high half waiting for its low half

public:
    // Plain options, set directly by the field's users.
    uint8_t             m_NumbersOnly;          // only digits, '-' and '.'

private:
    CJString            m_ForbiddenCharacters;

public:
    uint8_t             m_MaximumLength;        // whole characters (a pair counts once); 0: no limit
    float               m_MinimumValue;
    float               m_MaximumValue;         // both 0: no range
    int                 m_UpperCase;
    int                 m_ClipboardAllowed;
    int                 m_Editable;
    int                 m_CaretShown;           // the selection and caret are drawn and kept in view
    int                 m_Bevel;
    int                 m_Password;
};
