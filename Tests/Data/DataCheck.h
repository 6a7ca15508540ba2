// The checker of the packed data set: boots the engine over an archive as the game does and
// lists every problem it finds, one text each. The engine's lists are process-wide, so one
// process checks one archive: RunDataCheckInChild forks a process for it.
#pragma once

#include <string>
#include <vector>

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
