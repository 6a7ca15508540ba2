// The colour histogram and the box-cutting quantiser behind the best-palette filter.
#include "ColorQuantizer.h"

#include "Frame.h"
#include "Palette.h"

#include <new>
#include <string.h>

namespace {

const int kAxes = 3;
const int32_t kGridSize = 64;

// Pixel statistics of a part of the grid, in cell units. 64-bit, so that pictures of millions
// of pixels neither wrap the sums nor the errors.
struct CMoments
{
    uint64_t    m_Count = 0;                // pixels
    uint64_t    m_SumSquares = 0;           // sum of i0^2 + i1^2 + i2^2 over the pixels
    uint64_t    m_Sums[kAxes] = {};         // sum of the cell coordinate per axis

    void        Subtract(const CMoments& part)
    {
        m_Count -= part.m_Count;
        m_SumSquares -= part.m_SumSquares;
        for (int axis = 0; axis < kAxes; ++axis)
            m_Sums[axis] -= part.m_Sums[axis];
    }
};

// Sum of squared distances of the pixels from their mean, worked out in double precision and
// truncated.
uint64_t ComputeError(const CMoments& m)
{
    if (m.m_Count == 0)
        return 0;
    const double s0 = double(m.m_Sums[0]);
    const double s1 = double(m.m_Sums[1]);
    const double s2 = double(m.m_Sums[2]);
    const double error = double(m.m_SumSquares) - (s0 * s0 + s1 * s1 + s2 * s2) / double(m.m_Count);
    // A box of one cell comes out as exactly 0; rounding never takes a real box below it, but a
    // negative double must not reach the conversion.
    return error > 0.0 ? uint64_t(error) : 0;
}

// A box of cells, bounds inclusive and tight: the first and last layer on each axis hold pixels.
struct CBox
{
    uint64_t    m_Error;
    CMoments    m_Moments;
    int32_t     m_Low[kAxes];
    int32_t     m_High[kAxes];

    bool        IsSplittable() const
    {
        return m_Low[0] != m_High[0] || m_Low[1] != m_High[1] || m_Low[2] != m_High[2];
    }
};

// The working state of one quantisation: the histogram, the boxes in creation order and a
// max-heap of the splittable ones by error, used from position 1.
class CQuantizer
{
public:
    CQuantizer(const uint32_t* histogram, CBox* boxes, uint32_t* heap)
        : m_pHistogram(histogram), m_pBoxes(boxes), m_BoxCount(0), m_pHeap(heap), m_HeapCount(0) {}

    bool        Start();                            // false when the histogram holds no pixel
    void        SplitRoot();
    bool        CanSplit() const                    { return m_HeapCount != 0; }
    uint32_t    GetBoxCount() const                 { return m_BoxCount; }
    void        WriteEntries(uint8_t* output) const;

private:
    uint32_t    Cell(int32_t i0, int32_t i1, int32_t i2) const
    {
        return m_pHistogram[i0 * 4096 + i1 * 64 + i2];
    }
    void        AddRegion(CMoments& moments, const int32_t* low, const int32_t* high) const;
    bool        HasPixels(const int32_t* low, const int32_t* high) const;
    bool        Shrink(CBox& box) const;
    void        ComputeMoments(CBox& box) const;
    uint64_t    HeapError(uint32_t position) const  { return m_pBoxes[m_pHeap[position]].m_Error; }
    void        SiftDownRoot();
    void        Insert(uint32_t box);

