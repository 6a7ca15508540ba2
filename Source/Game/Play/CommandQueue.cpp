// The command queue and its entries.
#include "CommandQueue.h"

#include "Command.h"
#include "TrackedAllocator.h"

// ---- one entry -------------------------------------------------------------------------------------

CCommandQueueEntry::CCommandQueueEntry(CCommand* command, float interval, uint32_t repeats)
    : m_pCommand(command), m_Interval(interval), m_TimeLeft(interval), m_RepeatsLeft(repeats)
{
}

CCommandQueueEntry::~CCommandQueueEntry()
{
    delete m_pCommand;
}

void CCommandQueueEntry::Update(float dt)
{
    // With an interval of 1 s, 3 repeats and dt 2.5, the time left falls to -1.5; two runs bring
    // it to -0.5 and then 0.5, which ends the loop with one repeat left.
    m_TimeLeft -= dt;
    if (m_TimeLeft > 0.0f)
        return;
    // An interval of 0 never lifts the time above zero, so all the repeats run in this one update.
    while (m_RepeatsLeft != 0) {
        // Count and time are settled before the command runs, so code it calls already sees this
        // run as spent.
        --m_RepeatsLeft;
        m_TimeLeft += m_Interval;
        m_pCommand->Execute();
        if (m_TimeLeft > 0.0f)
            break;
    }
}

void CCommandQueueEntry::ExecuteAll()
{
    while (m_RepeatsLeft != 0) {
        --m_RepeatsLeft;
        m_pCommand->Execute();
    }
}

// ---- the queue -------------------------------------------------------------------------------------

CCommandQueue::CCommandQueue()
{
}

CCommandQueue::~CCommandQueue()
{
    m_Entries.DeleteAll();
    m_Entries.FreeMemory();
}

void CCommandQueue::DeleteAll()
{
    m_Entries.DeleteAll();
}

void CCommandQueue::AddCommand(CCommand* command, float interval, uint32_t repeats)
{
    m_Entries.Add(new (__FILE__, __LINE__) CCommandQueueEntry(command, interval, repeats));
}

void CCommandQueue::Update(float dt)
{
    // The count is read again for every entry: entries added by a command running now are
    // advanced by the same dt in this pass.
    for (uint32_t i = 0; i < m_Entries.GetCount(); ++i)
        m_Entries[i]->Update(dt);
    // Walks backwards because RemoveAt shifts only later entries, which have been checked already.
    for (uint32_t i = m_Entries.GetCount(); i-- > 0;) {
        if (m_Entries[i]->IsFinished()) {
            CCommandQueueEntry* entry = m_Entries[i];
            m_Entries.RemoveAt(i);
            delete entry;
        }
    }
}

void CCommandQueue::ExecuteAll()
{
    // Entries that a running command appends are run in this pass too, before everything is
    // deleted.
    for (uint32_t i = 0; i < m_Entries.GetCount(); ++i)
        m_Entries[i]->ExecuteAll();
    m_Entries.DeleteAll();
}

CCommandQueue* GetCommandQueue()
{
    static CCommandQueue s_Queue;
    return &s_Queue;
}
