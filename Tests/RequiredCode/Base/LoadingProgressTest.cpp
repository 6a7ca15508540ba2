// The loading-progress object accepts texts and changes nothing.
#include "LoadingProgress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_Texts;

// The text goes straight into a std::string, so a null text must not be shown while this hook is
// set.
void RecordText(const char* text)
{
    g_Texts.push_back(text);
}

// Only the active flag and the screen size vary between calls; the step of 10 and the position of
// 0 must hold in each state checked.
void ExpectState(CLoadingProgress& progress, bool active, int32_t width, int32_t height)
{
    EXPECT_EQ(active, progress.IsActive());
    EXPECT_EQ(width, progress.GetScreenWidth());
    EXPECT_EQ(height, progress.GetScreenHeight());
    EXPECT_EQ(10, progress.GetStep());
    EXPECT_EQ(0, progress.GetPosition());
}

} // namespace

TEST(LoadingProgressTest, ShowMessageChangesNothingBeforeAndAfterSet)
{
    CLoadingProgress progress;
    ExpectState(progress, false, 0, 0);
    EXPECT_EQ(0, progress.ShowMessage("Enumerating Frames", 1, 0));
    ExpectState(progress, false, 0, 0);

    progress.Set(800, 600);
    ExpectState(progress, true, 800, 600);
    EXPECT_EQ(0, progress.ShowMessage("Loading all items in the \"Fonts\" list ", 1, 0));
    // A null text is accepted like any other and also returns 0.
    EXPECT_EQ(0, progress.ShowMessage(nullptr, 1, 0));
    ExpectState(progress, true, 800, 600);
}

TEST(LoadingProgressTest, HookReceivesEveryAcceptedText)
{
    // The list is a global and keeps its texts if the test is repeated in one process.
    g_Texts.clear();
    CLoadingProgress& progress = GetLoadingProgress();
    EXPECT_EQ(&progress, &GetLoadingProgress());
    progress.SetMessageHook(RecordText);
    progress.ShowMessage("first", 1, 0);
    progress.ShowMessage("second", 1, 0);
    // The shared object outlives this test, so the hook must not stay set.
    progress.SetMessageHook(nullptr);
    progress.ShowMessage("dropped", 1, 0);
    EXPECT_EQ((std::vector<std::string>{ "first", "second" }), g_Texts);
}
