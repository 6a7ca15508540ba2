// The command queue: delays, repetitions and catching up, entries added while the queue runs,
// removal of finished entries in order, running everything at once, and deleting without running.
#include "Command.h"
#include "CommandQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A command that notes each run (and each deletion) in a shared log, and may do more when it runs.
class CLoggingCommand : public CCommand
{
public:
    CLoggingCommand(std::vector<std::string>* log, const char* name, std::function<void()> action = nullptr)
        : m_pLog(log), m_Name(name), m_Action(action) {}
    ~CLoggingCommand() override { m_pLog->push_back("~" + m_Name); }
    void Execute() override
    {
        m_pLog->push_back(m_Name);
        if (m_Action)
            m_Action();
    }

private:
    std::vector<std::string>*   m_pLog;
    std::string                 m_Name;
    std::function<void()>       m_Action;
};

class CommandQueue : public testing::Test
{
protected:
    CCommand* Logged(const char* name, std::function<void()> action = nullptr)
    {
        return new (__FILE__, __LINE__) CLoggingCommand(&m_Log, name, action);
    }
    // The runs (not the deletions) of the log, emptied.
    std::vector<std::string> TakeRuns()
    {
        std::vector<std::string> runs;
        for (const std::string& entry : m_Log) {
            if (entry[0] != '~')
                runs.push_back(entry);
            else
                ++m_Deleted;
        }
        m_Log.clear();
        return runs;
    }
    std::vector<std::string>    m_Log;
    uint32_t                    m_Deleted = 0;  // deletions TakeRuns has seen
    CCommandQueue               m_Queue;
};

} // namespace

TEST_F(CommandQueue, RunsInTheUpdatesWhereTheTimeIsUsedUp)
{
    struct Case { float interval; uint32_t repeats; float dt; std::vector<int> runUpdates; int removedAfter; };
    const Case cases[] = {
        { 1.0f, 2, 0.25f, { 4, 8 }, 8 },
        { 2.0f, 1, 0.5f, { 4 }, 4 },            // time left reaches exactly 0.0
        { 0.5f, 3, 1.6f, { 1, 1, 1 }, 1 },      // catches up: -1.1, -0.6, -0.1, then 0.4
        { 0.0f, 4, 1.0f / 60.0f, { 1, 1, 1, 1 }, 1 },
        { 1.0f, 0, 0.25f, {}, 1 },              // never runs, gone at the next update
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " x" << c.repeats << " dt " << c.dt);
        CCommandQueue queue;
        queue.AddCommand(Logged("run"), c.interval, c.repeats);
        ASSERT_EQ(1u, queue.GetCount());
        EXPECT_EQ(c.interval, queue.GetEntry(0)->GetTimeLeft());
        std::vector<int> runUpdates;
        int removedAfter = -1;
        for (int update = 1; update <= 12 && removedAfter < 0; ++update) {
            m_Log.clear();
            queue.Update(c.dt);
            runUpdates.insert(runUpdates.end(), TakeRuns().size(), update);
            if (queue.GetCount() == 0)
                removedAfter = update;
        }
        EXPECT_EQ(c.runUpdates, runUpdates);
        EXPECT_EQ(c.removedAfter, removedAfter);
    }
}

TEST_F(CommandQueue, CatchingUpLeavesTheRemainderForTheNextRun)
{
    m_Queue.AddCommand(Logged("a"), 0.5f, 5);
    m_Queue.Update(1.2f);
    EXPECT_EQ(2u, TakeRuns().size());
    EXPECT_FLOAT_EQ(0.3f, m_Queue.GetEntry(0)->GetTimeLeft());
    EXPECT_EQ(3u, m_Queue.GetEntry(0)->GetRepeatsLeft());
    m_Queue.Update(0.25f);
    EXPECT_TRUE(TakeRuns().empty());
    m_Queue.Update(0.05f);
    EXPECT_EQ(1u, TakeRuns().size());
}