    const uint32_t* m_pHistogram;
    CBox*       m_pBoxes;                           // capacity: the colours asked for
    uint32_t    m_BoxCount;                         // boxes in use
    uint32_t*   m_pHeap;                            // box indices; capacity colours + 1
    uint32_t    m_HeapCount;                        // heap positions 1..m_HeapCount are in use
};

void CQuantizer::AddRegion(CMoments& moments, const int32_t* low, const int32_t* high) const
{
    for (int32_t i0 = low[0]; i0 <= high[0]; ++i0)
        for (int32_t i1 = low[1]; i1 <= high[1]; ++i1)
            for (int32_t i2 = low[2]; i2 <= high[2]; ++i2) {
                const uint64_t h = Cell(i0, i1, i2);
                if (!h)
                    continue;
                moments.m_Count += h;
                moments.m_SumSquares += uint64_t(i0 * i0 + i1 * i1 + i2 * i2) * h;
                moments.m_Sums[0] += uint64_t(i0) * h;
                moments.m_Sums[1] += uint64_t(i1) * h;
                moments.m_Sums[2] += uint64_t(i2) * h;
            }
}

bool CQuantizer::HasPixels(const int32_t* low, const int32_t* high) const
{
    for (int32_t i0 = low[0]; i0 <= high[0]; ++i0)
        for (int32_t i1 = low[1]; i1 <= high[1]; ++i1)
            for (int32_t i2 = low[2]; i2 <= high[2]; ++i2)
                if (Cell(i0, i1, i2))
                    return true;
    return false;
}

// Moves each bound inwards to the first layer that holds a pixel; false for a box without any.
bool CQuantizer::Shrink(CBox& box) const
{
    if (!HasPixels(box.m_Low, box.m_High))
        return false;
    for (int axis = 0; axis < kAxes; ++axis) {
        int32_t low[kAxes], high[kAxes];
        memcpy(low, box.m_Low, sizeof low);
        memcpy(high, box.m_High, sizeof high);
        for (;;) {
            high[axis] = low[axis];
            if (HasPixels(low, high))
                break;
            ++low[axis];
        }
        box.m_Low[axis] = low[axis];
        memcpy(low, box.m_Low, sizeof low);
        for (;;) {
            low[axis] = high[axis] = box.m_High[axis];
            if (HasPixels(low, high))
                break;
            --box.m_High[axis];
        }
    }
    return true;
}

void CQuantizer::ComputeMoments(CBox& box) const
{
    box.m_Moments = CMoments();
    AddRegion(box.m_Moments, box.m_Low, box.m_High);
    box.m_Error = ComputeError(box.m_Moments);
}

bool CQuantizer::Start()
{
    CBox& first = m_pBoxes[0];
    for (int axis = 0; axis < kAxes; ++axis) {
        first.m_Low[axis] = 0;
        first.m_High[axis] = kGridSize - 1;
    }
    if (!Shrink(first))
        return false;
    ComputeMoments(first);
    m_BoxCount = 1;
    if (first.IsSplittable())
        Insert(0);
    return true;
}

// The larger child climbs (the right one only when strictly larger) while it is larger.
void CQuantizer::SiftDownRoot()
{
    uint32_t at = 1;
    for (;;) {
        uint32_t child = at * 2;
        if (child > m_HeapCount)
            return;
        if (child + 1 <= m_HeapCount && HeapError(child + 1) > HeapError(child))
            ++child;
        if (HeapError(child) <= HeapError(at))
            return;
        const uint32_t box = m_pHeap[at];
        m_pHeap[at] = m_pHeap[child];
        m_pHeap[child] = box;
        at = child;
    }
}

void CQuantizer::Insert(uint32_t box)
{
    uint32_t at = ++m_HeapCount;
    m_pHeap[at] = box;
    while (at > 1 && HeapError(at / 2) < HeapError(at)) {
        m_pHeap[at] = m_pHeap[at / 2];
        m_pHeap[at / 2] = box;
        at /= 2;
    }
}

// Cuts the box of the largest error where the two parts' errors add up to the least; the
// lowest cut wins on each axis, and among axes a later one only when strictly cheaper.
void CQuantizer::SplitRoot()
{
    const uint32_t rootIndex = m_pHeap[1];
    const uint32_t upperIndex = m_BoxCount++;
    const CBox box = m_pBoxes[rootIndex];

    int bestAxis = -1;
    int32_t bestCut = 0;
    uint64_t bestCost = 0;
    for (int axis = 0; axis < kAxes; ++axis) {
        CMoments lower;
        int32_t low[kAxes], high[kAxes];
        memcpy(low, box.m_Low, sizeof low);
        memcpy(high, box.m_High, sizeof high);
        for (int32_t cut = box.m_Low[axis]; cut < box.m_High[axis]; ++cut) {
            low[axis] = high[axis] = cut;
            AddRegion(lower, low, high);
            CMoments upper = box.m_Moments;
            upper.Subtract(lower);
            const uint64_t cost = ComputeError(lower) + ComputeError(upper);
            if (bestAxis < 0 || cost < bestCost) {
                bestAxis = axis;
                bestCut = cut;
                bestCost = cost;
            }
        }
    }

    CBox& lowerBox = m_pBoxes[rootIndex];
    CBox& upperBox = m_pBoxes[upperIndex];
    lowerBox = box;
    upperBox = box;
    lowerBox.m_High[bestAxis] = bestCut;
    upperBox.m_Low[bestAxis] = bestCut + 1;
    Shrink(lowerBox);
    Shrink(upperBox);
    ComputeMoments(lowerBox);
    upperBox.m_Moments = box.m_Moments;
    upperBox.m_Moments.Subtract(lowerBox.m_Moments);
    upperBox.m_Error = ComputeError(upperBox.m_Moments);

    const bool lowerSplittable = lowerBox.IsSplittable();
    const bool upperSplittable = upperBox.IsSplittable();
    if (lowerSplittable && upperSplittable) {
        SiftDownRoot();
        Insert(upperIndex);
    } else if (lowerSplittable) {
        SiftDownRoot();
    } else if (upperSplittable) {
        m_pHeap[1] = upperIndex;
        SiftDownRoot();
    } else {
        m_pHeap[1] = m_pHeap[m_HeapCount--];
        if (m_HeapCount)
            SiftDownRoot();
    }
}

// Each box's mean cell scaled back to 0..252 and rounded.
void CQuantizer::WriteEntries(uint8_t* output) const
{
    for (uint32_t i = 0; i < m_BoxCount; ++i) {
        const CMoments& m = m_pBoxes[i].m_Moments;
        for (int axis = 0; axis < kAxes; ++axis)
            *output++ = uint8_t((m.m_Sums[axis] * 4 + m.m_Count / 2) / m.m_Count);
    }
}

} // namespace

