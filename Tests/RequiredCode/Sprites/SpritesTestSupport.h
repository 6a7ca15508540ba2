// Helpers of the polygon tests: polygons from point lists and a memory file to store them in.
#pragma once

#include "File.h"
#include "FileFlags.h"
#include "MemFile.h"
#include "Polygon2D.h"
#include "TrackedAllocator.h"

#include <stdint.h>
#include <initializer_list>
#include <vector>

namespace spritestest {

typedef std::vector<uint8_t> Bytes;

// The points appended in order, nothing closed unless the list repeats its first point.
inline void Fill(CPolygon2D& polygon, std::initializer_list<CFPoint> points)
{
    for (const CFPoint& p : points)
        polygon.InsertPoint(p.x, p.y, -1);
}

// A closed square of the given side with its corner at (x, y); its normals face outward.
inline void Square(CPolygon2D& polygon, float x, float y, float side)
{
    Fill(polygon, { { x, y }, { x + side, y }, { x + side, y + side }, { x, y + side }, { x, y } });
}

// A CFile over a fresh memory buffer, open for reading and writing.
class CMemoryFile : public CFile
{
public:
    CMemoryFile()
    {
        m_pBuffer = new (__FILE__, __LINE__) CMemFileBuf;
        Attach(m_pBuffer, FILE_READ | FILE_WRITE);
    }
    explicit CMemoryFile(const Bytes& bytes) : CMemoryFile()
    {
        if (!bytes.empty())
            Write(bytes.data(), uint32_t(bytes.size()));
        Seek(0);
    }
    Bytes Contents() const
    {
        return Bytes(m_pBuffer->GetData(), m_pBuffer->GetData() + m_pBuffer->GetDataSize());
    }

private:
    CMemFileBuf* m_pBuffer;     // owned by the file
};

} // namespace spritestest
