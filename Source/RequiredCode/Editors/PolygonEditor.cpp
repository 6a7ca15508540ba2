/*
 * Lets the user draw and reshape a polygon with the mouse, keys, a context menu and the clipboard.
 * SetHolder fills a working copy from the holder; the input handlers change that copy or the list
 * of selected point indices, and StoreBack passes the copy on to the holder after a change. Two
 * flags steer the input: while creating, clicks append points and keys and clipboard calls are
 * refused; while dragging, mouse moves shift the selected points. The selection holds plain
 * indices that can outlive their points, so code reading points through it first checks them
 * against the point count.
 */
#include "PolygonEditor.h"

#include "ArrayProperty.h"
#include "JMenu.h"
#include "JMenuItem.h"
#include "KeyboardState.h"
#include "ObjectClipboard.h"
#include "OffsetClippedProxyFrame.h"
#include "PropertyTypes.h"
#include "SequenceList.h"

#include <math.h>

namespace {

// Typed key codes the editor answers besides its letters and digits.
const int kKeyUp = 6;
const int kKeyTab = 9;
const int kKeyDown = 10;
const int kKeyLeft = 11;
const int kKeyRight = 12;
const int kKeyDelete = 17;
const int kKeyMenu = 18;
const int kKeyEscape = 27;

const int kCursorDefault = 0;
const int kCursorOverPoint = 6;

// Squared because FindNearestPoint reports a squared distance; FindNearestEdge reports a plain one
// and is compared with kPickRadius itself.
const float kPickRadiusSquared = CPolygonEditor::kPickRadius * CPolygonEditor::kPickRadius;
// An edge takes a new point only while the polygon has room for it.
const uint32_t kMaxPointsForInsert = CPolygon2D::kMaxPoints - 1;

// The modifier helpers ask the keyboard state when they are called instead of taking modifiers
// from the event, and the left or the right key will do.
bool IsShiftDown()
{
    CKeyboardState* keyboard = GetKeyboardState();
    return keyboard->IsModifierDown(kScanLeftShift) || keyboard->IsModifierDown(kScanRightShift);
}

bool IsControlDown()
{
    CKeyboardState* keyboard = GetKeyboardState();
    return keyboard->IsModifierDown(kScanLeftControl) || keyboard->IsModifierDown(kScanRightControl);
}

// Alt turns Rotate the other way, and keeps "V" from flipping so that it can act as Paste.
bool IsAltDown()
{
    CKeyboardState* keyboard = GetKeyboardState();
    return keyboard->IsModifierDown(kScanLeftAlt) || keyboard->IsModifierDown(kScanRightAlt);
}

const double kFullTurn = 6.283185307179586476925287;     // radians

// One n-th of a full turn as the single-precision angle the rotations use.
float TurnFraction(int n)
{
    return float(kFullTurn / double(n));
}

CSequence* NamedCursor(const char* name)
{
    return GetSequenceList()->GetItemByName(name);       // a missing cursor is fatal
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CPolygonPoints
// ---------------------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CPolygonPoints, 1.0f)
{
    // Xs and Ys run in parallel: entry i of both makes up one point. What the numbers mean depends
    // on IsWhole.
    CLASS_ARRAY_PROPERTY("Xs", m_Xs, PROPERTY_SHOWN, nullptr,
                         ELEMENT_PROPERTY(CFloatProperty, float, "X", PROPERTY_SHOWN, 0.0f, CFloatProperty::Setter(),
                                          0.0f, 0.0f, 0.0f));
    CLASS_ARRAY_PROPERTY("Ys", m_Ys, PROPERTY_SHOWN, nullptr,
                         ELEMENT_PROPERTY(CFloatProperty, float, "Y", PROPERTY_SHOWN, 0.0f, CFloatProperty::Setter(),
                                          0.0f, 0.0f, 0.0f));
    // Set: the coordinates are a whole polygon's own positions. Clear: they are offsets from the
    // centre of the points that were selected when copying.
    CLASS_PROPERTY(CBoolProperty, "IsWhole", nullptr, m_IsWhole, PROPERTY_SHOWN, 0u, nullptr);
}

CPolygonPoints::CPolygonPoints()
    : m_IsWhole(0)
{
    ResetToDefaults();
}

CPolygonPoints::~CPolygonPoints()
{
    DestructOwnProperties();
}

// Paste indexes both arrays with this one count. For example, 4 xs with 3 ys give 0, and then
// nothing is pasted.
uint32_t CPolygonPoints::GetPointCount() const
{
    // The object editor edits the two arrays apart: a set whose lengths differ has no points.
    return m_Xs.GetCount() == m_Ys.GetCount() ? m_Xs.GetCount() : 0;
}

// ---------------------------------------------------------------------------------------------
// CPolygonEditor: state, picking and storing
// ---------------------------------------------------------------------------------------------

CPolygonEditor::CPolygonEditor()
    : m_pHolder(nullptr), m_VerticalScale(1.0f), m_MergePending(false), m_Creating(false), m_Dragging(false)
{
}

CPolygonEditor::~CPolygonEditor()
{
}

// Switches to another holder, or to none with null. The holder is kept as a bare pointer that
// StoreBack uses later, so it must stay alive until SetHolder is called again. A null holder, or
// one without a polygon, leaves the working copy empty.
void CPolygonEditor::SetHolder(CPolygonHolder* holder)
{
    m_pHolder = holder;
    CPolygon2D* polygon = holder ? holder->GetPolygon() : nullptr;
    if (polygon)
        m_Polygon.CopyFrom(*polygon);
    else
        m_Polygon.Free();
    // Selection, drag and pending merge refer to point indices of the previous polygon, so they
    // cannot carry over to the new one.
    m_Creating = false;
    m_Selection.RemoveAll();
    m_Dragging = false;
    m_MergePending = false;
}

// Must follow every change of m_Polygon, or the holder keeps the earlier shape. Without a holder
// the change stays in the working copy.
void CPolygonEditor::StoreBack()
{
    if (m_pHolder)
        m_pHolder->StorePolygon(m_Polygon);
}

// Takes the absolute mouse position the handlers receive. ScreenToPolygon expects a position
// relative to this window, so the window's corner is subtracted first; GetCursor and Draw already
// work with relative positions and call ScreenToPolygon directly.
CFPoint CPolygonEditor::MapToPolygon(const CPoint& screenPoint)
{
    CPoint local;
    local.x = screenPoint.x - m_AbsoluteRect.left;
    local.y = screenPoint.y - m_AbsoluteRect.top;
    CFPoint position;
    ScreenToPolygon(position, local);
    return position;
}

// From three points on, the last one is left out; in a closed polygon that is the copy of the
// first. So 5 stored points give 4, while 2 give 2.
uint32_t CPolygonEditor::GetEditableCount() const
{
    const uint32_t count = m_Polygon.GetPointCount();
    return count > 2 ? count - 1 : count;
}

// Returns the index of the nearest point within the pick radius, or -1. The last argument of
// FindNearestPoint names a point to ignore; -1 ignores none, while HandleMouseMove passes the
// dragged point there.
int32_t CPolygonEditor::FindPointUnder(const CFPoint& position) const
{
    if (!m_pHolder)
        return -1;
    float squared = 0.0f;
    const int32_t index = m_Polygon.FindNearestPoint(position, &squared, -1);
    return index >= 0 && squared <= kPickRadiusSquared ? index : -1;
}

int32_t CPolygonEditor::FindEdgeUnder(const CFPoint& position) const
{
    if (!m_pHolder)
        return -1;
    float distance = 0.0f;
    const int32_t edge = m_Polygon.FindNearestEdge(position, &distance, -1, nullptr, kPickRadius);
    return edge >= 0 && distance <= kPickRadius ? edge : -1;
}

// The middle of the bounding box, not the average of the points: xs of 10, 11 and 40 give 25. The
// result is rounded to whole units, so 10 and 15 give 13. With no valid selected point the default
// CFPoint is returned.
CFPoint CPolygonEditor::GetSelectionCentre() const
{
    CFPoint centre;
    bool any = false;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    for (uint32_t i = 0; i < m_Selection.GetCount(); ++i) {
        if (m_Selection[i] >= m_Polygon.GetPointCount())
            continue;
        const CFPoint& p = m_Polygon.GetPoint(m_Selection[i]);
        // The first valid point starts the box; starting from the zeros above would wrongly pull
        // the box towards the origin.
        if (!any) {
            left = right = p.x;
            top = bottom = p.y;
            any = true;
            continue;
        }
        left = fminf(left, p.x);
        right = fmaxf(right, p.x);
        top = fminf(top, p.y);
        bottom = fmaxf(bottom, p.y);
    }
    if (any) {
        centre.x = roundf((left + right) / 2.0f);
        centre.y = roundf((top + bottom) / 2.0f);
    }
    return centre;
}

bool CPolygonEditor::IsSelected(uint32_t index) const
{
    return m_Selection.Find(index, 0) >= 0;
}

void CPolygonEditor::SelectOnly(uint32_t index)
{
    m_Selection.RemoveAll();
    m_Selection.Add(index);
}

void CPolygonEditor::SelectAll()
{
    m_Selection.RemoveAll();
    const uint32_t editable = GetEditableCount();
    for (uint32_t i = 0; i < editable; ++i)
        m_Selection.Add(i);
}

// Lets a change work on the whole polygon when nothing is selected. True means the selection was
// made here, and the caller has to clear it again when done, so that the user's empty selection
// comes back.
bool CPolygonEditor::SelectAllWhenNone()
{
    if (m_Selection.GetCount())
        return false;
    SelectAll();
    return true;
}

// Steps from the first entry of the selection, which is the earliest picked and not necessarily
// the lowest index, and wraps round: with 4 editable points, 3 leads to 0. An empty selection
// counts as point 0, so the step leads to 1.
void CPolygonEditor::SelectNext()
{
    const uint32_t editable = GetEditableCount();
    if (editable < 2)
        return;
    uint32_t next = (m_Selection.GetCount() ? m_Selection[0] : 0) + 1;
    if (next >= editable)
        next = 0;
    SelectOnly(next);
}

void CPolygonEditor::SelectPrevious()
{
    const uint32_t editable = GetEditableCount();
    if (editable < 2)
        return;
    const uint32_t first = m_Selection.GetCount() ? m_Selection[0] : 0;
    // Point 0 and an index beyond the editable points both lead to the last editable one: with 4
    // editable points, 0 and 6 give 3, while 2 gives 1.
    SelectOnly(first == 0 || first > editable ? editable - 1 : first - 1);
}

// ---------------------------------------------------------------------------------------------
// Changes
// ---------------------------------------------------------------------------------------------

// Moves the selected points; with none selected, every point (closedAware: all but a closed
// polygon's closing copy, which follows the first point; otherwise the editable points).
void CPolygonEditor::MoveSelection(float dx, float dy, bool closedAware)
{
    const uint32_t count = m_Polygon.GetPointCount();
    if (m_Selection.GetCount()) {
        for (uint32_t i = 0; i < m_Selection.GetCount(); ++i)
            if (m_Selection[i] < count)
                m_Polygon.MovePoint(m_Selection[i], dx, dy);
        return;
    }
    const uint32_t all = closedAware ? (m_Polygon.IsClosed() ? count - 1 : count) : GetEditableCount();
    for (uint32_t i = 0; i < all; ++i)
        m_Polygon.MovePoint(i, dx, dy);
}

void CPolygonEditor::Nudge(float dx, float dy)
{
    MoveSelection(dx, dy, false);
    StoreBack();
}

// Clears the selection along with the points, since its indices would refer to nothing.
void CPolygonEditor::EmptyPolygon()
{
    m_Polygon.Free();
    m_Selection.RemoveAll();
    StoreBack();
}

// Turns the selected points, or all editable ones when none is selected, about the selection
// centre. The Alt test sits here, so it reverses the digit keys, "R" and the menu's rotations
// alike.
void CPolygonEditor::Rotate(float angle)
{
    if (IsAltDown())
        angle = -angle;
    const bool temporary = SelectAllWhenNone();
    const CFPoint centre = GetSelectionCentre();
    const float cosine = cosf(angle);
    const float sine = sinf(angle);
    for (uint32_t i = 0; i < m_Selection.GetCount(); ++i) {
        const uint32_t index = m_Selection[i];
        if (index >= m_Polygon.GetPointCount())
            continue;
        const CFPoint& p = m_Polygon.GetPoint(index);
        const float vx = p.x - centre.x;
        // The y offset is divided by the vertical scale before turning and multiplied by it
        // afterwards, so the turn happens in unsquashed space. With a scale of 0.5, a point 10 to
        // the right of the centre ends up 5 below or above it after a quarter turn, not 10.
        const float vy = (p.y - centre.y) / m_VerticalScale;
        const float rx = vx * cosine - vy * sine;
        const float ry = vx * sine + vy * cosine;
        m_Polygon.SetPoint(index, rx + centre.x, ry * m_VerticalScale + centre.y);
    }
    if (temporary)
        m_Selection.RemoveAll();
    StoreBack();
}

void CPolygonEditor::RotateSixth()
{
    Rotate(TurnFraction(6));
}

void CPolygonEditor::RotateEighth()
{
    Rotate(TurnFraction(8));
}

void CPolygonEditor::RotateTwelfth()
{
    Rotate(TurnFraction(12));
}

// Mirrors x about the selection centre: with the centre at 20, an x of 14 becomes 26. As the
// centre is a whole number, whole coordinates stay whole.
void CPolygonEditor::FlipHorizontally()
{
    const bool temporary = SelectAllWhenNone();
    const CFPoint centre = GetSelectionCentre();
    for (uint32_t i = 0; i < m_Selection.GetCount(); ++i) {
        const uint32_t index = m_Selection[i];
        if (index < m_Polygon.GetPointCount()) {
            const CFPoint p = m_Polygon.GetPoint(index);
            m_Polygon.SetPoint(index, 2.0f * centre.x - p.x, p.y);
        }
    }
    if (temporary)
        m_Selection.RemoveAll();
    StoreBack();
}

void CPolygonEditor::FlipVertically()
{
    const bool temporary = SelectAllWhenNone();
    const CFPoint centre = GetSelectionCentre();
    for (uint32_t i = 0; i < m_Selection.GetCount(); ++i) {
        const uint32_t index = m_Selection[i];
        if (index < m_Polygon.GetPointCount()) {
            const CFPoint p = m_Polygon.GetPoint(index);
            m_Polygon.SetPoint(index, p.x, 2.0f * centre.y - p.y);
        }
    }
    if (temporary)
        m_Selection.RemoveAll();
    StoreBack();
}

// Reverses the order of the selected points (and so the edge normals) by swapping coordinates.
void CPolygonEditor::FlipOrder()
{
    const bool temporary = SelectAllWhenNone();
    const uint32_t count = m_Polygon.GetPointCount();
    const uint32_t k = m_Selection.GetCount();
    // Pairs the first selected point with the last, the second with the last but one, and so on,
    // in selection order. With points 1, 3 and 5 selected, 1 and 5 trade places and the middle one
    // stays.
    for (uint32_t i = 0; i < k / 2; ++i) {
        const uint32_t a = m_Selection[i];
        const uint32_t b = m_Selection[k - 1 - i];
        if (a >= count || b >= count)
            continue;
        // Both points are copied before either is written; with references, the second write would
        // read back the value just stored by the first.
        const CFPoint pa = m_Polygon.GetPoint(a);
        const CFPoint pb = m_Polygon.GetPoint(b);
        m_Polygon.SetPoint(a, pb.x, pb.y);
        m_Polygon.SetPoint(b, pa.x, pa.y);
    }
    if (temporary)
        m_Selection.RemoveAll();
    StoreBack();
}

// Lines up points that lie close in x or in y: each selected point in turn pulls the selected
// points within the align distance of it onto their common average, x and y apart.
void CPolygonEditor::SmartAlign()
{
    // One selected point has nothing to line up with, so it is replaced by a selection of all
    // editable points.
    if (m_Selection.GetCount() < 2)
        SelectAll();
    const uint32_t count = m_Polygon.GetPointCount();
    const uint32_t k = m_Selection.GetCount();
    for (uint32_t i = 0; i < k; ++i) {
        if (m_Selection[i] >= count)
            continue;
        // Taken by value: the second inner loop moves this very point, and the distances after it
        // must still be measured from the old position.
        const CFPoint pi = m_Polygon.GetPoint(m_Selection[i]);
        float sumX = pi.x, sumY = pi.y;
        uint32_t nearX = 0, nearY = 0;
        for (uint32_t j = 0; j < k; ++j) {
            if (j == i || m_Selection[j] >= count)
                continue;
            const CFPoint& pj = m_Polygon.GetPoint(m_Selection[j]);
            if (fabsf(pi.x - pj.x) <= kAlignDistance) {
                sumX += pj.x;
                ++nearX;
            }
            if (fabsf(pi.y - pj.y) <= kAlignDistance) {
                sumY += pj.y;
                ++nearY;
            }
        }
        if (!nearX && !nearY)
            continue;
        // The point itself is part of the average, hence the + 1: xs of 10 and 14 within the align
        // distance both become 12. With no neighbour on an axis the point keeps its own value
        // there.
        const float ax = nearX ? sumX / float(nearX + 1) : pi.x;
        const float ay = nearY ? sumY / float(nearY + 1) : pi.y;
        // Point i is not skipped here, so it moves onto the average too. Later rounds of i start
        // from the positions already changed, so the result depends on the selection order.
        for (uint32_t j = 0; j < k; ++j) {
            if (m_Selection[j] >= count)
                continue;
            CFPoint pk = m_Polygon.GetPoint(m_Selection[j]);
            if (fabsf(pi.x - pk.x) <= kAlignDistance)
                pk.x = ax;
            if (fabsf(pi.y - pk.y) <= kAlignDistance)
                pk.y = ay;
            m_Polygon.SetPoint(m_Selection[j], pk.x, pk.y);
        }
    }
    StoreBack();
    m_Selection.RemoveAll();
}

// Shows the menu at the mouse, or does nothing without a level editor window. Each command keeps
// this editor and one of its methods, so the editor must still exist when an item is chosen. The
// menu, items and commands are not deleted here but handed on to the host, the menu and the item.
void CPolygonEditor::OpenContextMenu()
{
    CJWindow* host = m_pLevelEditorWindow;
    if (!host)
        return;
    struct CEntry
    {
        const char*                         m_Text;     // null: a separator
        CPolyEditFunctionCommand::Function  m_Function;
    };
    static const CEntry kEntries[] = {
        { "Select &All Points", &CPolygonEditor::SelectAll },
        { "Select Next Point  &Tab&", &CPolygonEditor::SelectNext },
        { nullptr, nullptr },
        { "&Flip Order/Normal", &CPolygonEditor::FlipOrder },
        { "Flip &Horizontally", &CPolygonEditor::FlipHorizontally },
        { "Flip &Vertically", &CPolygonEditor::FlipVertically },
        { nullptr, nullptr },
        { "Rotate 1/&6th Turn", &CPolygonEditor::RotateSixth },
        { "Rotate 1/&8th Turn", &CPolygonEditor::RotateEighth },
        { "Rotate 1/&12th Turn", &CPolygonEditor::RotateTwelfth },
        { "Smart A&lign", &CPolygonEditor::SmartAlign },
    };
    CJPullDownMenu* menu = new (__FILE__, __LINE__) CJPullDownMenu(host);
    for (const CEntry& entry : kEntries) {
        // Tested before the function is used: separators carry a null method, which must not end
        // up in a command.
        if (!entry.m_Text) {
            menu->AddSeparator();
            continue;
        }
        CCommand* command = new (__FILE__, __LINE__) CPolyEditFunctionCommand(this, entry.m_Function);
        menu->AddItem(new (__FILE__, __LINE__) CJTextMenuItem(menu, entry.m_Text, command, 0));
    }
    host->AddChildInFront(menu, ePlaceAtMouse);
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys
// ---------------------------------------------------------------------------------------------

int CPolygonEditor::HandleMouseDown(int button, const CPoint& point)
{
    if (button == 1) {
        if (!m_Creating) {
            OpenContextMenu();
            return 1;
        }
        // Button 1 ends the drawing. Without Shift the path is closed and stored; with Shift it
        // stays open, and needs no store because each click already stored its point.
        if (!IsShiftDown()) {
            m_Polygon.ClosePath();
            StoreBack();
        }
        m_Creating = false;
        m_Dragging = false;
        return 1;
    }
    if (button != 0)
        return CEditorTool::HandleMouseDown(button, point);

    const CFPoint position = MapToPolygon(point);
    if (m_Creating || m_Polygon.GetPointCount() == 0) {
        // Without a holder there is nothing to draw into.
        if (!m_pHolder)
            return 0;
        // The trail in Draw starts at the last click and ends at that click plus the movement
        // since, so both are set anew with every point.
        m_LastClick = position;
        m_Movement = CFPoint();
        if (!m_Creating) {
            m_Creating = true;
            m_Polygon.Free();
            m_Selection.RemoveAll();
        }
        m_Polygon.InsertPoint(position.x, position.y, -1);
        StoreBack();
        return 1;
    }

    const bool control = IsControlDown();
    const int32_t index = FindPointUnder(position);
    if (index >= 0) {
        const int32_t at = m_Selection.Find(uint32_t(index), 0);
        // Control adds or removes the point. A plain press on a point that is already selected
        // leaves the selection alone, so that a group can be dragged by one of its points.
        if (control) {
            if (at >= 0)
                m_Selection.RemoveAt(uint32_t(at));
            else
                m_Selection.Add(uint32_t(index));
        } else if (at < 0) {
            SelectOnly(uint32_t(index));
        }
        // Dragging also starts after a Control press that took the point out. The points still
        // selected then move, or the whole polygon if none is left, as MoveSelection does with an
        // empty selection.
        m_Dragging = true;
        m_MergePending = false;
        return 1;
    }
    if (control)
        return 1;
    m_Selection.RemoveAll();
    const int32_t edge = FindEdgeUnder(position);
    if (edge < 0 || m_Polygon.GetPointCount() > kMaxPointsForInsert)
        return 0;
    m_Polygon.InsertPoint(position.x, position.y, edge);
    StoreBack();
    // The new point splits the edge and comes right after its start: a press on edge 2 creates
    // point 3. It is selected at once, so the same press can drag it on.
    SelectOnly(uint32_t(edge) + 1);
    m_Dragging = true;
    m_MergePending = false;
    return 1;
}

int CPolygonEditor::HandleMouseMove(const CPoint& point, const CPoint& delta, CSequence*& cursor)
{
    CPoint before;
    before.x = point.x - delta.x;
    before.y = point.y - delta.y;
    const CFPoint position = MapToPolygon(point);
    const CFPoint previous = MapToPolygon(before);
    const float dx = position.x - previous.x;
    const float dy = position.y - previous.y;
    // Summed even when nothing is dragged, because the trail shown while creating depends on it.
    m_Movement.x += dx;
    m_Movement.y += dy;
    if (!m_Dragging)
        return CEditorTool::HandleMouseMove(point, delta, cursor);
    // The screen window passes the mouse on every frame; only a real move drags (a click on a
    // point near another must not merge it away).
    if (!delta.x && !delta.y)
        return 1;

    MoveSelection(dx, dy, true);
    // Stored on every move, so the holder follows the drag and HandleMouseUp only has to store
    // when it merges.
    StoreBack();
    // A merge needs the one selected point under the mouse: after Control took the pressed point
    // out of the selection, the point left selected lies elsewhere and must not be merged away
    // because the mouse rests on the point just taken out.
    m_MergePending = false;
    if (m_Selection.GetCount() == 1 && m_Selection[0] < m_Polygon.GetPointCount()) {
        const CFPoint& dragged = m_Polygon.GetPoint(m_Selection[0]);
        const float dx = dragged.x - position.x, dy = dragged.y - position.y;
        float squared = 0.0f;
        // The dragged point is passed as the one to ignore, otherwise it would be found as its own
        // nearest neighbour.
        const int32_t other = m_Polygon.FindNearestPoint(position, &squared, int32_t(m_Selection[0]));
        m_MergePending = dx * dx + dy * dy <= kPickRadiusSquared && other >= 0 && squared <= kPickRadiusSquared;
    }
    CPoint local;
    local.x = point.x - m_AbsoluteRect.left;
    local.y = point.y - m_AbsoluteRect.top;
    cursor = GetCursor(local);
    return 1;
}

int CPolygonEditor::HandleMouseUp(int button, const CPoint& point)
{
    if (button != 0 || !m_Dragging)
        return CEditorTool::HandleMouseUp(button, point);
    // Dropping a point onto another removes the dragged one and keeps the other. The selection is
    // cleared because the removed index now belongs to another point or to none.
    if (m_MergePending && m_Selection.GetCount() == 1 && m_Selection[0] < m_Polygon.GetPointCount()) {
        m_Polygon.RemovePoint(m_Selection[0]);
        m_Selection.RemoveAll();
        StoreBack();
    }
    m_MergePending = false;
    m_Dragging = false;
    return 1;
}

int CPolygonEditor::HandleKeyDown(int key)
{
    // No key is taken while drawing, Escape included; the drawing ends with button 1 or with a new
    // holder.
    if (m_Creating)
        return 0;
    // n-th of a turn for the digit keys "0" to "9".
    static const int kTurns[10] = { 10, 11, 12, 3, 4, 5, 6, 7, 8, 9 };
    if (key >= '0' && key <= '9') {
        // "4" turns by a quarter and "9" by a ninth, while "0", "1" and "2" stand for a tenth, an
        // eleventh and a twelfth.
        Rotate(TurnFraction(kTurns[key - '0']));
        return 1;
    }
    switch (key) {
    case kKeyUp:    Nudge(0.0f, -1.0f); return 1;
    case kKeyDown:  Nudge(0.0f, 1.0f); return 1;
    case kKeyLeft:  Nudge(-1.0f, 0.0f); return 1;
    case kKeyRight: Nudge(1.0f, 0.0f); return 1;
    case kKeyTab:
        if (IsShiftDown())
            SelectPrevious();
        else
            SelectNext();
        return 1;
    case kKeyDelete:
        EmptyPolygon();
        return 1;
    case kKeyMenu:
        OpenContextMenu();
        return 1;
    case kKeyEscape:
        // Escape ends a drag but does not undo it: the moves made so far are already stored.
        // Outside a drag the key is left to others.
        if (!m_Dragging)
            return 0;
        if (m_pLevelEditorWindow)
            m_pLevelEditorWindow->ReleaseMouseCapture();
        m_Dragging = false;
        m_MergePending = false;
        return 1;
    case 'R': case 'r': RotateEighth(); return 1;
    case 'A': case 'a': SelectAll(); return 1;
    case 'F': case 'f': FlipOrder(); return 1;
    case 'H': case 'h': FlipHorizontally(); return 1;
    case 'V': case 'v':
        // With the command key it is Paste, which the screen window runs when no window takes it.
        if (IsAltDown())
            return 0;
        FlipVertically();
        return 1;
    case 'L': case 'l': SmartAlign(); return 1;
    default:
        return CEditorTool::HandleKeyDown(key);
    }
}

// ---------------------------------------------------------------------------------------------
// Clipboard
// ---------------------------------------------------------------------------------------------

int CPolygonEditor::Copy(bool perform)
{
    if (m_Creating || m_Polygon.GetPointCount() == 0)
        return 0;
    if (!perform)
        return 1;
    CPolygonPoints points;
    if (!m_Selection.GetCount()) {
        // Without a selection every stored point goes in at its own position, a closing copy
        // included, so that pasting restores the polygon as it was.
        points.m_IsWhole = 1;
        for (uint32_t i = 0; i < m_Polygon.GetPointCount(); ++i) {
            points.m_Xs.Add(m_Polygon.GetPoint(i).x);
            points.m_Ys.Add(m_Polygon.GetPoint(i).y);
        }
    } else {
        const CFPoint centre = GetSelectionCentre();
        for (uint32_t i = 0; i < m_Selection.GetCount(); ++i) {
            if (m_Selection[i] >= m_Polygon.GetPointCount())
                continue;
            const CFPoint& p = m_Polygon.GetPoint(m_Selection[i]);
            // For selected points (10, 10) and (20, 30) the centre is (15, 20), and the offsets
            // stored are (-5, -10) and (5, 10).
            points.m_Xs.Add(p.x - centre.x);
            points.m_Ys.Add(p.y - centre.y);
        }
    }
    GetObjectClipboard().Copy(&points);
    return 1;
}

// A whole polygon replaces the present one. Offsets are only applied when as many points are
// selected as were copied, in selection order and around the present selection's centre. Otherwise
// nothing changes, though the result is still 1.
int CPolygonEditor::Paste(bool perform)
{
    if (m_Creating)
        return 0;
    CObjectClipboard& clipboard = GetObjectClipboard();
    if (!clipboard.CanPaste(CPolygonPoints::SGetClassInfo()))
        return 0;
    if (!perform)
        return 1;
    CObject* pasted = clipboard.Paste();
    // Null when the pasted object is of another class, which leaves the polygon alone. The object
    // belongs to this method and is deleted below in either case.
    CPolygonPoints* points = dynamic_cast<CPolygonPoints*>(pasted);
    if (points) {
        const uint32_t count = points->GetPointCount();
        if (points->m_IsWhole && count) {
            m_Polygon.Free();
            m_Selection.RemoveAll();
            for (uint32_t i = 0; i < count; ++i)
                m_Polygon.InsertPoint(points->m_Xs[i], points->m_Ys[i], -1);
            StoreBack();
        } else if (!points->m_IsWhole && count && count == m_Selection.GetCount()) {
            const CFPoint centre = GetSelectionCentre();
            for (uint32_t i = 0; i < count; ++i)
                if (m_Selection[i] < m_Polygon.GetPointCount())
                    m_Polygon.SetPoint(m_Selection[i], points->m_Xs[i] + centre.x, points->m_Ys[i] + centre.y);
            StoreBack();
        }
    }
    delete pasted;
    return 1;
}

// Empties the whole polygon, whatever is selected.
int CPolygonEditor::Delete(bool perform)
{
    if (m_Creating || m_Polygon.GetPointCount() == 0)
        return 0;
    if (perform)
        EmptyPolygon();
    return 1;
}

int CPolygonEditor::Cut(bool perform)
{
    if (!Copy(false))
        return 0;
    if (perform) {
        // The copy has to come first, since Delete empties the polygon that Copy reads.
        Copy(true);
        Delete(true);
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Drawing and cursors
// ---------------------------------------------------------------------------------------------

void CPolygonEditor::Draw(COffsetClippedProxyFrame* frame)
{
    // The polygon position of the window's corner; subtracting it turns polygon positions into
    // window positions. With the corner at (100, 50), a point at (110, 60) is drawn at (10, 10).
    CFPoint origin;
    ScreenToPolygon(origin, CPoint());
    const float ox = -origin.x;
    const float oy = -origin.y;
    if (m_Creating) {
        const CPixelColor trail(200, 200, 200, 255);
        frame->DrawAntiAliasedLine(float(int(m_LastClick.x + ox)), float(int(m_LastClick.y + oy)),
                                   float(int(m_LastClick.x + m_Movement.x + ox)),
                                   float(int(m_LastClick.y + m_Movement.y + oy)), trail, 1.0f);
    }
    const CPixelColor white(255, 255, 255, 255);
    for (uint32_t i = 0; i < m_Polygon.GetPointCount(); ++i) {
        const CFPoint& p = m_Polygon.GetPoint(i);
        const int x = int(p.x + ox);
        const int y = int(p.y + oy);
        // An unselected point is a filled square from x to x + 2; a selected one is an outline
        // reaching 2 further on each side.
        if (IsSelected(i))
            frame->DrawRectOutlineLTRB(x - 2, y - 2, x + 4, y + 4, white);
        else
            frame->FillRectLTRB(x, y, x + 2, y + 2, white);
    }
    CEditorTool::Draw(frame);
}

// Takes a position relative to the window. The tests follow the order in which a press is handled:
// creating and dragging come first, then a point wins over an edge.
CSequence* CPolygonEditor::GetCursor(const CPoint& point)
{
    if (m_Creating)
        return NamedCursor("Add Point");
    if (m_Dragging)
        return m_MergePending ? NamedCursor("Delete") : GetCursorSequence(kCursorOverPoint);
    CFPoint position;
    ScreenToPolygon(position, point);
    if (FindPointUnder(position) >= 0)
        return GetCursorSequence(kCursorOverPoint);
    // Offers a new point only where a press would insert one: Control suppresses insertion in
    // HandleMouseDown, and a full polygon takes no more points.
    if (FindEdgeUnder(position) >= 0 && !IsControlDown() && m_Polygon.GetPointCount() < CPolygon2D::kMaxPoints)
        return NamedCursor("Add Point");
    if (m_Polygon.GetPointCount() == 0)
        return NamedCursor("New Polygon");
    return GetCursorSequence(kCursorDefault);
}
