// The leak check of AddressSanitizer builds. The program ends through _exit, which never reaches
// the check the sanitizer makes at exit, so the quit path asks for it; the game's objects and
// data lists are still held then and only blocks nothing reaches any more are reported. In other
// builds both are empty.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define MARLOWIND_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MARLOWIND_LEAK_CHECK 1
#endif
#endif

#ifdef MARLOWIND_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

// Blocks allocated while one lives are never reported: a library's start-up that loses a few
// bytes once a run (Xlib's input method, made when SDL starts its video, loses two copies of
// locale names) would otherwise hide what the check is for.
class CLeakCheckPause
{
public:
    CLeakCheckPause()
    {
#ifdef MARLOWIND_LEAK_CHECK
        __lsan_disable();
#endif
    }
    ~CLeakCheckPause()
    {
#ifdef MARLOWIND_LEAK_CHECK
        __lsan_enable();
#endif
    }
    CLeakCheckPause(const CLeakCheckPause&) = delete;
    CLeakCheckPause& operator=(const CLeakCheckPause&) = delete;
};

// Ends the program with the sanitizer's status and report when a block is lost (unless the
// sanitizer's options turn leak detection off); returns otherwise.
inline void CheckForLostBlocks()
{
#ifdef MARLOWIND_LEAK_CHECK
    __lsan_do_leak_check();
#endif
}
