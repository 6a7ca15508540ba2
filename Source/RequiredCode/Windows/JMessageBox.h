// The toolkit's modal message box: a text, an OK button and optional further buttons in one row.
// The caller learns the user's choice only through the commands of the buttons.
#pragma once

#include "JFrameWindow.h"

class CCommand;

class CJMessageBox : public CJFrameWindow
{
public:
    // The owner is the box's parent; no button text, no command.
                        CJMessageBox(const char* title, const char* text, CJWindow* owner);
    // With an owner, the owner opens the box centred and activates it; without one the caller
    // opens it. The OK text defaults to "OK". The command belongs to the OK button; with
    // closeAfterCommand the box closes after running it.
                        CJMessageBox(CJWindow* parent, const CJString& title, const CJString& text,
                                     CJWindow* owner, const CJString* okText, CCommand* command,
                                     int closeAfterCommand);

    // A button added to the row; with a command, the box closes after running it, without one
    // the click closes the box.
    CJButton*           AddButton(const CJString& text, CCommand* command);
    // Adds an existing button and lays out the row from the OK button to it, centred at the bottom.
    void                AddButtonToRow(CJButton* button);

    int                 HandleKeyDown(int key) override;
    // A button without command closes the box. The box goes at its next update, not at once:
    // the clicked button's own handler is still running.
    void                OnChildNotify(CJWindow* sender, int code) override;

    CJButton*           GetOKButton() const                     { return m_pOKButton; }
    CJWindow*           GetLabel() const                        { return m_pLabel; }
    bool                HasEqualWidths() const                  { return m_EqualWidths != 0; }
    void                SetEqualWidths(bool equal)              { m_EqualWidths = equal ? 1 : 0; }

    // Text wider than this is broken into lines.
    static const int    kMaxTextWidth = 500;

protected:
    void                Build(CJWindow* owner, const CJString& text, const CJString* okText, CCommand* command,
                              int closeAfterCommand);
    // The command itself, or with closeAfterCommand the command followed by closing the box.
    CCommand*           WrapCommand(CCommand* command, int closeAfterCommand);
    void                ArrangeButtonRow(CJButton* last);

    CJButton*           m_pOKButton;
    int                 m_EqualWidths;
    CJWindow*           m_pLabel;       // the text; a child
};
