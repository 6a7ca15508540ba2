// The colour picker on a real X display (run under Xvfb by its own ctest entry, with xdotool): a
// user clicks a colour row's swatch in the object editor, the picker shows its field over the
// editor (read back with ImageMagick's "import"), the user drags on the field, closes the picker
// and the editor, and the file the editor saves holds the picked colour.
#include "DisplayTestSupport.h"
#include "WindowTestSupport.h"

#include "ColorPickerWindow.h"
#include "ColorPropertyEditor.h"
#include "FileFlags.h"
#include "JButton.h"
#include "JStatic.h"
#include "JWindowClassicTheme.h"
#include "KeyboardState.h"
#include "ObjectEditor.h"
#include "ObjectFile.h"
#include "ObjectNaming.h"
#include "PropertyRowTestClasses.h"
#include "ScreenWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

using namespace DisplayTestSupport;
using namespace rowtest;

namespace {

class ColorPickerDisplayTest : public CEditorScreenDisplayTest
{
protected:
    void SetUp() override
    {
        CEditorScreenDisplayTest::SetUp();
        m_Folder = StartSavingInNewFolder("/tmp/pickershowXXXXXX", "Sample.txt");
    }
    void TearDown() override
    {
        CEditorScreenDisplayTest::TearDown();
        StopSavingInFolder(m_Folder);
    }
    std::vector<std::string> MoveTo(int x, int y)
    {
        return { "mousemove", "--window", m_Window, std::to_string(x), std::to_string(y), "sleep", "0.15" };
    }
    CColorPickerWindow* FindPicker() const
    {
        for (CJWindow* w = m_pScreen->GetFirstChild(); w; w = w->GetNextSibling())
            if (CColorPickerWindow* picker = dynamic_cast<CColorPickerWindow*>(w))
                return picker;
        return nullptr;
    }

    std::string         m_Folder;
};

TEST_F(ColorPickerDisplayTest, ASwatchOpensThePickerWhoseDragIsSavedIntoTheObjectsFile)
{
    ASSERT_NO_FATAL_FAILURE(OpenScreen());
    CRowSample sample;
    sample.m_Color.SetRGBAValid(10, 20, 30, 255);
    g_pSaved = &sample;
    EditObject(&sample, &sample);
    ASSERT_NE(nullptr, g_pObjectEditor);
    auto* row = dynamic_cast<CColorPropertyEditor*>(FindPropertyEditorByName(&sample, "Color", 0));
    ASSERT_NE(nullptr, row);
    g_pObjectEditor->FocusPropertyEditor(row);
    m_pScreen->Update(0.0f);

    ASSERT_TRUE(ClickOn(row->GetSpot())) << "xdotool is needed";
    CColorPickerWindow* picker = FindPicker();
    ASSERT_NE(nullptr, picker) << "the swatch opened no picker";
    EXPECT_EQ(m_pScreen->GetFirstChild(), picker) << "in front of the object editor";
    EXPECT_TRUE(picker->IsModal());
    EXPECT_EQ(&sample.m_Color, picker->GetTargetColor());

    // The field over the editor: grey along its top (under its border line), full saturation
    // along its bottom, the hue running from red through green and blue back to red.
    CShot shot;
    ASSERT_NO_FATAL_FAILURE(DrawAndTakeShot(m_pScreen, shot, "picker.ppm"));
    const CRect field = picker->GetField()->GetVisibleRect();
    ASSERT_EQ(256, field.GetWidth()) << "the whole field is on the screen";
    ASSERT_EQ(128, field.GetHeight());
    struct CExpected { int x, y, r, g, b; };
    const CExpected expected[] = {
        { 0, 1, 127, 127, 127 }, { 128, 1, 127, 127, 127 }, { 255, 1, 127, 127, 127 },
        { 0, 127, 255, 0, 0 }, { 85, 127, 0, 255, 0 }, { 170, 127, 0, 0, 255 }, { 255, 127, 255, 0, 0 },
        { 128, 64, 63, 191, 191 },
    };
    for (const CExpected& e : expected) {
        SCOPED_TRACE(std::to_string(e.x) + "," + std::to_string(e.y));
        EXPECT_NEAR(e.r, shot.Red(field.left + e.x, field.top + e.y), 2);
        EXPECT_NEAR(e.g, shot.Green(field.left + e.x, field.top + e.y), 2);
        EXPECT_NEAR(e.b, shot.Blue(field.left + e.x, field.top + e.y), 2);
    }

    // A drag across the field ends in its middle: hue 180, saturation a half.
    std::vector<std::string> drag = MoveTo(field.left + 10, field.top + 10);
    for (const char* a : { "mousedown", "1", "sleep", "0.12" })
        drag.push_back(a);
    for (const std::vector<std::string>& step : { MoveTo(field.left + 60, field.top + 100),
                                                  MoveTo(field.left + 128, field.top + 64) })
        drag.insert(drag.end(), step.begin(), step.end());
    for (const char* a : { "mouseup", "1", "sleep", "0.1" })
        drag.push_back(a);
    ASSERT_TRUE(Xdotool(drag));
    EXPECT_STREQ("180", picker->GetHueLabel()->GetTextCString());
    EXPECT_EQ(63, sample.m_Color.m_Red);
    EXPECT_EQ(191, sample.m_Color.m_Green);
    EXPECT_EQ(191, sample.m_Color.m_Blue);
    ASSERT_NO_FATAL_FAILURE(DrawAndTakeShot(m_pScreen, shot, "picked.ppm"));
    const CRect swatch = picker->GetSwatch()->GetVisibleRect();
    EXPECT_NEAR(63, shot.Red(swatch.left + 10, swatch.top + 10), 2);
    EXPECT_NEAR(191, shot.Green(swatch.left + 10, swatch.top + 10), 2);

    // Closing the picker by its button, then the editor: the file holds the picked colour.
    ASSERT_TRUE(ClickOn(picker->GetCloseButton()));
    EXPECT_EQ(nullptr, FindPicker()) << "the close button closed the picker";
    EditObject(nullptr, nullptr);
    std::unique_ptr<CRowSample> reread = ReadBackSaved<CRowSample>();
    ASSERT_NE(nullptr, reread);
    EXPECT_EQ(63, reread->m_Color.m_Red);
    EXPECT_EQ(191, reread->m_Color.m_Green);
    EXPECT_EQ(191, reread->m_Color.m_Blue);
}

} // namespace
