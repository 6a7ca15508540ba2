// A level-editor tool that draws and reshapes a 2-D polygon point by point: it creates, selects,
// drags, nudges, inserts, merges, flips, rotates and aligns points, copies and pastes point sets
// through the object clipboard, and hands every change back to the object holding the polygon.
// A concrete tool supplies the mapping from its window to polygon coordinates and the holder.
#pragma once

#include "Command.h"
#include "EditorTool.h"
#include "List.h"
#include "Object.h"
#include "Point.h"
#include "Polygon2D.h"

#include <stdint.h>

// The object whose polygon a polygon editor edits.
class CPolygonHolder
{
public:
    virtual             ~CPolygonHolder() {}
    virtual CPolygon2D* GetPolygon() = 0;
    // Receives the editor's working polygon after every change; the holder copies what it keeps.
    virtual void        StorePolygon(const CPolygon2D& polygon) = 0;
};

// A set of points on the object clipboard: the whole polygon in absolute coordinates, or the
// selected points relative to the centre of the selection.
class CPolygonPoints : public CObject
{
    DECLARE_CLASS_INFO(CPolygonPoints, CObject)

public:
                        CPolygonPoints();
                        ~CPolygonPoints() override;

    // The number of points, 0 when the two coordinate arrays differ in length (an edited copy).
    uint32_t            GetPointCount() const;

    uint32_t            m_IsWhole;              // "IsWhole": the whole polygon
    CArrayPOD<float>    m_Xs;                   // "Xs"
    CArrayPOD<float>    m_Ys;                   // "Ys"
};

class CPolygonEditor : public CEditorTool
{
public:
    // Picking distances in polygon units: a point or an edge within 10 is under the mouse.
    static constexpr float kPickRadius = 10.0f;
    // Points within this many units of each other line up on smart align.
    static constexpr float kAlignDistance = 16.0f;

                        CPolygonEditor();
                        ~CPolygonEditor() override;

    void                Draw(COffsetClippedProxyFrame* frame) override;
    int                 HandleMouseDown(int button, const CPoint& point) override;
    int                 HandleMouseUp(int button, const CPoint& point) override;
    int                 HandleMouseMove(const CPoint& point, const CPoint& delta, CSequence*& cursor) override;
    int                 HandleKeyDown(int key) override;
    int                 Cut(bool perform) override;
    int                 Copy(bool perform) override;
    int                 Paste(bool perform) override;
    int                 Delete(bool perform) override;
    CSequence*          GetCursor(const CPoint& point) override;

    // The polygon position of a point given relative to this window's top-left corner. Drawing
    // takes the image of (0, 0) negated as its offset: the mapping is expected to be a translation.
    virtual void        ScreenToPolygon(CFPoint& out, const CPoint& point) = 0;

    // Copies the holder's polygon into the working copy (empties it for null), leaves creating,
    // clears the selection and stops dragging.
    void                SetHolder(CPolygonHolder* holder);
    CPolygonHolder*     GetHolder() const                       { return m_pHolder; }
    const CPolygon2D&   GetWorkingPolygon() const               { return m_Polygon; }
    const CList<unsigned int>& GetSelection() const             { return m_Selection; }
    void                SetVerticalScale(float scale)           { m_VerticalScale = scale; }
    bool                IsCreating() const                      { return m_Creating; }
    bool                IsDragging() const                      { return m_Dragging; }
    bool                IsMergePending() const                  { return m_MergePending; }

    // ---- the operations of the keys and of the context menu ----------------------------------
    void                SelectAll();
    void                SelectNext();
    void                SelectPrevious();
    void                FlipOrder();
    void                FlipHorizontally();
    void                FlipVertically();
    // A turn by the angle in radians, negated while an Alt key is held.
    void                Rotate(float angle);
    void                RotateSixth();
    void                RotateEighth();
    void                RotateTwelfth();
    void                SmartAlign();
    void                OpenContextMenu();

    // Points that selections and keys address: the closing copy of a polygon of more than two
    // points is not one.
    uint32_t            GetEditableCount() const;
    int32_t             FindPointUnder(const CFPoint& position) const;  // -1: none
    int32_t             FindEdgeUnder(const CFPoint& position) const;   // -1: none; edge i joins i and i + 1
    CFPoint             GetSelectionCentre() const;         // rounded, halves away from zero

private:
    void                StoreBack();
    CFPoint             MapToPolygon(const CPoint& screenPoint);
    bool                IsSelected(uint32_t index) const;
    void                SelectOnly(uint32_t index);
    // With nothing selected, selects every editable point and answers true: the caller clears
    // the selection again when done.
    bool                SelectAllWhenNone();
    void                MoveSelection(float dx, float dy, bool closedAware);
    void                Nudge(float dx, float dy);
    void                EmptyPolygon();

    CPolygon2D          m_Polygon;              // the working copy
    CPolygonHolder*     m_pHolder;              // not owned; null: nothing is created or stored
    float               m_VerticalScale;        // y is divided by it before a rotation, multiplied after
    bool                m_MergePending;         // the one dragged point lies within the pick radius of another
    bool                m_Creating;             // a new polygon is being drawn point by point
    bool                m_Dragging;             // the left button is down on points or on a new point
    CFPoint             m_LastClick;            // the last point added while creating
    CFPoint             m_Movement;             // mouse movement in polygon units since that click
    CList<unsigned int> m_Selection;            // indices of the selected points, in the order selected
};

// Runs one operation of a polygon editor: the entries of its context menu.
class CPolyEditFunctionCommand : public CCommand
{
public:
    typedef void (CPolygonEditor::*Function)();

                        CPolyEditFunctionCommand(CPolygonEditor* editor, Function function)
                            : m_pEditor(editor), m_Function(function) {}

    void                Execute() override                      { (m_pEditor->*m_Function)(); }

private:
    CPolygonEditor*     m_pEditor;              // not owned
    Function            m_Function;
};
