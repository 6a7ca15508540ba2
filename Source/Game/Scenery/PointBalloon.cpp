// The stand-in point balloons.
#include "PointBalloon.h"

#include "List.h"

#include <assert.h>

namespace {

CList<CPointBalloonRecord>& GetRecords()
{
    static CList<CPointBalloonRecord> s_Records;
    return s_Records;
}

} // namespace

void SpawnPointBalloon(const CFPoint& point, const CJString& text)
{
    CPointBalloonRecord record;
    record.m_Point = point;
    record.m_Text = text;
    GetRecords().Add(record);
}

uint32_t GetSpawnedPointBalloonCount()
{
    return GetRecords().GetCount();
}

const CPointBalloonRecord& GetSpawnedPointBalloon(uint32_t index)
{
    assert(index < GetRecords().GetCount());
    return GetRecords()[index];
}

void ClearSpawnedPointBalloons()
{
    GetRecords().FreeMemory();
}
