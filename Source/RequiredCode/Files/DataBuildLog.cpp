// The data build log.
#include "DataBuildLog.h"

#include "File.h"
#include "FileSystem.h"

const char* const CDataBuildTracker::kFileName = "Data Build Log.txt";
const char* const CDataBuildTracker::kAllItemsInList = "All Items in list";

namespace {

bool g_TrackerLoaded = false;   // the process-wide tracker has read the file

CDataBuildTracker& GetTrackerObject()
{
    static CDataBuildTracker s_Tracker;
    return s_Tracker;
}

} // namespace

// Data builds run on the main thread only.
CDataBuildTracker& GetDataBuildTracker()
{
    CDataBuildTracker& tracker = GetTrackerObject();
    if (!g_TrackerLoaded) {
        g_TrackerLoaded = true;
        tracker.Load();
    }
    return tracker;
}

void ForgetDataBuildTracker()
{
    CDataBuildTracker& tracker = GetTrackerObject();
    tracker.m_Entries.FreeMemory();
    tracker.m_Enabled = true;
    g_TrackerLoaded = false;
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
    // A build that was cut short may have left its last line without a line
    // end; appending straight after it would fuse two entries into one
    // unknown name and both would be built again.
    bool endLastLine = false;
    {
        CFile previous;
        if (previous.Open(kFileName, FILE_READ | FILE_ABSOLUTE)) {
            uint32_t size = previous.GetSize();
            uint8_t last = 0;
            if (size > 0 && previous.Seek(size - 1) && previous.Read(&last, 1) == 1)
                endLastLine = last != '\n' && last != '\r';
            previous.Close();
        }
    }
    CFile file;
    if (!file.Open(kFileName, FILE_WRITE | FILE_APPEND | FILE_ABSOLUTE))
        return;
    if (endLastLine)
        file.NewLine("");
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
