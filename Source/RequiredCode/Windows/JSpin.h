// The number field with an up and a down arrow: an edit field in numbers-only mode with two
// auto-repeating buttons at its right. The value changes by a step on an arrow click, the wheel,
// the Up and Down keys or a vertical right-button drag, is kept to an optional range with the
// error sound, and every change runs the optional command and tells the parent eNotifyChanged.
#pragma once

#include "JWindow.h"

class CCommand;
class CJButton;
class CJEdit;

class CJSpin : public CJWindow
{
public:
    explicit            CJSpin(CJWindow* parent);                               // sizing text "19999"
                        CJSpin(CJWindow* parent, const char* text, const char* sizingText);
                        CJSpin(CJWindow* parent, const CJString& text, const char* sizingText);
                        ~CJSpin() override;

    // ---- overridden window operations (the text ones go to the edit) ---------------------------
    void                SetText(const CJString& text) override;
    const char*         GetTextCString() override;
    const CJString&     GetText() override;
    void                OnMouseHover(const CPoint& point) override;
    int                 HandleMouseUp(int button, const CPoint& point) override;
    int                 HandleMouseWheel(int delta, const CPoint& point) override;
    int                 OnMouseDrag(const CPoint& point, const CPoint& delta, unsigned buttons,
                                    CSequence*& cursor) override;
    int                 HandleKeyDown(int key) override;
    // Whichever child is named, the edit is activated: the keys stay in the number field.
    void                ActivateChild(CJWindow* child) override;
    void                OnChildNotify(CJWindow* sender, int code) override;

    void                SetCommand(CCommand* command);          // owned; the previous one deleted
    // The edit's value plus delta, kept in the range (with the error sound), then OnValueChanged.
    // A field of whole numbers replaces it to step exactly.
    virtual void        ChangeValue(float delta);
    void                OnValueChanged();

    CJEdit*             GetEdit() const                         { return m_pEdit; }
    CJButton*           GetUpButton() const                     { return m_pUpButton; }
    CJButton*           GetDownButton() const                   { return m_pDownButton; }

    static constexpr uint16_t kUpArrow = 0x25B2;
    static constexpr uint16_t kDownArrow = 0x25BC;
    static constexpr int kDragCursor = 10;      // in the toolkit's cursor table

private:
    void                Init(const char* sizingText);

    CJEdit*             m_pEdit;
    CJButton*           m_pUpButton;
    CJButton*           m_pDownButton;

public:
    // Set directly by the users, who give the edit the same range.
    float               m_Minimum;
    float               m_Maximum;              // both 0: no range
    float               m_Step;

private:
    CCommand*           m_pCommand;

public:
    CJString            m_ToolTip;              // shown on hover when not empty
    int                 m_ToolTipFlag;
};
