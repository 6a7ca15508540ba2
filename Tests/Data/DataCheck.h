// The checker of the packed data set: boots the engine over an archive as the game does and
// lists every problem it finds, one text each. The engine's lists are process-wide, so one
// process checks one archive: RunDataCheckInChild forks a process for it.
#pragma once

#include <stdint.h>
#include <sys/types.h>
#include <functional>
#include <string>
#include <vector>

class CBoardLayout;

// What the code asks for by name: the list, the item name and the class the item must be of.
struct SRequiredItem
{
    const char*     m_List;         // the list's registered name
    const char*     m_Name;
    const char*     m_Class;        // class name; the item's class is it or derives from it; null for
                                    // items without objects (sound files)
};

extern const SRequiredItem kRequiredItems[];
extern const size_t kRequiredItemCount;

// Checks the archive in this process (which it changes for good: working folder, environment,
// engine lists); appends one text per problem. A fatal stop of the engine ends the process.
void        CheckDataArchive(const std::string& archive, const std::string& workFolder,
                             std::vector<std::string>& problems);

// Runs CheckDataArchive in a child process and gathers its problems; a child that stops (the
// engine's fatal messages) adds its status and everything it printed as one more problem.
std::vector<std::string> RunDataCheckInChild(const std::string& archive);

// The same in two halves, so that several checks can run side by side: Start forks the child and
// returns at once; Finish waits for it, gathers its problems and removes its work folder.
struct CDataCheckChild
{
    pid_t       m_Pid = -1;
    std::string m_WorkFolder;
    std::string m_StartProblem;     // set when no child runs
};
CDataCheckChild StartDataCheckInChild(const std::string& archive);
std::vector<std::string> FinishDataCheckInChild(CDataCheckChild& started);

// Runs a check that changes the process for good (starting the game does) in a child process,
// with a work folder of its own under /tmp whose name begins with the prefix; the child writes
// one line per finding, which come back here. A child that does not end with status 0 adds
// "<who> stopped with status N". The work folder is removed afterwards.
std::vector<std::string> RunCheckInChild(const char* folderPrefix, const char* who,
                                         const std::function<void(const std::string& work,
                                                                  std::vector<std::string>& findings)>& check);

// The box breaks a board asks for: its playable cells, twice over when its boxes are strong.
uint32_t    CountBoxBreaks(CBoardLayout& board);
// The rules every shipped board keeps (levelIndex from 0 chooses the tile kinds of its start fills:
// 6 when levelIndex mod 6 is below 3, else 7); appends one text per problem, each beginning with
// where. A board that ships as completed carries its own checksum; one that does not (the
// "Template" a new level set is made of) carries none.
void        CheckBoardLayout(CBoardLayout& board, uint32_t levelIndex, const std::string& where,
                             std::vector<std::string>& problems, bool shipsCompleted = true);
