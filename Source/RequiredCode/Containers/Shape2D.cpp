// Vector paths of move, line, quadratic and cubic commands.
#include "Shape2D.h"

#include <assert.h>

namespace Quillmark {

CShape2D::CShape2D(uint32_t mode, uint32_t reservePoints)
    : m_Mode(mode)
{
    m_Points.SetCapacity(reservePoints);
}

CShape2D::~CShape2D()
{
    m_Points.FreeMemory();
    m_Commands.FreeMemory();
}

void CShape2D::AddPoint(float x, float y)
{
    CFPoint point;
    point.x = x;
    point.y = y;
    m_Points.AddValue(point);
}

void CShape2D::MoveTo(const CFPoint& point)
{
    MoveTo(point.x, point.y);
}

void CShape2D::MoveTo(float x, float y)
{
    AddCommand(SHAPE2D_MOVE_TO);
    AddPoint(x, y);
}

void CShape2D::LineTo(const CFPoint& point)
{
    LineTo(point.x, point.y);
}

void CShape2D::LineTo(float x, float y)
{
    AddCommand(SHAPE2D_LINE_TO);
    AddPoint(x, y);
}

void CShape2D::QuadTo(float controlX, float controlY, float x, float y)
{
    AddCommand(SHAPE2D_QUAD_TO);
    AddPoint(controlX, controlY);
    AddPoint(x, y);
}

void CShape2D::CubicTo(float x1, float y1, float x2, float y2, float x, float y)
{
    AddCommand(SHAPE2D_CUBIC_TO);
    AddPoint(x1, y1);
    AddPoint(x2, y2);
    AddPoint(x, y);
}

// Closing an empty shape is a caller's error; it adds nothing rather than
// reading a first point that does not exist.
void CShape2D::Close()
{
    assert(m_Points.m_Count > 0);
    if (m_Points.m_Count == 0)
        return;
    const CFPoint first = m_Points.m_Data[0];   // copied: adding may move the storage
    LineTo(first.x, first.y);
}

void CShape2D::Clear()
{
    m_Points.SetCount(0);
    m_Commands.SetCount(0);
}

void CShape2D::CopyFrom(const CShape2D& other)
{
    if (&other == this)
        return;
    Clear();
    m_Points.SetCapacity(other.m_Points.m_Count);
    m_Commands.SetCapacity(other.m_Commands.m_Count);
    for (uint32_t i = 0; i < other.m_Points.m_Count; ++i)
        m_Points.Add(other.m_Points.m_Data[i]);
    for (uint32_t i = 0; i < other.m_Commands.m_Count; ++i)
        m_Commands.Add(other.m_Commands.m_Data[i]);
    m_Mode = other.m_Mode;
}

} // namespace Quillmark
