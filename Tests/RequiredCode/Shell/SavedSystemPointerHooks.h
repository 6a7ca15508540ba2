// Keeps the system-pointer hooks that were installed when it was made and puts them back when it
// goes. The process's mouse state installs its hooks once, at its creation; a test that installs
// its own must not leave the process without them.
#pragma once

#include "SystemCursor.h"

class CSavedSystemPointerHooks
{
public:
    CSavedSystemPointerHooks()  { GetSystemPointerHooks(m_Reader, m_Mover); }
    ~CSavedSystemPointerHooks() { SetSystemPointerHooks(m_Reader, m_Mover); }
    CSavedSystemPointerHooks(const CSavedSystemPointerHooks&) = delete;
    CSavedSystemPointerHooks& operator=(const CSavedSystemPointerHooks&) = delete;

private:
    SystemPointerReader m_Reader = nullptr;
    SystemPointerMover  m_Mover = nullptr;
};
