// The sequence browser item.
#include "SequenceBrowserItem.h"

#include "CheckedCast.h"
#include "DirectoryTree.h"
#include "Frame.h"
#include "PixelColor.h"
#include "Sequence.h"
#include "SequenceList.h"
#include "SequenceOfCoordinates.h"
#include "TrackedAllocator.h"
#include "VirtualArray.h"
#include "VirtualTree.h"

#include <math.h>

namespace {

// Draws one sequence for a browser or editor and keeps a playback position for it, a float whose
// whole part picks the frame. Animate moves that position by time while playing, StepFrame and
// StepBack move it by whole frames, and Draw and HandleClick turn it into an index through
// GetFrameIndex. Clicks write into the sequence's own coordinates object, so the points outlive
// the item and Draw shows them on its next call. A null sequence is allowed, and the methods test
// for it.
const char kSourcePlace[] = "Source/RequiredCode/Sprites/SequenceBrowserItem";

// A white pixel ringed by eight black ones, visible on any picture.
void DrawSpot(CFrameInterface* target, int x, int y)
{
    const CPixelColor black(0, 0, 0, 255);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx || dy)
                target->SetPixel(x + dx, y + dy, black);
        }
    }
    target->SetPixel(x, y, CPixelColor(255, 255, 255, 255));
}

} // namespace

CSequenceBrowserItem::CSequenceBrowserItem(CVirtualTree* tree, uint32_t index)
    : CImageBrowserItemBridge(tree, index), m_pSequence(nullptr)
{
    CVirtualArray* list = tree ? tree->GetVirtualArray() : nullptr;
    // The index is tested before the lookup, so a null tree or an index past the end leaves
    // m_pSequence null.
    if (list && index < list->GetCount())
        m_pSequence = CheckedCastOrNull<CSequence>(list->GetObject(index));
    Reset();
}

CSequenceBrowserItem::CSequenceBrowserItem(CSequence* sequence)
    : CImageBrowserItemBridge(nullptr, 0), m_pSequence(sequence)
{
    Reset();
}

void CSequenceBrowserItem::Reset()
{
    m_Position = 0.0f;
    m_Playing = true;
    m_ShowHotSpot = false;
    m_ShowCoordinates = false;
}

uint32_t CSequenceBrowserItem::GetFrameIndex() const
{
    // Only steps back through a sequence without frames make the position negative.
    return m_Position > 0.0f && m_Position < 4294967296.0f ? uint32_t(m_Position) : 0u;
}

void CSequenceBrowserItem::Draw(CFrameInterface* target, const CPoint& origin)
{
    if (!target)
        return;
    const uint32_t index = GetFrameIndex();
    if (m_pSequence) {
        m_pSequence->OnFrameAccess();
        CFrame* frame = m_pSequence->GetFrame(index);
        CBlitType* blitType = m_pSequence->GetBlitType();
        if (frame && blitType)
            target->BlitAt(frame, origin.x, origin.y, blitType);
    }
    if (m_ShowHotSpot)
        DrawSpot(target, origin.x, origin.y);
    if (m_ShowCoordinates) {
        // The point is looked up with the same index as the frame drawn above. A sequence with
        // fewer points than frames shows no spot for the frames beyond them.
        CSequenceOfCoordinates* coordinates = GetSequenceCoordinates(m_pSequence);
        if (coordinates && index < coordinates->m_Coordinates.GetCount()) {
            const CPoint& point = coordinates->m_Coordinates[index];
            DrawSpot(target, origin.x + point.x, origin.y + point.y);
        }
    }
}

void CSequenceBrowserItem::Animate(float seconds)
{
    if (!m_Playing || !m_pSequence)
        return;
    // With 10 frames at 15 frames per second, position 9.5 and a step of 0.1 seconds give 11.0,
    // which the loop below wraps to 1.0.
    m_Position = m_Position + m_pSequence->GetFramesPerSecond() * seconds;
    const uint32_t count = m_pSequence->GetFrameCount();
    if (count == 0)
        return;
    const float length = float(count);
    while (m_Position >= length) {
        // Near 1e9 neighbouring floats lie 64 apart, so subtracting a length of 10 rounds back to
        // the same value. Without this test the loop would never end.
        const float next = m_Position - length;
        if (next == m_Position) {
            // Too large for a subtraction to change it (or infinite): no frame can be told apart.
            m_Position = isfinite(m_Position) ? fmodf(m_Position, length) : 0.0f;
            break;
        }
        m_Position = next;
    }
    // NaN fails the loop's comparison and would survive every later addition, so playback could
    // not recover without this reset.
    if (isnan(m_Position))
        m_Position = 0.0f;
}

void CSequenceBrowserItem::StepFrame()
{
    const uint32_t count = m_pSequence ? m_pSequence->GetFrameCount() : 0;
    // The fraction is dropped first, so a step from 3.7 lands on 4.0 and not between frames.
    m_Position = truncf(m_Position) + 1.0f;
    if (m_Position >= float(count))
        m_Position = 0.0f;
}

void CSequenceBrowserItem::StepBack()
{
    const uint32_t count = m_pSequence ? m_pSequence->GetFrameCount() : 0;
    // From 3.7 this gives 2.0. From 0.4 it gives -1.0, which wraps to the last frame.
    m_Position = truncf(m_Position) - 1.0f;
    if (m_Position < 0.0f)
        m_Position = float(count) - 1.0f;
}

bool CSequenceBrowserItem::HandleClick(int button, const CPoint& point)
{
    if (!m_ShowCoordinates || m_Playing || button != 0 || !m_pSequence)
        return false;
    CSequenceOfCoordinates* coordinates = GetSequenceCoordinates(m_pSequence);
    if (!coordinates)
        return false;
    const uint32_t count = m_pSequence->GetFrameCount();
    // The array is only extended here; points beyond the frame count are left alone.
    while (coordinates->m_Coordinates.GetCount() < count)
        coordinates->m_Coordinates.Add(CPoint());
    const uint32_t index = GetFrameIndex();
    // SetPosition accepts any value, so the index can lie past the array. Such a click changes no
    // point but still counts as handled.
    if (index < coordinates->m_Coordinates.GetCount())
        coordinates->m_Coordinates[index] = point;
    return true;
}

void CSequenceBrowserItem::GetBounds(CRect& bounds)
{
    if (!m_pSequence)
        return;
    m_pSequence->OnFrameAccess();
    m_pSequence->GetBounds(bounds);
}

CImageBrowserItemBridge* CreateSequenceBrowserItem(CDirectoryTree* tree, uint32_t index)
{
    return new (kSourcePlace, __LINE__) CSequenceBrowserItem(tree, index);
}
