// The real game, started in this process over a data archive and played through SDL's events as
// a person plays it: the main menu's buttons are clicked, a new player's name is typed, and a
// scripted player that looks only at what the board shows (the tile kinds, the boxes still to
// break, the chains on locked tiles, the open tutorial card, the power-up's display) drags tiles
// until the level ends: it aims at the unbroken boxes, looks one move ahead when no swap breaks
// one, and spends a charged power-up where the falling tiles will break a box. Used by the test that plays
// the shipped first level and by `make screenshots`. Starting the game changes the process for
// good (working folder, lists, clocks): one session per process.
#pragma once

#include <stdint.h>
#include <functional>
#include <string>

class CJWindow;
struct CPoint;

class CScriptedSession
{
public:
    // With a fixed step, the clock moves only when the main loop waits, so that every pass is
    // one game step and a run is as fast as the machine allows; otherwise the real clock runs.
    explicit            CScriptedSession(bool fixedStep) : m_FixedStep(fixedStep) {}

    // In the work folder (which must exist): the archive beside a resource folder of its own, a
    // per-user folder of its own, the game in a window; returns with the main menu open. False
    // with the reason when the game does not reach its menu.
    bool                Start(const std::string& archive, const std::string& workFolder, std::string& error);

    // One pass of the game's main loop: events, the game's steps, the wait; then the observer,
    // when one is set.
    void                Pass();
    // Called after every pass from now on (an empty function: none), to look at the game as it
    // plays, as a picture of the screen at a chosen moment.
    void                SetPassObserver(std::function<void()> observer)    { m_PassObserver = std::move(observer); }
    // Passes until the condition holds, at most the given number; whether it held.
    template <typename Condition>
    bool                PassUntil(Condition condition, int maxPasses)
    {
        for (int i = 0; i < maxPasses; ++i) {
            if (condition())
                return true;
            Pass();
        }
        return condition();
    }

    // Moves the mouse to the middle of the window on the screen and clicks it.
    void                Click(CJWindow* window);
    // Moves the mouse to the screen point and clicks there.
    void                PressAt(const CPoint& point);
    // Types the text, each character a key stroke, then Return.
    void                TypeLine(const char* text);

    // From the main menu: "Play Game", a new player of that name, until the first board is in
    // play. False with the reason otherwise.
    bool                StartFirstLevel(const char* playerName, std::string& error);
    // Plays the board in play until the level ends (the end-of-level statistics come up), within
    // the number of passes. Continues open tutorial cards with their button and follows the
    // arrows of those without one. False with the reason otherwise: a box in front of the board
    // (the one-minute warning: the player was too slow), or no end within the passes; with the
    // board as the player saw it.
    bool                PlayUntilLevelEnds(int maxPasses, std::string& error);
    // From the main menu: the Zu Zode button, until the screen is open.
    bool                OpenZuZode(std::string& error);

    int                 GetPassCount() const                { return m_Passes; }
    int                 GetMovesMade() const                { return m_Moves; }
    int                 GetCardsContinued() const           { return m_CardsContinued; }
    // Times the player picked up the power-up on its own account (not for a card).
    int                 GetPowerUpsUsed() const             { return m_PowerUpsUsed; }

private:
    bool                m_FixedStep;
    int                 m_Passes = 0;
    int                 m_Moves = 0;
    int                 m_CardsContinued = 0;
    int                 m_PowerUpsUsed = 0;
    std::function<void()> m_PassObserver;
};
