// Where long operations (enumerating a list, opening the archives, loading or building every
// list) announce what they are doing. This system accepts the texts and shows none of them.
#pragma once

#include <stdint.h>

class CLoadingProgress
{
public:
    // Receives every text that ShowMessage accepts; for tools and tests that want to follow the
    // progress. Null (the default) sends the texts nowhere.
    typedef void            (*MessageHook)(const char* text);

                            CLoadingProgress();

    void                    Set(int32_t width, int32_t height);     // active, with the screen size
    // Accepts a progress text (callers pass 1 and 0) and answers 0; changes nothing.
    int32_t                 ShowMessage(const char* text, int32_t flag, int32_t value);

    bool                    IsActive() const        { return m_Active; }
    int32_t                 GetScreenWidth() const  { return m_ScreenWidth; }
    int32_t                 GetScreenHeight() const { return m_ScreenHeight; }
    int32_t                 GetStep() const         { return m_Step; }
    int32_t                 GetPosition() const     { return m_Position; }

    void                    SetMessageHook(MessageHook hook) { m_pHook = hook; }

private:
    bool                    m_Active;           // false until the screen size is set
    int32_t                 m_ScreenWidth;      // pixels
    int32_t                 m_ScreenHeight;
    int32_t                 m_Step;             // 10; nothing moves the position by it
    int32_t                 m_Position;         // 0
    MessageHook             m_pHook;            // null: texts go nowhere
};

// The process-wide object, made on first use and destroyed at exit.
CLoadingProgress&           GetLoadingProgress();
