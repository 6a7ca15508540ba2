// A vector path of float points driven by move, line, quadratic and cubic
// commands; the frames fill such shapes (thick anti-aliased lines, polygons).
#pragma once

#include "ArrayPOD.h"
#include "MemoryPool.h"
#include "Point.h"

#include <stdint.h>

namespace Quillmark {

// Command codes, each followed in the point array by the points it takes.
enum EShape2DCommand : int32_t
{
    SHAPE2D_MOVE_TO  = 0,       // one point
    SHAPE2D_LINE_TO  = 1,       // one point
    SHAPE2D_QUAD_TO  = 2,       // control point, end point
    SHAPE2D_CUBIC_TO = 3,       // two control points, end point
};

class CShape2D : public CPooledClassBase
{
public:
                CShape2D(uint32_t mode, uint32_t reservePoints);
    virtual     ~CShape2D();
                CShape2D(const CShape2D&) = delete;
    CShape2D&   operator=(const CShape2D&) = delete;

    void        MoveTo(const CFPoint& point);
    void        MoveTo(float x, float y);
    void        LineTo(const CFPoint& point);
    void        LineTo(float x, float y);
    void        QuadTo(float controlX, float controlY, float x, float y);
    void        CubicTo(float x1, float y1, float x2, float y2, float x, float y);
    void        Close();                            // a line back to the first point
    void        Clear();                            // empties both arrays; storage stays
    void        CopyFrom(const CShape2D& other);    // contents and mode replaced

    uint32_t    GetMode() const { return m_Mode; }
    const CArrayPOD<CFPoint>& GetPoints() const { return m_Points; }
    const CArrayPOD<int32_t>& GetCommands() const { return m_Commands; }

private:
    void        AddCommand(int32_t command) { m_Commands.AddValue(command); }
    void        AddPoint(float x, float y);

    uint32_t            m_Mode;         // given by the maker; the shape does not interpret it
    CArrayPOD<CFPoint>  m_Points;       // in command order
    CArrayPOD<int32_t>  m_Commands;     // EShape2DCommand codes
};

} // namespace Quillmark
