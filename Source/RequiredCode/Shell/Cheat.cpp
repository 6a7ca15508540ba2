// The typed-sequence list.
#include "Cheat.h"

#include "KeyboardState.h"

#include <assert.h>
#include <ctype.h>
#include <stdint.h>

namespace {

bool g_bCheatHandlerPending = true;     // no character handler added yet

// Sees every typed character and never takes one: the windows and the typed-character ring
// still get them.
bool CheatCharacterHandler(void* context, char character)
{
    static_cast<CCheatList*>(context)->OnCharacterTyped(character);
    return false;
}

// The list exists before main runs.
[[maybe_unused]] CCheatList* const g_pCheatListAtStart = GetCheatList();

} // namespace

CCheatList* GetCheatList()
{
    static CCheatList s_CheatList;
    return &s_CheatList;
}

CCheatList::CCheatList()
    : m_Head(nullptr), m_Enabled(0)
{
}

CCheatList::~CCheatList()
{
    RemoveAll();
}

void CCheatList::RemoveAll()
{
    while (m_Head) {
        CRecord* next = m_Head->m_Next;
        delete m_Head;
        m_Head = next;
    }
}

void CCheatList::Register(const char* sequence, CheatCallback callback)
{
    assert(sequence && callback);
    CRecord* record = new CRecord{sequence, callback, m_Head, sequence};
    m_Head = record;
    // Only the process's list watches the keyboard: the keyboard state keeps its handlers for
    // good, so a list of shorter life (a test's) must not leave itself behind there.
    if (g_bCheatHandlerPending && this == GetCheatList()) {
        g_bCheatHandlerPending = false;
        GetKeyboardState()->AddCharacterHandler(CheatCharacterHandler, this);
    }
}

void CCheatList::OnCharacterTyped(char character)
{
    if (!m_Enabled)
        return;
    const int8_t typed = int8_t(toupper(uint8_t(character)));
    for (CRecord* record = m_Head; record; record = record->m_Next) {
        if (int8_t(toupper(uint8_t(*record->m_Position))) == typed) {
            ++record->m_Position;
            if (*record->m_Position == 0) {
                record->m_Callback();
                record->m_Position = record->m_Sequence;
            }
        } else {
            record->m_Position = record->m_Sequence;
        }
    }
}
