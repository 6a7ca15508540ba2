// Two-state buttons: radio buttons (checked by a click; a checked ring member ignores clicks),
// toggle radio buttons (flip on every click, even in a ring) and check boxes (a box with a tick
// and a label, drawn by themselves, optionally mirrored into the owner's integer).
#pragma once

#include "JButton.h"

class CJRadioButton : public CJButton
{
public:
                        CJRadioButton(CJWindow* parent, const char* text, CJButton* group = nullptr);
                        CJRadioButton(CJWindow* parent, const CJString& text, CJButton* group = nullptr);

    int                 OnShortcutActivate() override;
    void                PlayClickSound() override;
    void                Click() override;
};

class CJToggleRadioButton : public CJButton
{
public:
                        CJToggleRadioButton(CJWindow* parent, const CJString& text, CJButton* group = nullptr);

    void                PlayClickSound() override;
    void                Click() override;
};

class CJCheckBox : public CJButton
{
public:
    explicit            CJCheckBox(CJWindow* parent);
                        CJCheckBox(CJWindow* parent, const CJString& text, CJButton* group = nullptr);
                        CJCheckBox(CJWindow* parent, const char* text, CJButton* group = nullptr);
    // The bound value (not owned) holds the checked state after every effective click; its
    // content at construction is the initial state.
                        CJCheckBox(CJWindow* parent, const CJString& text, CJButton* group, int* boundValue);

    void                Draw(COffsetClippedProxyFrame* frame) override;
    void                SetText(const CJString& text) override;
    void                PlayClickSound() override;
    void                Click() override;

    // ---- the check box's own virtual operations, in their fixed order (client coordinates of
    // the box's top-left corner) -----------------------------------------------------------------
    virtual void        DrawBoxPressed(CFrameInterface* frame, int x, int y);
    virtual void        DrawBoxHover(CFrameInterface* frame, int x, int y);
    virtual void        DrawBox(CFrameInterface* frame, int x, int y);
    virtual void        DrawTick(CFrameInterface* frame, int x, int y);
    virtual void        DrawLabel(CFrameInterface* frame);

    int                 GetBoxSize() const                      { return m_BoxSize; }

protected:
    void                InitSize();

    int*                m_pBoundValue;
    int                 m_BoxSize;

private:
    void                InitCheckBox();
};
