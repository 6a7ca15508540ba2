// The editing keys as a user types them on a real X display (run under Xvfb by its own ctest
// entry, with xdotool): Ctrl+C, Ctrl+X, Ctrl+V and Delete go through the X server's input, SDL,
// the event pump and the screen window to the focused row of the object editor.
#include "DisplayTestSupport.h"
#include "WindowTestSupport.h"

#include "BitVectorPropertyEditor.h"
#include "Clipboard.h"
#include "EditorTestClasses.h"
#include "EventPump.h"
#include "JCheckBox.h"
#include "JWindowClassicTheme.h"
#include "KeyboardState.h"
#include "ObjectEditor.h"
#include "ScreenWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

using namespace DisplayTestSupport;
using namespace editortest;

namespace {

class ObjectEditorKeysDisplayTest : public CEditorScreenDisplayTest
{
protected:
    // A user's chord: the modifier held over a few passes, the key typed, the modifier let go.
    bool Chord(const char* modifier, const char* key, const std::function<bool()>& done)
    {
        if (!RunXdotool({ "keydown", modifier }))
            return false;
        Passes(5);
        bool result = RunXdotool({ "key", key }) && PassUntil(done);
        RunXdotool({ "keyup", modifier });
        Passes(5);
        return result;
    }

    CEditSample     m_Sample;
};

TEST_F(ObjectEditorKeysDisplayTest, TheEditingKeysReachTheFocusedRow)
{
    OpenX11Window(32);
    if (HasFatalFailure())
        return;
    g_pDefaultSkinTheme = GetClassicSkinTheme();
    m_pScreen = new (__FILE__, __LINE__) CScreenWindow(GetScreenFrame());
    SetLevelEditorWindow(m_pScreen);
    g_bAppActive = 1;
    GetKeyboardState()->SetIgnoreInput(false);

    EditObject(&m_Sample, &m_Sample);
    ASSERT_NE(g_pObjectEditor, nullptr);
    auto* flags = static_cast<CBitVectorPropertyEditor*>(FindPropertyEditorByName(&m_Sample, "Flags", 0));
    ASSERT_NE(flags, nullptr);
    g_pObjectEditor->FocusPropertyEditor(flags);
    ASSERT_EQ(g_pObjectEditor->GetFocusedPropertyEditor(), flags);
    m_Sample.m_Flags = 5;
    flags->UpdateFromValue();

    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWMInfo(&info), 1) << SDL_GetError();
    const std::string window = std::to_string(info.info.x11.wmwindow);
    ASSERT_TRUE(RunXdotool({ "windowfocus", "--sync", window })) << "xdotool is needed";
    Passes(10);

    CJString text;
    GetClipboard().PutText(CJString("before"));
    EXPECT_TRUE(Chord("ctrl", "c", [&] { return GetClipboard().GetText(text) && strcmp(text.GetText(), "Red,Blue") == 0; }))
        << "Ctrl+C did not copy the flags";
    EXPECT_EQ(m_Sample.m_Flags & 0xFFFF, 5u) << "copying changes nothing";

    EXPECT_TRUE(RunXdotool({ "key", "Delete" }));
    EXPECT_TRUE(PassUntil([&] { return (m_Sample.m_Flags & 0xFFFF) == 0; })) << "Delete did not clear the flags";

    GetClipboard().PutText(CJString("Green"));
    EXPECT_TRUE(Chord("ctrl", "v", [&] { return (m_Sample.m_Flags & 0xFFFF) == 2; })) << "Ctrl+V did not paste";
    EXPECT_TRUE(flags->GetCheckBox(1)->IsChecked());

    GetClipboard().PutText(CJString("before"));
    EXPECT_TRUE(Chord("ctrl", "x", [&] {
        return (m_Sample.m_Flags & 0xFFFF) == 0 && GetClipboard().GetText(text) && strcmp(text.GetText(), "Green") == 0;
    })) << "Ctrl+X did not cut";
    EXPECT_NE(g_pObjectEditor, nullptr) << "none of the keys closed the editor";
}

} // namespace
