// What tests of the game object share. The game object changes process-wide state that is never
// undone (the shutting-down flag, the working folder, the settings file, SDL's video), so its
// tests run their bodies in a child process of their own.
#pragma once

#include "GameBase.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

namespace GameBaseTestSupport {

// The test fails, with the child's failed checks, when any check inside the body failed.
template <class Body>
void InChild(Body body)
{
    EXPECT_EXIT(
        {
            testing::TestPartResultArray results;
            {
                testing::ScopedFakeTestPartResultReporter reporter(
                    testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
                body();
            }
            int failures = 0;
            for (int i = 0; i < results.size(); ++i) {
                const testing::TestPartResult& result = results.GetTestPartResult(i);
                if (result.failed()) {
                    ++failures;
                    fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?",
                            result.line_number(), result.message());
                }
            }
            _exit(failures ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

// The least game: the base's behaviour at 60 steps a second, and the game's own queries answering 0.
class CLeastGame : public CGameBase
{
public:
    explicit CLeastGame(CSlideShow* slideShow = nullptr, const char* const* introNames = nullptr)
        : CGameBase(1.0f / 60.0f, 1.0f / 60.0f, 1.0f / 12.0f, slideShow, nullptr, introNames) {}

    double  GameFloatQuery1() override      { return 0.0; }
    double  GameFloatQuery2() override      { return 0.0; }
    int     GameQuery3() override           { return 0; }
    int     GameQuery4() override           { return 0; }
};

// Services with no screen and no toolkit: every call does nothing, every question answers no.
class CNullGameBaseServices : public CGameBaseServices
{
public:
    void            LoadScreenSettings() override                                           {}
    bool            IsScreenReady() override                                                { return false; }
    CFrame*         GetScreen() override                                                    { return nullptr; }
    void            LockScreen() override                                                   {}
    void            UnlockScreen() override                                                 {}
    void            BeginScreenOverlay() override                                           {}
    void            UpdateScreenFade(float) override                                        {}
    void            FlipScreen() override                                                   {}
    CScreenWindow*  CreateScreenWindow(CFrame*, CFont*) override                            { return nullptr; }
    void            UpdateScreenWindow(CScreenWindow*, float) override                      {}
    void            DrawScreenWindow(CScreenWindow*) override                               {}
    void            DeleteScreenWindow(CScreenWindow*) override                             {}
    bool            HasChildWindows(CScreenWindow*) override                                { return false; }
    bool            GetFrontChildOpacity(CScreenWindow*, float&) override                   { return false; }
    void            OpenWindow(CScreenWindow*, CJWindow*, bool) override                    {}
    void            SetWindowResources(CFont*, CObjectFileArray*, CObjectFileArray*) override {}
    void            RegisterFrameOverlayOptionsList() override                              {}
    void            ShowOnSlideShow(CSlideShow*, CFrame*, const char*) override             {}
    void            FinishSlideShow(CSlideShow*) override                                   {}
};

} // namespace GameBaseTestSupport
