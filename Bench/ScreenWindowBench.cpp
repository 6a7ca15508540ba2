// One frame of the window toolkit: the root window's input update with the pointer moving over a
// dialog of 200 windows and the left button held, then drawing the tree onto an 800 x 600 frame
// of 32 bits. Reported as microseconds per frame and as the share of a 2 ms frame budget.
#include "BlitType.h"
#include "Frame.h"
#include "JWindow.h"
#include "MouseState.h"
#include "OffsetClippedProxyFrame.h"
#include "ScreenWindow.h"

#include <benchmark/benchmark.h>

namespace {

// A control as the drawing sees it: its background filled, its border drawn by the parent.
class CFilledWindow : public CJWindow
{
public:
    explicit CFilledWindow(const char* text) : CJWindow(nullptr, text) {}
    void Draw(COffsetClippedProxyFrame* frame) override
    {
        CRect r;
        r.Set(0, 0, GetWidth(), GetHeight());
        frame->FillRect(r, GetBackgroundColor());
        CJWindow::Draw(frame);
    }
};

void BM_ScreenWindowFrame(benchmark::State& state)
{
    SetFrameBitDepth(32);
    CBlitType::SInitTables();
    CFrame frame;
    frame.Create(800, 600, 32);
    CScreenWindow* root = new (__FILE__, __LINE__) CScreenWindow(&frame);

    // A dialog of 600 x 400 holding 199 controls in a grid of 20 x 10 cells (one cell empty).
    CFilledWindow* dialog = new (__FILE__, __LINE__) CFilledWindow("dialog");
    dialog->SetRectXYWH(100, 100, 600, 400);
    root->AddChild(dialog, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    for (int i = 0; i < 199; ++i) {
        CFilledWindow* control = new (__FILE__, __LINE__) CFilledWindow("control");
        control->SetRectXYWH(4 + (i % 20) * 29, 4 + (i / 20) * 39, 26, 34);
        control->SetBorder(true);
        control->SetTabStop(i % 3 == 0);
        dialog->AddChild(control, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    }

    CMouseState* mouse = GetMouseState();
    mouse->OnMouseMoved(150, 150);
    mouse->OnButtonsDown(kMouseButtonLeft);
    root->Update(1.0f / 60.0f);     // the press: nobody captures it, so every move is routed

    int step = 0;
    for (auto _ : state) {
        // The pointer sweeps the dialog, a few pixels per frame.
        mouse->OnMouseMoved(110 + (step * 7) % 580, 110 + (step * 3) % 380);
        ++step;
        root->Update(1.0f / 60.0f);
        root->DrawTree();
        benchmark::ClobberMemory();
    }
    mouse->OnButtonsUp(kMouseButtonLeft);
    root->Update(1.0f / 60.0f);
    delete root;

    // Seconds per frame in microseconds.
    state.counters["us_per_frame"] = benchmark::Counter(
        double(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Share of the 2 ms budget: seconds per frame / 0.002.
    state.counters["budget_share"] = benchmark::Counter(
        double(state.iterations()) * 0.002, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ScreenWindowFrame)->Unit(benchmark::kMicrosecond);

} // namespace
