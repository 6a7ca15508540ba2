// The row of column titles above a multi-column list box: lays the columns out, draws titles and
// dividers, lets the user drag a divider to resize a column and click a title to choose the sort
// column (again to reverse it), and keeps the widths in the settings store.
#pragma once

#include "ArrayPOD.h"
#include "JString.h"
#include "JWindow.h"

#include <stdint.h>

class CCommand;
class CFont;
class CFrame;

struct CHeaderColumn
{
    int         m_X;                // left edge in the header
    int         m_Width;
    float       m_Share;            // part of the header width, for proportional resizing
    CJString*   m_pTitle;           // owned
    CFont*      m_pFont;            // the title's font
    CFrame*     m_pPicture;         // owned; drawn instead of the title when set
    bool        m_Divider;          // ends in a divider line that can be dragged
    int         m_FixedWidth;       // the list draws this column's text in fixed cells
    int         m_Alignment;        // 0 left, 1 centred, 2 right
    int         m_TextSort;         // 0: sort as numbers
    int         m_SortDirection;    // 0 ascending, 1 descending
};

class CJHeader : public CJWindow
{
public:
    explicit            CJHeader(CJWindow* parent);
                        ~CJHeader() override;

    void                Draw(COffsetClippedProxyFrame* frame) override;
    int                 HandleMouseUp(int button, const CPoint& point) override;
    int                 OnMouseDrag(const CPoint& point, const CPoint& delta, unsigned buttons,
                                    CSequence*& cursor) override;
    CSequence*          GetCursor(const CPoint& point) override;

    void                AddColumn(const CJString& title, int width, CFont* font, int alignment, int textSort,
                                  int sortDirection);
    uint32_t            GetColumnCount() const                  { return m_Columns.GetCount(); }
    const CHeaderColumn& GetColumn(uint32_t column) const       { return m_Columns[column]; }
    void                SetColumnFlag(int column, bool divider);
    void                SetColumnTitle(int column, const CJString& title);
    // Loads the picture by name; a failed load keeps the previous one. True when loaded.
    bool                SetColumnPicture(int column, const char* path, const char* name);
    void                SetFixedWidthColumn(int column, int fixed);
    int                 GetColumnWidth(int column) const;
    int                 GetColumnX(int column) const;
    int                 IsFixedWidthColumn(int column) const;
    bool                IsNumericColumn(int column) const;
    int                 GetSortDirection(int column) const;
    void                SetSortDirection(int column, int direction);
    int                 GetSortColumn() const                   { return m_SortColumn; }
    void                SetSortColumn(int column)               { m_SortColumn = column; }

    void                SetColumnWidth(int column, int width, bool limit);
    void                ResizeColumnBy(int column, int change, bool limit);
    void                SetHeaderWidth(int width);
    void                LayoutColumns();
    int                 GetLayoutWidth() const                  { return m_LayoutWidth; }
    void                SetLayoutWidth(int width)               { m_LayoutWidth = width; }

    void                SetCommand(CCommand* command);          // owned; the previous one is deleted
    void                SetWidthCommand(CCommand* command);
    CCommand*           GetCommand() const                      { return m_pCommand; }

    // The widths kept in the window-settings file, each from 0 to four screens: another keeps the
    // column's width, said on standard error.
    void                LoadColumnWidths();
    void                SaveColumnWidths();

    int                 HitTestDivider(const CPoint& point) const;  // header coordinates
    int                 ColumnAtX(const CPoint& point) const;

    void                SetResizingLocked(bool locked)          { m_ResizingLocked = locked; }
    const CPixelColor&  GetDividerColor() const                 { return m_DividerColor; }
    int                 GetTextMargin() const                   { return m_TextMargin; }
    int                 GetPressedColumn() const                { return m_PressedColumn; }
    int                 GetResizeColumn() const                 { return m_ResizeColumn; }

    static const int    kCursorDivider = 7;
    static const int    kCursorResizing = 8;

protected:
    CPoint              ToHeader(const CPoint& screenPoint) const;
    CJString            GetWidthKey(int column) const;

    CArrayPOD<CHeaderColumn> m_Columns;
    CPixelColor         m_DividerColor;
    int                 m_TextMargin;
    int                 m_LayoutWidth;          // 0: none
    int                 m_SortColumn;
    int                 m_ResizeColumn;
    int                 m_PressedColumn;
    bool                m_ColumnPressed;
    bool                m_PressedOver;
    bool                m_ResizingLocked;
    CCommand*           m_pCommand;             // owned
    CCommand*           m_pWidthCommand;        // owned
};
