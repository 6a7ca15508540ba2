// The toolkit fixture with input: a root window over the 800 x 600 frame, the mouse and keyboard
// state scripted in-process over SDL's dummy driver, a test clock, a plug-in that records the
// broadcast messages, and an input probe window that logs what reaches it.
#pragma once

#include "GamePlugIn.h"
#include "KeyboardState.h"
#include "Message.h"
#include "MouseState.h"
#include "ScreenWindow.h"
#include "Sequence.h"
#include "WindowTestSupport.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace WindowTestSupport {

// Logs "<event> <text>" for every input call that reaches the window itself.
class CInputProbe : public CJWindow
{
public:
    CInputProbe(const char* text, std::vector<std::string>* log) : CJWindow(nullptr, text), m_pLog(log) {}

    void Log(const std::string& what)
    {
        if (m_pLog)
            m_pLog->push_back(what + " " + GetTextCString());
    }
    // Logs first and deletes last: after delete this no member may be touched, so that branch
    // returns a constant instead of m_TakePress. The delta is added only when there is one: "drag
    // 1 11,10 d1,0" against "drag 1 10,10".
    int OnMouseDrag(const CPoint& point, const CPoint& delta, unsigned buttons, CSequence*& cursor) override
    {
        Log("drag " + std::to_string(buttons) + " " + std::to_string(point.x) + "," + std::to_string(point.y) +
            (delta.x || delta.y ? " d" + std::to_string(delta.x) + "," + std::to_string(delta.y) : ""));
        if (m_pDragCursor)
            cursor = m_pDragCursor;
        if (m_FocusOnPress)
            m_FocusOnPress->GetParent()->ActivateChild(m_FocusOnPress);
        // A press arrives without movement, so a drag that moves asks for no repeat.
        if (m_RepeatOnPress && !delta.x && !delta.y)
            StartMouseRepeat(0, 0);
        if (m_DeleteOnPress) {
            delete this;
            return 1;
        }
        return m_TakePress;
    }
    int HandleMouseDoubleClick(int button, const CPoint& point, bool& alsoPress) override
    {
        // alsoPress is written here only when the probe takes the double click; true lets the
        // press be delivered as well.
        if (m_TakeDoubleClick) {
            Log("double " + std::to_string(button));
            alsoPress = m_AlsoPress;
            return 1;
        }
        return CJWindow::HandleMouseDoubleClick(button, point, alsoPress);
    }
    int HandleMouseRepeat(int button, const CPoint& point) override
    {
        Log("repeat " + std::to_string(button) + " " + std::to_string(point.x) + "," + std::to_string(point.y));
        return 1;
    }
    int HandleMouseWheel(int delta, const CPoint& point) override
    {
        if (m_TakeWheel) {
            Log("wheel " + std::to_string(delta));
            return 1;
        }
        return CJWindow::HandleMouseWheel(delta, point);
    }
    int HandleMouseUp(int button, const CPoint& point) override
    {
        // Button n stands as 1 << n in the capture mask, so 0 gives 1 and 2 gives 4. The probe
        // takes only the release of a button it has not captured; other releases go the plain
        // window's way.
        if (m_TakeUnCapturedRelease && !(GetCaptureMask() & (1u << button))) {
            Log("release " + std::to_string(button));
            return 1;
        }
        return CJWindow::HandleMouseUp(button, point);
    }
    void OnMouseUp(const CPoint& point) override
    {
        Log("up " + std::to_string(point.x) + "," + std::to_string(point.y));
        if (m_DeleteOnUp)
            delete this;
    }
    void OnCaptureReleased(unsigned buttons) override
    {
        const CPoint mouse = GetMouseState()->GetPositionAsPoint();
        Log("released " + std::to_string(buttons) + " at " + std::to_string(mouse.x) + "," + std::to_string(mouse.y));
    }
    // Logs only the notices that reach this window directly; the default passing to the parent
    // is the plain window's.
    void OnMouseHover(const CPoint&) override
    {
        Log("hover");
    }
    int HandleMouseMove(const CPoint& point, const CPoint& delta, CSequence*& cursor) override
    {
        if (m_LogMoves)
            Log("move");
        return CJWindow::HandleMouseMove(point, delta, cursor);
    }
    CSequence* GetCursor(const CPoint& point) override
    {
        m_LastCursorPoint = point;
        return m_pCursor;
    }
    int HandleKeyDown(int key) override
    {
        if (m_TakeKeys) {
            Log("key " + std::to_string(key));
            return 1;
        }
        return CJWindow::HandleKeyDown(key);
    }
    int OnShortcutActivate() override
    {
        Log("shortcut");
        if (m_DeleteOnShortcut)
            delete this;
        return 1;
    }
    // In these four the plain window is asked only when Edit returns 0, that is, when m_Edits is
    // off.
    int Cut(bool perform) override      { return Edit("cut", perform) || CJWindow::Cut(perform); }
    int Copy(bool perform) override     { return Edit("copy", perform) || CJWindow::Copy(perform); }
    int Paste(bool perform) override    { return Edit("paste", perform) || CJWindow::Paste(perform); }
    int Delete(bool perform) override   { return Edit("delete", perform) || CJWindow::Delete(perform); }
    int WantsAutoShortcutKey() override { return m_WantsShortcut; }

    // A call with perform false is only a question and is logged with a mark: "cut?" against
    // "cut". It returns 1 as well, so the probe answers that it could.
    int Edit(const char* what, bool perform)
    {
        if (!m_Edits)
            return 0;
        Log(std::string(what) + (perform ? "" : "?"));
        return 1;
    }

