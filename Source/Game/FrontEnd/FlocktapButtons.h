// The buttons of the multi-mouse menus. They ignore the system pointer: every update each one
// polls the mice of the multi-mouse input itself, keeps a record per mouse, and feeds presses,
// releases and movements into the ordinary button logic with the number of the mouse that made
// them. The colour button is claimed by the mouse that joins under its colour; the radio button
// chooses the game mode with a sound of its own.
#pragma once

#include "ArrayPOD.h"
#include "JButton.h"
#include "PixelColor.h"

#include <stdint.h>

class CFlocktapButton : public CJButton
{
public:
    // Per mouse, indexed by its number in the multi-mouse input.
    struct SMouseRecord
    {
        uint32_t        m_Captured;     // bit b: button b pressed on this button, not yet released
        uint32_t        m_Previous;     // the mouse's button bits at the last update
        int32_t         m_LastX;        // the mouse's screen position at the last update
        int32_t         m_LastY;
        uint32_t        m_Hovering;     // 1 while the mouse is over the button
    };

                        CFlocktapButton(CJWindow* themeWindow, const CJString& text, CJButton* group = nullptr);
                        ~CFlocktapButton() override;

    // Polls every mouse; nothing while hidden or behind a modal window.
    void                Update(float seconds) override;
    int                 OnShortcutActivate() override;
    // The system pointer never presses a multi-mouse button.
    int                 HandleMouseDoubleClick(int button, const CPoint& point, bool& alsoPress) override;
    int                 HandleMouseDown(int button, const CPoint& point) override;
    int                 HandleMouseUp(int button, const CPoint& point) override;
    int                 HandleMouseRepeat(int button, const CPoint& point) override;
    int                 HandleMouseMove(const CPoint& point, const CPoint& delta, CSequence*& cursor) override;

    virtual bool        OnMousePress(int32_t mouse, int button, const CPoint& point);
    virtual bool        OnMouseRelease(int32_t mouse, int button, const CPoint& point);
    // Counts the mice over the button; the first to arrive makes the enter notification.
    virtual bool        OnMouseMoved(int32_t mouse, const CPoint& point, const CPoint& movement);

    // The mouse that last pressed the button; -1 until one has.
    int32_t             GetPressingMouse() const            { return m_PressingMouse; }
    uint32_t            GetMouseRecordCount() const         { return m_MouseRecords.GetCount(); }
    const SMouseRecord& GetMouseRecord(uint32_t mouse) const { return m_MouseRecords[mouse]; }
    uint32_t            GetHoverCount() const               { return m_HoverCount; }
    // The root's front child is modal and is not this button's parent.
    bool                IsBehindModalWindow();

protected:
    // Whether the screen point lies in the button's rectangle clipped to its parents.
    bool                IsInVisibleRect(const CPoint& point) const;

    CArrayPOD<SMouseRecord> m_MouseRecords;
    int32_t             m_PressingMouse;
    bool*               m_pDeleted;     // while polling: set when a command deletes the button
    uint8_t             m_HoverCount;   // mice over the button; the button looks hovered while not 0
};

// The colour of one player slot: the mouse that presses it while it is free claims it.
class CFlocktapPlayerSelectButton : public CFlocktapButton
{
public:
                        CFlocktapPlayerSelectButton(CJWindow* themeWindow, const CJString& name,
                                                    const CPixelColor& color, uint32_t slot, int32_t mouse);
                        ~CFlocktapPlayerSelectButton() override;

    // Shows itself held down while a mouse holds it.
    void                Update(float seconds) override;
    // The skin's background, the colour inset (5 px free, 2 px held), then the name.
    void                Draw(COffsetClippedProxyFrame* frame) override;
    bool                OnMousePress(int32_t mouse, int button, const CPoint& point) override;
    bool                OnMouseRelease(int32_t mouse, int button, const CPoint& point) override;

    // The slot is now played by the mouse: a button of another slot holding it lets it go.
    void                OnPlayerJoined(uint32_t slot, int32_t mouse);
    void                ClearMouse()                        { m_Mouse = -1; }

    const CPixelColor&  GetColor() const                    { return m_Color; }
    uint32_t            GetSlot() const                     { return m_Slot; }
    int32_t             GetMouse() const                    { return m_Mouse; }

private:
    CPixelColor         m_Color;
    uint32_t            m_Slot;
    int32_t             m_Mouse;        // -1: free
};

// The game-mode choice: a checked button ignores clicks; a click plays "UI/Button Switch.wav".
class CFlocktapRadioButton : public CFlocktapButton
{
public:
                        CFlocktapRadioButton(CJWindow* themeWindow, const CJString& text, CJButton* group);
                        ~CFlocktapRadioButton() override;

    int                 OnShortcutActivate() override;
    void                Click() override;
    void                PlayClickSound() override;
};
