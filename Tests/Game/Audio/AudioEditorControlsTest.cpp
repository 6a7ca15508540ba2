// A cue's "Play" button in the object editor.
#include "EditorRootTestSupport.h"
#include "WindowTestSupport.h"

#include "Audio.h"
#include "EditorTestClasses.h"
#include "JButton.h"
#include "ObjectEditor.h"

using namespace WindowTestSupport;

namespace audioeditortest {

// A cue that counts its plays; with a row, so that the editor has an anchor.
class CCountedCue : public CAudio
{
    DECLARE_CLASS_INFO(CCountedCue, CAudio)
public:
                        CCountedCue() { ResetToDefaults(); }
                        ~CCountedCue() override { DestructOwnProperties(); }
    // Counts instead of sounding, so a click can be checked without any sound device.
    void                Play(const CAudioPlayParams&) override { ++m_Plays; }
    int32_t             m_Level = 0;
    int                 m_Plays = 0;
};

// The same without any row.
class CBareCue : public CAudio
{
    DECLARE_CLASS_INFO(CBareCue, CAudio)
public:
                        ~CBareCue() override { DestructOwnProperties(); }
    void                Play(const CAudioPlayParams&) override {}
};

IMPLEMENT_CLASS_INFO(CCountedCue, 1.0f)
{
    // This single property gives the editor the row that serves as the anchor.
    CLASS_PROPERTY(editortest::CButtonRowProperty, "Level", nullptr, m_Level, PROPERTY_SHOWN, 0, nullptr, 0, 0);
}

// The empty body declares no property, so the editor has no row to place a button under.
IMPLEMENT_CLASS_INFO(CBareCue, 1.0f)
{
}

} // namespace audioeditortest

namespace {

using namespace audioeditortest;

class AudioEditorControlsTest : public editortest::CEditorRootTest
{
protected:
    CCountedCue m_Cue;
    CBareCue m_Bare;
};

TEST_F(AudioEditorControlsTest, PlayStandsBelowTheAnchorAndPlaysTheCue)
{
    EditObject(&m_Cue, &m_Cue);
    ASSERT_NE(g_pObjectEditor, nullptr);
    CJWindow* anchor = g_pObjectEditor->GetClassControlAnchor();
    ASSERT_NE(anchor, nullptr);
    // The search starts at the anchor's parent because the button is placed beside the anchor, not
    // inside it. The cast gives null both for a missing child and for one that is no button.
    CJButton* play = dynamic_cast<CJButton*>(anchor->GetParent()->FindChildByText("Play"));
    ASSERT_NE(play, nullptr);
    // Touching edges are allowed: a top equal to the anchor's bottom passes.
    EXPECT_GE(play->GetRect().top, anchor->GetRect().bottom);
    play->Click();
    EXPECT_EQ(m_Cue.m_Plays, 1);
}

TEST_F(AudioEditorControlsTest, WithoutRowsThereIsNoAnchorAndNoButton)
{
    EditObject(&m_Bare, &m_Bare);
    // The editor itself must exist, or the missing anchor and button would prove nothing.
    ASSERT_NE(g_pObjectEditor, nullptr);
    EXPECT_EQ(g_pObjectEditor->GetClassControlAnchor(), nullptr);
    EXPECT_EQ(g_pObjectEditor->FindChildByText("Play"), nullptr);
}

} // namespace
