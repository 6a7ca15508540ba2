// What the tests of the power-up, the move analysis, the hints and the heads-up display share: a
// playfield in play on a board laid out from a picture, cues for every event of the power-up and
// the hints, sequences of plain-coloured pictures for the display, and the tutorial stand-in's
// answers installed as the playfield's links.
#pragma once

#include "Game/Play/PlayfieldTestSupport.h"

#include "Frame.h"
#include "Hud.h"
#include "HudOptions.h"
#include "MouseState.h"
#include "Sequence.h"
#include "SequenceList.h"

#include <string>
#include <vector>

namespace PlayfieldHelpTestSupport {

using namespace PlayfieldTestSupport;

// A picture of one colour, its hot spot at the top left.
inline CFrame* PlainPicture(int width, int height, const CPixelColor& color)
{
    CFrame* picture = new (__FILE__, __LINE__) CFrame;
    picture->Create(width, height, 32);
    picture->Fill(color);
    return picture;
}

// A sequence of one plain picture per colour; its index in the sequence list.
inline int32_t AddPlainSequence(const char* name, int width, int height, const std::vector<CPixelColor>& colors)
{
    CSequence* sequence = new (__FILE__, __LINE__) CSequence;
    sequence->ResetToDefaults();
    for (const CPixelColor& color : colors)
        sequence->AddFrame(PlainPicture(width, height, color), false, false);
    return int32_t(GetSequenceList()->AddEntry(sequence, name));
}

inline void InstallTutorialLinks()
{
    SPlayfieldLinks links = GetPlayfieldLinks();
    links.m_GetOpenTutorialIndex = [] { return ::GetOpenTutorialIndex(); };
    links.m_IsTutorialShowingWithoutOkButton = [] { return ::IsTutorialShowingWithoutOkButton(); };
    SetPlayfieldLinks(links);
}

const char* const kHelpCues[] = { "Charged", "Selected", "Deselected", "NotEarned", "NotDeletable",
                                  "Deleted", "Busy", "Select", "Matched" };

class PlayfieldHelpTest : public PlayfieldTest
{
protected:
    void SetUp() override
    {
        using namespace BoardTestSupport;
        for (const char* cue : kHelpCues)
            WriteRecordingCue(cue);
        Build("Clear Powerup Charged=Charged\r\nClear Powerup Selected=Selected\r\n"
              "Clear Powerup Deselected=Deselected\r\nPower-up Not Earned=NotEarned\r\n"
              "Tile Not Deletable=NotDeletable\r\nDelete Gem Tool Used=Deleted\r\n"
              "Swapable Already In Progress=Busy\r\nSelect=Select\r\nMatched=Matched\r\n");
        InstallTutorialLinks();
        if (m_WithCardScreen)
            m_Cards.reset(new TutorialTestSupport::CCardScreen);
        // The rules of multi-mouse play are read while their default cursor is there; one player
        // never shows the players' cursors, and the tests' own sequences start at index 0.
        GetFlocktapRules();
        GetSequenceList()->RemoveAll();
        // The system mouse as an earlier test may have left it: no button held, the pointer
        // away from the board and the display.
        CMouseState* mouse = GetMouseState();
        mouse->OnButtonsUp(kMouseButtonLeft | kMouseButtonRight | kMouseButtonMiddle);
        mouse->TakeDoubleClick(kMouseButtonLeft | kMouseButtonRight | kMouseButtonMiddle);
        mouse->OnMouseMoved(5, 5);
        BeforePlay();
        StartPlaying(m_StartLevel);
        CuePlays().clear();
    }

    // Between making the game's data and starting the game.
    virtual void BeforePlay() {}
    uint32_t m_StartLevel = 0;

    void TearDown() override
    {
        m_Cards.reset();
        PlayfieldTest::TearDown();
        GetSequenceList()->RemoveAll();
    }

    // The cards open on this screen; a fixture that brings its own font and theme goes without.
    std::unique_ptr<TutorialTestSupport::CCardScreen> m_Cards;
    bool m_WithCardScreen = true;

    CBoardLayout* Board()                   { return m_Playfield->GetBoard(); }
    CPlayfieldPlayer* Player(uint32_t n)    { return m_Playfield->GetPlayer(n); }

    // The board in play takes the picture, one string a row: '#' no play, '.' an empty playable
    // cell, a digit a tile of that style, 'L' a locked tile of style 2, 'C' a tile of style 4
    // whose box is broken (style 3 is the undo tile; 4 and up are plain kinds). Every other
    // playable cell holds an unbroken box; the board is at rest and its analysis forgotten.
    CBoardLayout* Lay(const std::vector<std::string>& picture)
    {
        CBoardLayout* board = Board();
        const int32_t rows = int32_t(picture.size());
        const int32_t columns = int32_t(picture[0].size());
        while (board->GetColumns() < columns)
            board->InsertColumn(0);
        while (board->GetRows() < rows)
            board->InsertRow(0);
        while (board->GetColumns() > columns)
            board->DeleteColumn(0);
        while (board->GetRows() > rows)
            board->DeleteRow(0);
        for (int32_t row = 0; row < rows; ++row)
            for (int32_t column = 0; column < columns; ++column) {
                const char c = picture[row][column];
                CTile* tile = board->GetTile(column, row);
                tile->SetPlayable(c != '#');
                tile->SetSpawnPoint(false);
                tile->SetPreFilled(false);
                tile->SetLocked(c == 'L' ? 1 : 0);
                tile->SetCompleted(c == 'C');
                tile->SetPartiallyCompleted(false);
                tile->SetTileStyle(c >= '0' && c <= '9' ? uint32_t(c - '0') : c == 'L' ? 2u : c == 'C' ? 4u : 0u);
                tile->m_ClearProgress = 0.0f;
                tile->m_DrawOffsetX = 0.0f;
                tile->m_DrawOffsetY = 0.0f;
                tile->m_FishReleased = 1;
                tile->m_FadeAlpha = 1.0f;
                // Only what this picture shows was ever incomplete, as the completion test
                // notes every update.
                CProperty* once = tile->GetClassInfo()->FindProperty("Was Once Incomplete");
                *reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(tile) + once->GetValueOffset()) = 0;
                tile->Update();
            }
        m_Playfield->ForgetMoveAnalysis();
        return board;
    }

    // The tiles by flag, as a picture ('x' set, '.' not).
    std::vector<std::string> Flags(bool (*flag)(const CTile*))
    {
        std::vector<std::string> picture;
        for (int32_t row = 0; row < Board()->GetRows(); ++row) {
            std::string line;
            for (int32_t column = 0; column < Board()->GetColumns(); ++column)
                line += flag(Board()->GetTile(column, row)) ? 'x' : '.';
            picture.push_back(line);
        }
        return picture;
    }

    std::vector<std::string> Stuck()
    {
        return Flags([](const CTile* tile) { return tile->ShowsNoMoveMark(); });
    }

    // The screen point of a cell's centre.
    CPoint Center(int32_t column, int32_t row)
    {
        CPoint point;
        m_Playfield->GetCellCenter(column, row, point);
        return point;
    }

    void SetCharge(float charge)            { Player(0)->m_PowerUpCharge = charge; }
    float Charge()                          { return Player(0)->m_PowerUpCharge; }
    int32_t Card(const char* name)          { return GetTutorialArray()->FindIndex(name, -1); }
    bool Seen(const char* name)             { return HasTutorialBeenShown(Card(name)); }
};

} // namespace PlayfieldHelpTestSupport
