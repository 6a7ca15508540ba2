// The loading-progress object.
#include "LoadingProgress.h"

// Keeps one progress object for the whole process, which stores the screen size and hands each
// non-null text to an optional hook; without a hook the text is dropped.
CLoadingProgress& GetLoadingProgress()
{
    static CLoadingProgress s_Progress;
    return s_Progress;
}

CLoadingProgress::CLoadingProgress()
    : m_Active(false),
      m_ScreenWidth(0),
      m_ScreenHeight(0),
      m_Step(10),
      m_Position(0),
      m_pHook(nullptr)
{
}

void CLoadingProgress::Set(int32_t width, int32_t height)
{
    m_Active = true;
    m_ScreenWidth = width;
    m_ScreenHeight = height;
}

int32_t CLoadingProgress::ShowMessage(const char* text, int32_t, int32_t)
{
    if (m_pHook && text)
        m_pHook(text);
    return 0;
}