    // Not owned: it must outlive the probe. With null nothing is logged.
    std::vector<std::string>* m_pLog;
    int         m_TakePress = 1;
    bool        m_DeleteOnPress = false;
    bool        m_DeleteOnUp = false;
    bool        m_DeleteOnShortcut = false;
    bool        m_TakeDoubleClick = false;
    bool        m_AlsoPress = false;
    bool        m_TakeWheel = false;
    bool        m_TakeUnCapturedRelease = false;
    bool        m_TakeKeys = false;
    bool        m_LogMoves = false;
    bool        m_RepeatOnPress = false;
    bool        m_Edits = false;
    int         m_WantsShortcut = 0;
    CJWindow*   m_FocusOnPress = nullptr;
    CSequence*  m_pCursor = nullptr;
    CSequence*  m_pDragCursor = nullptr;
    CPoint      m_LastCursorPoint;
};

// Records the messages broadcast to the plug-ins: sounds by name, typed characters by code.
class CMessageRecorder : public CGamePlugIn
{
public:
    // Only a typed character can be taken, and only with m_TakeTyped set; sounds are noted and
    // answered with false.
    bool HandleMessage(CMessage* message) override
    {
        if (message->m_Type == CPlaySoundMessage::SGetType())
            m_Sounds.push_back(static_cast<CPlaySoundMessage*>(message)->m_SoundName.GetText());
        if (message->m_Type == CCharacterTypedMessage::SGetType()) {
            m_Typed.push_back(static_cast<CCharacterTypedMessage*>(message)->m_Character);
            return m_TakeTyped;
        }
        return false;
    }

    std::vector<std::string>    m_Sounds;
    std::vector<int>            m_Typed;
    bool                        m_TakeTyped = false;
};

// A cursor with a chosen bounding rectangle.
class CTestCursor : public CSequence
{
public:
    // The top is -3, so the bottom has to be height - 3: 32 gives -3 to 29, which is 32 high.
    explicit CTestCursor(int height) { m_Bounds.Set(-2, -3, 10, height - 3); }
};

// Inline, so that the source files including this header share one clock.
inline uint32_t g_InputTestNow = 1000;

inline uint32_t ReadInputTestClock()
{
    return g_InputTestNow;
}

class CScreenWindowTest : public CWindowTest
{
protected:
    void SetUp() override
    {
        CWindowTest::SetUp();
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        SDL_SetModState(KMOD_NONE);
        g_InputTestNow = 1000;
        // Set before the root is built, so that whatever time the root takes at its start is test
        // time.
        SetScreenWindowClock(ReadInputTestClock);
        CMouseState* mouse = GetMouseState();
        // The mouse state outlives a single test, so what an earlier one left is cleared: held
        // buttons, wheel steps, and then the rest of the wheel, where a leftover 0.5 is met by
        // adding -0.5.
        mouse->ReleaseAllButtons();
        mouse->TakeWheelSteps();
        mouse->AddWheel(-mouse->GetWheel());
        mouse->OnMouseMoved(0, 0);
        m_pRoot = new (__FILE__, __LINE__) CScreenWindow(&m_Screen);
    }
    void TearDown() override
    {
        // The root goes first, since its destructor restores the cursor's visibility, and that
        // belongs before SDL's video part is shut down.
        delete m_pRoot;
        SDL_SetModState(KMOD_NONE);
        GetMouseState()->ReleaseAllButtons();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        CWindowTest::TearDown();
    }

    // Takes corners, not width and height, and puts the probe on the root when no parent is given.
    // ePlaceFlagNoGrow keeps the parent's size as it is. Probes made here share m_Log, so their
    // entries stand in the order of the calls.
    CInputProbe* Add(const char* text, int left, int top, int right, int bottom, CJWindow* parent = nullptr)
    {
        CInputProbe* probe = new (__FILE__, __LINE__) CInputProbe(text, &m_Log);
        CRect r;
        r.Set(left, top, right, bottom);
        probe->SetRect(r);
        (parent ? parent : m_pRoot)->AddChild(probe, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin,
                                              ePlaceFlagNoGrow);
        return probe;
    }

    // One frame: the mouse where asked with the buttons given, then the root's update.
    void Frame(int x, int y, uint32_t buttons, uint32_t advanceMs = 16)
    {
        g_InputTestNow += advanceMs;
        CMouseState* mouse = GetMouseState();
        mouse->BeginInput();        // as the event pump's pass does
        mouse->OnMouseMoved(x, y);
        // The mask is the full state: what is outside it is lifted, then the rest pressed. After a
        // frame with 1, one with 2 lifts bit 1 through ~2 and presses bit 2. Giving the same mask
        // again is no new press, so repeated calls hold the button.
        mouse->OnButtonsUp(~buttons);
        mouse->OnButtonsDown(buttons);
        m_pRoot->Update(1.0f / 60.0f);
    }

    // Only queues the characters; a later Update handles them, so Type comes before Frame.
    void Type(const char* characters)
    {
        for (const char* c = characters; *c; ++c)
            GetKeyboardState()->OnCharacterTyped(*c);
    }

    // Joins the entries with '|': "hover A" and "wheel 2 A" become "hover A|wheel 2 A". The result
    // is empty when nothing was logged.
    std::string Log() const
    {
        std::string all;
        for (const std::string& line : m_Log)
            all += (all.empty() ? "" : "|") + line;
        return all;
    }

    CScreenWindow*              m_pRoot = nullptr;
    std::vector<std::string>    m_Log;
    CMessageRecorder            m_Recorder;
};

} // namespace WindowTestSupport