// A command that queues another while the queue runs: the new entry is advanced by the same dt in
// the same pass, even when the array has to grow for it.
TEST_F(CommandQueue, EntriesAddedByARunningCommandAdvanceInTheSamePass)
{
    for (int i = 0; i < 6; ++i)
        m_Queue.AddCommand(Logged("filler"), 100.0f, 1);
    m_Queue.AddCommand(Logged("first", [this] {
        for (int i = 0; i < 40; ++i)
            m_Queue.AddCommand(Logged("later"), 0.5f, 1);
        m_Queue.AddCommand(Logged("instant"), 0.0f, 1);
    }), 0.1f, 1);
    m_Queue.Update(0.1f);
    std::vector<std::string> runs = TakeRuns();
    ASSERT_EQ(2u, runs.size());
    EXPECT_EQ("first", runs[0]);
    EXPECT_EQ("instant", runs[1]);
    ASSERT_EQ(6u + 40u, m_Queue.GetCount()) << "first and instant are gone";
    EXPECT_FLOAT_EQ(0.4f, m_Queue.GetEntry(6)->GetTimeLeft()) << "advanced by the pass's dt";
    m_Queue.Update(0.4f);
    EXPECT_EQ(40u, TakeRuns().size());
    EXPECT_EQ(6u, m_Queue.GetCount());
}

// Entries that finish together go, and the others keep their order; each finished entry deletes its
// command once.
TEST_F(CommandQueue, FinishedEntriesGoAndTheOthersKeepTheirOrder)
{
    const char* names[] = { "a", "b", "c", "d", "e" };
    const float intervals[] = { 1.0f, 5.0f, 1.0f, 5.0f, 1.0f };
    for (int i = 0; i < 5; ++i)
        m_Queue.AddCommand(Logged(names[i]), intervals[i], 1);
    m_Queue.Update(1.0f);
    EXPECT_EQ((std::vector<std::string>{ "a", "c", "e", "~e", "~c", "~a" }), m_Log);
    m_Log.clear();
    ASSERT_EQ(2u, m_Queue.GetCount());
    m_Queue.Update(4.0f);
    EXPECT_EQ((std::vector<std::string>{ "b", "d", "~d", "~b" }), m_Log);
    EXPECT_EQ(0u, m_Queue.GetCount());
}

TEST_F(CommandQueue, ExecuteAllRunsEveryRepetitionInQueueOrder)
{
    m_Queue.AddCommand(Logged("a"), 10.0f, 2);
    m_Queue.AddCommand(Logged("b"), 0.5f, 3);
    m_Queue.Update(0.5f);
    EXPECT_EQ((std::vector<std::string>{ "b" }), TakeRuns());
    m_Queue.ExecuteAll();
    EXPECT_EQ((std::vector<std::string>{ "a", "a", "b", "b" }), TakeRuns());
    EXPECT_EQ(2u, m_Deleted);
    EXPECT_EQ(0u, m_Queue.GetCount());
}

TEST_F(CommandQueue, DestroyingTheQueueDeletesWithoutRunning)
{
    {
        CCommandQueue queue;
        queue.AddCommand(Logged("a"), 1.0f, 3);
        queue.AddCommand(Logged("b"), 0.0f, 1);
    }
    EXPECT_EQ((std::vector<std::string>{ "~b", "~a" }), m_Log);
}

TEST_F(CommandQueue, TheGameHasOneQueue)
{
    CCommandQueue* queue = GetCommandQueue();
    ASSERT_NE(nullptr, queue);
    EXPECT_EQ(queue, GetCommandQueue());
    queue->AddCommand(Logged("once"), 0.25f, 1);
    queue->Update(0.25f);
    EXPECT_EQ((std::vector<std::string>{ "once", "~once" }), m_Log);
    EXPECT_EQ(0u, queue->GetCount());
}
