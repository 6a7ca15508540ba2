// The data build log: which list items, and which whole lists, a bulk build of the data has
// already finished, so that an interrupted build resumes where it stopped. Kept in memory and in
// "Data Build Log.txt" in the working folder, one finished entry per line.
#pragma once

#include "JString.h"
#include "List.h"

#include <stdint.h>

// Entry names: "<list>: <item>" for an item, "All Items in list: <list>" for a whole list.
class CDataBuildTracker
{
public:
    static const char* const kFileName;         // "Data Build Log.txt"
    static const char* const kAllItemsInList;   // "All Items in list"

                            CDataBuildTracker();            // enabled, nothing recorded
                            ~CDataBuildTracker();

    // Adds every non-empty line of the file to the entries; a missing file adds nothing.
    void                    Load();
    bool                    IsBuilt(const CJString& name);  // recorded, ignoring case
    bool                    IsBuilt(const char* name);
    bool                    IsBuilt(const CJString& listName, const CJString& itemName);
    // Records a name not yet recorded and appends it to the file at once. A failed append is
    // silent: the entry stays known for the rest of the run.
    void                    SetBuilt(const CJString& name);
    void                    SetBuilt(const char* name);
    void                    SetBuilt(const CJString& listName, const CJString& itemName);
    // Forgets every entry and deletes the file; true when the file was deleted.
    bool                    Reset();

    bool                    IsEnabled() const           { return m_Enabled; }
    uint32_t                GetCount() const            { return m_Entries.GetCount(); }
    const CJString&         GetEntry(uint32_t index) const { return m_Entries[index]; }

    // "<list>: <item>", the separator left out when either part is empty.
    static CJString         SJoinNames(const CJString& listName, const CJString& itemName);

private:
                            CDataBuildTracker(const CDataBuildTracker&) = delete;
    CDataBuildTracker&      operator=(const CDataBuildTracker&) = delete;

    bool                    m_Enabled;          // true from construction

    friend void             ForgetDataBuildTracker();
    CList<CJString>         m_Entries;          // file order, then this run's additions
};

// The process-wide tracker; the first call makes it and loads the file.
CDataBuildTracker&          GetDataBuildTracker();
// Empties the process-wide tracker so that its next use loads the file again. Test runs call it
// between tests; the game never does.
void                        ForgetDataBuildTracker();