void ClearColorHistogram(uint32_t* histogram)
{
    memset(histogram, 0, COLOR_HISTOGRAM_CELLS * sizeof(uint32_t));
}

void AddFrameToColorHistogram(uint32_t* histogram, CFrame* frame)
{
    if (frame->GetBitsPerPixel() != 24 || (frame->GetFormat() & FRAME_LAYOUT_MASK) != FRAME_LAYOUT_PLAIN)
        return;
    const uint8_t* pixels = frame->GetPixels();
    const uint32_t* rowOffsets = frame->GetPlane0RowOffsets();
    if (!pixels || !rowOffsets)
        return;
    const uint32_t width = uint32_t(frame->GetWidth());
    const uint32_t height = uint32_t(frame->GetHeight());
    for (uint32_t row = 0; row < height; ++row) {
        const uint8_t* p = pixels + size_t(rowOffsets[row]) * 3;
        for (uint32_t column = 0; column < width; ++column, p += 3)
            ++histogram[ColorHistogramCell(p[0], p[1], p[2])];
    }
}

int QuantizeHistogram(const uint32_t* histogram, uint32_t colors, uint8_t* output, uint32_t& produced)
{
    produced = 0;
    // There can be no more boxes than cells.
    if (colors > COLOR_HISTOGRAM_CELLS)
        colors = COLOR_HISTOGRAM_CELLS;
    if (colors == 0)
        return 0;
    CBox* boxes = new (std::nothrow) CBox[colors];
    uint32_t* heap = new (std::nothrow) uint32_t[colors + 1];
    if (!boxes || !heap) {
        delete[] boxes;
        delete[] heap;
        return 1;
    }
    CQuantizer quantizer(histogram, boxes, heap);
    if (quantizer.Start()) {
        while (quantizer.GetBoxCount() < colors && quantizer.CanSplit())
            quantizer.SplitRoot();
        quantizer.WriteEntries(output);
        produced = quantizer.GetBoxCount();
    }
    delete[] boxes;
    delete[] heap;
    return 0;
}

void CreateBestPalette(CColorTable& table, const uint32_t* histogram, uint32_t firstIndex, uint32_t colors)
{
    table.Allocate(COLOR_TABLE_PALETTE);
    memset(table.GetData(), 0, table.GetSize());
    table.SetEntry(255, 255, 255, 255);
    if (firstIndex >= 256)
        return;
    // Entries past the end of the palette cannot be had.
    if (colors > 256 - firstIndex)
        colors = 256 - firstIndex;
    uint8_t entries[256 * 3];
    uint32_t produced = 0;
    if (QuantizeHistogram(histogram, colors, entries, produced) == 0)
        memcpy(table.GetData() + firstIndex * 3, entries, size_t(produced) * 3);
}
