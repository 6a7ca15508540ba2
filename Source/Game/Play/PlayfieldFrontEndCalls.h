// What the playfield shows and opens above itself: the main menu's overlay under the board, the
// high-score window at the end of a game and the pause menu from the heads-up display's button.
// The front end and the game object install these before main runs and they stay for the run;
// the answers of SPlayfieldLinks, which a game's start-up and the tests replace, are kept apart.
// Each call does nothing until installed.
#pragma once

class CFrameInterface;
class CGameStats;
class CJString;

struct SPlayfieldFrontEndCalls
{
    // The main menu's overlay into the frame, while a main menu exists.
    void    (*m_DrawMainMenuOverlay)(CFrameInterface* frame);
    // The end of a game: the high-score window, to open when the main menu next updates, with the
    // archived game to highlight (null: none) and the message on its score.
    void    (*m_ShowGameOverStats)(CGameStats* archived, const CJString& message);
    // The pause menu, when there is a game object and the playfield can pause.
    void    (*m_OpenPauseMenu)();
};

// Replaces every call at once; members left null do nothing.
void                    SetPlayfieldFrontEndCalls(const SPlayfieldFrontEndCalls& calls);
const SPlayfieldFrontEndCalls& GetPlayfieldFrontEndCalls();

namespace PlayfieldFrontEndCalls {
void    DrawMainMenuOverlay(CFrameInterface* frame);
void    ShowGameOverStats(CGameStats* archived, const CJString& message);
void    OpenPauseMenu();
} // namespace PlayfieldFrontEndCalls
