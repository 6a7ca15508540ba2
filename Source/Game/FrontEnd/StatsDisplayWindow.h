// "High Scores": every archived game of every player in the current player's level set, ranked by
// score, with the game just finished selected and a word on its rank below the list. Opened from
// the pause and options menus, and by the main menu after a single-player game has ended.
#pragma once

#include "DynamicList.h"
#include "JSolidWindow.h"
#include "MenuWindow.h"

#include <stdint.h>

class CGameStats;
class CJButton;
class CJHeader;
class CJListBox;
class CJStatic;
class CJTabControl;
class CVirtualTree;

// A list pane under a column header: what the columns are and which rows fill them is the
// subclass's.
class CStatsListWindow : public CJSolidWindow
{
public:
    // The highlighted game (null: none) is found among the rows as they are made.
                        CStatsListWindow(CJWindow* parent, const CJString& text, CGameStats* highlight);
                        ~CStatsListWindow() override;

    virtual void        AddColumns() = 0;
    // Fills the rows; the record of the highlighted game becomes the highlight record.
    virtual void        FillRows() = 0;

    CJHeader*           GetHeader() const                       { return m_pHeader; }
    CJListBox*          GetList() const                         { return m_pList; }
    CTypedDynamicList<unsigned int>& GetRows()                  { return m_Rows; }
    CGameStats*         GetHighlight() const                    { return m_pHighlight; }
    int32_t             GetHighlightRecord() const              { return m_HighlightRecord; }

protected:
    friend class CStatsDisplayWindow;

    CJHeader*           m_pHeader;              // child: the column titles
    CJListBox*          m_pList;                // child: the rows, sorted through the header
    CTypedDynamicList<unsigned int> m_Rows;     // tab-separated row texts; value: the player's index
    CGameStats*         m_pHighlight;           // not owned; null: none
    int32_t             m_HighlightRecord;      // record of the highlighted game's row; -1: none
};

// Player, score, time, first and last level of each archived game.
class CHighScoreListWindow : public CStatsListWindow
{
public:
                        CHighScoreListWindow(CJWindow* parent, const CJString& text, CGameStats* highlight);

    void                AddColumns() override;
    void                FillRows() override;
    // Widens the player column for the widest name among the rows in the list's font, from the
    // room the header has beyond its columns; never narrows it.
    void                FitPlayerColumn();

    // The list's order of two prepared cells: the player's name without regard to case, every
    // other column by the value of its leading digits (a clock time's digits read as one number).
    static int          CompareCells(uint32_t column, const char* a, const char* b, CVirtualTree* tree,
                                     uint32_t itemA, uint32_t itemB);

    static const int    kListWidth = 560;
    static const int    kListHeight = 360;
};

class CStatsDisplayWindow : public CMenuWindow
{
public:
    // Built at once, not opened. Parent null for the window made at the end of a game; the
    // highlight and the message (each null for none) are the just-archived game and its rank.
                        CStatsDisplayWindow(CJWindow* parent, CGameStats* highlight, const CJString* message);
                        ~CStatsDisplayWindow() override;

    // "Close" closes the window; "Show Win Screen" also drops the menus behind it and has the
    // playfield show the won set's screen again.
    void                OnChildNotify(CJWindow* sender, int code) override;

    CJButton*           GetCloseButton() const                  { return m_pCloseButton; }
    CJTabControl*       GetPages() const                        { return m_pPages; }
    CJButton*           GetWinScreenButton() const              { return m_pWinScreenButton; }
    CHighScoreListWindow* GetPane() const                       { return m_pPane; }
    CJStatic*           GetMessage() const                      { return m_pMessage; }

private:
    CJButton*           m_pCloseButton;         // also the default and the cancel button
    CJTabControl*       m_pPages;               // the pane's only page; no tab strip
    CJButton*           m_pWinScreenButton;     // null unless the player has won the set
    CHighScoreListWindow* m_pPane;              // page of m_pPages
    CJStatic*           m_pMessage;             // child of the pane; null without a message
};

// A window made at the end of a game and waiting for the main menu to open it; null when none.
// Whoever stores a new one deletes the one still waiting; whoever opens it clears the slot.
extern CStatsDisplayWindow* g_StatsDisplayWindow;

// Stores the window in the slot, deleting one still waiting there.
void                    SetPendingStatsDisplayWindow(CStatsDisplayWindow* window);
// Takes the waiting window out of the slot (null when none); the caller opens it.
CStatsDisplayWindow*    TakePendingStatsDisplayWindow();
