// What the level editor's tests share: the toolkit with a screen window over SDL's dummy driver,
// a small game in the test's folder (sheets, HUD positions, rules, effects with a box-edge range
// of frames 5 to 7) and a user-made set "Levels/Mine.QZT" of three boards, saved as plain text,
// selected by the player "Ann" (a second set "Other" beside it), and a current playfield on its
// first board.
#pragma once

#include "Game/FrontEnd/TutorialTestSupport.h"
#include "Game/Play/PlayfieldTestSupport.h"
#include "RequiredCode/Windows/ScreenWindowTestSupport.h"

#include "BoardEffects.h"
#include "BoardSet.h"
#include "LevelEditor.h"
#include "Command.h"
#include "ObjectEditor.h"
#include "StandAloneFrame.h"
#include "Tutorials.h"

#include <sys/stat.h>
#include <utime.h>

#include <string>
#include <vector>

namespace LevelEditorTestSupport {

// Runs at every test's start in every test of the binary: nothing here may read a list (it would
// enumerate the new test's empty folder before the test writes its files).
inline const bool g_LevelEditorReset = TestIsolation::AddReset([] {
    EditObject(nullptr, nullptr);
    GetRecentObjects().RemoveAll();
    SetLevelEditorWindow(nullptr);
    SetEditorBoardSetMenuMaker(nullptr);
});

// The boards of "Mine": 12 x 12 all playable ("Hi", 10 minutes), 3 x 2 and 4 x 4 (comments
// "Two" and "Three").
inline std::string MineSetText()
{
    return "CBoardSetUserMade\r\n{\r\nBoard List=Array\r\n{\r\nItem Count=3\r\n"
           "Board=CBoardLayout\r\n{\r\nComment=Hi\r\nSize=12,12\r\n}\r\n"
           "Board=CBoardLayout\r\n{\r\nComment=Two\r\nSize=3,2\r\n}\r\n"
           "Board=CBoardLayout\r\n{\r\nComment=Three\r\nSize=4,4\r\n}\r\n}\r\n}\r\n";
}

inline int64_t ModificationTime(const char* path)
{
    struct stat info;
    if (stat(path, &info) != 0)
        return -1;
    return int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// The screen window the editor's cards open on.
inline CJWindow*& CardRoot()
{
    static CJWindow* s_Root = nullptr;
    return s_Root;
}

class CLevelEditorTest : public WindowTestSupport::CScreenWindowTest
{
protected:
    void SetUp() override
    {
        using namespace BoardTestSupport;
        CScreenWindowTest::SetUp();
        m_pRoot->SetFocus(true);
        WriteStandardSheets();
        WriteStandardHudData();
        // A recording cue for every cue the playfield tests' rules name ("Name=Cue" lines).
        const std::string rules = PlayfieldTestSupport::RulesCueLines();
        std::vector<std::string> cues = { "!Unset" };
        for (size_t at = 0; at < rules.size();) {
            const size_t equals = rules.find('=', at);
            const size_t end = rules.find("\r\n", at);
            if (equals == std::string::npos || end == std::string::npos)
                break;
            cues.push_back(rules.substr(equals + 1, end - equals - 1));
            at = end + 2;
        }
        for (const std::string& cue : cues)
            PlayfieldTestSupport::WriteRecordingCue(cue);
        WriteGeneralObject("Brinewick Rules", "CBrinewickRules", rules);
        WriteGeneralObject("Board Effects", "CBoardEffects", "");
        WriteGeneralObject("Board Transition Options", "CBoardTransitionOptions", "");
        // The rules of multi-mouse play with their defaults: every draw of the board reads them.
        FlocktapRulesTestSupport::WriteFlocktapRules();
        WriteTextFile("Resources/Boards/Template.BoardLayout.txt", "CBoardLayout\r\n{\r\nComment=pattern\r\nSize=3,2\r\n}\r\n");
        WriteTextFile("Plain Text Boardsets.txt", "");
        mkdir("Levels", 0700);
        WriteTextFile("Levels/Mine.QZT", MineSetText());
        // A second editable set "Other" (boards "O1" and "O2"), and the game's own set, which
        // the profile's default names; per-user sets sort first.
        WriteTextFile("Levels/Other.QZT",
                      "CBoardSetUserMade\r\n{\r\nDisplay Name=Other\r\nBoard List=Array\r\n{\r\nItem Count=2\r\n"
                      "Board=CBoardLayout\r\n{\r\nComment=O1\r\nSize=2,2\r\n}\r\n"
                      "Board=CBoardLayout\r\n{\r\nComment=O2\r\n}\r\n}\r\n}\r\n");
        WriteTextFile("Resources/Standard.QZT", "CBoardSetUserMade\r\n{\r\n}\r\n");
        // Plain cards that fade out within one frame.
        TutorialTestSupport::WriteCards(false, "Fade Out Time=0.001\r\n");
        StartGameLists();
        FlocktapRulesTestSupport::ProvideMouseCursorSequence();
        CardRoot() = m_pRoot;
        SetTutorialWindowOpener([](CJWindow* window) { CardRoot()->OpenWindow(window, ePlaceNone); });
        SetClockSource(PlayfieldTestSupport::ReadClock);
        GetStats().AddPlayer(StatsTestSupport::NewPlayer("Ann"));
        GetStats().SetSelectedBoardSet(0);
        // The editor's cards would cover the board: a test that wants them forgets them again.
        TutorialTestSupport::MarkEveryCardSeen();
        PlayfieldTestSupport::InstallRecordingLinks();
        m_Playfield = new (__FILE__, __LINE__) CBrinewickPlayfield;
        SetCurrentPlayfield(m_Playfield);
        ASSERT_NE(nullptr, Set());
        ASSERT_EQ(3u, Set()->GetBoardCount());
        CBoardLayout* first = Set()->GetBoard(0);
        for (int32_t row = 0; row < first->GetRows(); ++row)
            for (int32_t column = 0; column < first->GetColumns(); ++column)
                first->GetTile(column, row)->SetPlayable(true);
        GetBoardEffects()->m_FirstBoxEdge = 5;
        GetBoardEffects()->m_LastBoxEdge = 7;
        m_Playfield->NewGame(0);
    }
    void TearDown() override
    {
        CloseLevelEditor();
        DeleteCurrentPlayfield();
        m_Playfield = nullptr;
        CScreenWindowTest::TearDown();
        // The sets of this test's folder go while the folder is still the working folder.
        CBoardSetArray* sets = GetBoardSetArray();
        sets->GetCount();
        sets->RemoveAll();
        ForgetStandardBoardSetIndex();
        CBoardSetUserMade::SForgetPlainTextMarker();
    }

    CBoardSet*          Set()                   { return GetCurrentBoardSet(); }
    CBoardLayout*       Board()                 { return m_Playfield->GetBoard(); }
    CTile*              Tile(int32_t column, int32_t row) { return Board()->GetTile(column, row); }
    CPoint              Cell(int32_t column, int32_t row)
    {
        CPoint center;
        m_Playfield->GetCellCenter(column, row, center);
        return center;
    }
    CLevelEditorWindow* Open()
    {
        OpenLevelEditor();
        CLevelEditorWindow* editor = GetLevelEditor();
        EXPECT_NE(nullptr, editor);
        return editor;
    }
    // A press (and release) of the button at the point, through the screen window.
    void Click(const CPoint& at, uint32_t buttonBit)
    {
        Frame(at.x, at.y, 0);
        Frame(at.x, at.y, buttonBit);
        Frame(at.x, at.y, 0, 400);
    }
    void SelectCell(int32_t column, int32_t row)
    {
        Click(Cell(column, row), 1);
    }

    CBrinewickPlayfield* m_Playfield = nullptr;
};

} // namespace LevelEditorTestSupport
