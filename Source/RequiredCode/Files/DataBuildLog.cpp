// The data build log.
#include "DataBuildLog.h"

#include "File.h"
#include "FileSystem.h"

const char* const CDataBuildTracker::kFileName = "Data Build Log.txt";
const char* const CDataBuildTracker::kAllItemsInList = "All Items in list";

CDataBuildTracker& GetDataBuildTracker()
{
    static CDataBuildTracker s_Tracker;
    static const bool s_Loaded = (s_Tracker.Load(), true);
    (void)s_Loaded;
    return s_Tracker;
}

CDataBuildTracker::CDataBuildTracker() : m_Enabled(true)
{
}

CDataBuildTracker::~CDataBuildTracker()
{
}

// The file is opened by its plain name, relative to the working folder: never through the data
// folder or the archives. Names of 16-bit text were written in their 8-bit carrier form.
void CDataBuildTracker::Load()
{
    CFile file;
    if (!file.Open(kFileName, FILE_READ | FILE_ABSOLUTE))
        return;
    CJString line;
    while (file.ReadLine(line)) {
        if (line.IsEmpty())
            continue;
        line.DecodeUnicodeHex();
        m_Entries.Add(line);
    }
    file.Close();
}

bool CDataBuildTracker::IsBuilt(const CJString& name)
{
    if (!m_Enabled)
        return false;
    for (uint32_t i = 0; i < m_Entries.GetCount(); ++i)
        if (m_Entries[i].CompareNoCase(name) == 0)
            return true;
    return false;
}

bool CDataBuildTracker::IsBuilt(const char* name)
{
    return IsBuilt(CJString(name));
}

bool CDataBuildTracker::IsBuilt(const CJString& listName, const CJString& itemName)
{
    return IsBuilt(SJoinNames(listName, itemName));
}

void CDataBuildTracker::SetBuilt(const CJString& name)
{
    if (!m_Enabled || IsBuilt(name))
        return;
    m_Entries.Add(name);
    CFile file;
    if (!file.Open(kFileName, FILE_WRITE | FILE_APPEND | FILE_ABSOLUTE))
        return;
    file.WriteLineEncoded(name);
    file.Close();
}

void CDataBuildTracker::SetBuilt(const char* name)
{
    SetBuilt(CJString(name));
}

void CDataBuildTracker::SetBuilt(const CJString& listName, const CJString& itemName)
{
    SetBuilt(SJoinNames(listName, itemName));
}

bool CDataBuildTracker::Reset()
{
    m_Entries.FreeMemory();
    return DeleteFile(kFileName, FILE_ABSOLUTE);
}

CJString CDataBuildTracker::SJoinNames(const CJString& listName, const CJString& itemName)
{
    CJString joined = listName;
    joined.AppendWithSeparator(": ", itemName);
    return joined;
}
