// The game's timed steps: commands that run after a delay in simulation time, optionally several
// times at a fixed interval. The game object advances the queue once per update, so queued steps
// pause whenever the game does not update, and run on the main thread inside that update.
#pragma once

#include "ArrayPOD.h"

#include <stdint.h>

class CCommand;

// One queued command. It owns the command and deletes it with itself.
class CCommandQueueEntry
{
public:
                        CCommandQueueEntry(CCommand* command, float interval, uint32_t repeats);
                        ~CCommandQueueEntry();

    // Counts down by dt; when the time is used up, runs the command as often as the time and the
    // repetitions left allow (catching up when dt spans several intervals).
    void                Update(float dt);
    // Runs every repetition left, one after another.
    void                ExecuteAll();
    bool                IsFinished() const                  { return m_RepeatsLeft == 0; }

    CCommand*           GetCommand() const                  { return m_pCommand; }
    float               GetInterval() const                 { return m_Interval; }
    float               GetTimeLeft() const                 { return m_TimeLeft; }
    uint32_t            GetRepeatsLeft() const              { return m_RepeatsLeft; }

private:
                        CCommandQueueEntry(const CCommandQueueEntry&) = delete;
    CCommandQueueEntry& operator=(const CCommandQueueEntry&) = delete;

    CCommand*           m_pCommand;             // owned
    float               m_Interval;             // seconds from one run to the next; also the first delay
    float               m_TimeLeft;             // seconds until the next run
    uint32_t            m_RepeatsLeft;          // runs still to come; 0: finished
};

class CCommandQueue
{
public:
                        CCommandQueue();
                        ~CCommandQueue();       // deletes the entries left, running none

    // Appends an entry that runs the command (owned by the queue from now on) after interval
    // seconds, repeats times in all, interval seconds apart. A count of 0 never runs.
    void                AddCommand(CCommand* command, float interval, uint32_t repeats);
    // Advances every entry by dt seconds, in queue order, entries that a running command adds
    // included; then deletes the finished ones, keeping the order of the others.
    void                Update(float dt);
    // Runs every repetition left of every entry at once, in queue order; then deletes them all.
    void                ExecuteAll();
    // Deletes every entry with its command, running none (tests: a queued step must not outlive
    // the object it calls).
    void                DeleteAll();

    uint32_t            GetCount() const                    { return m_Entries.GetCount(); }
    CCommandQueueEntry* GetEntry(uint32_t index) const      { return m_Entries[index]; }

private:
                        CCommandQueue(const CCommandQueue&) = delete;
    CCommandQueue&      operator=(const CCommandQueue&) = delete;

    // Owned, in the order added. A running command may append to it and so move the storage:
    // every walk goes by index and keeps no pointer into the array.
    CArrayPOD<CCommandQueueEntry*> m_Entries;
};

// The game's one queue, made on the first call and destroyed at exit.
CCommandQueue*          GetCommandQueue();
