// The heads-up display beside the board: background picture, the score, level and lives overlay,
// the time display, the escalation scale with the points a box is worth, the power-up icon that
// fills as the power-up charges, and the "Menu" button. It fades in at every level start, fades
// out when the board is finished, shows beside the end-of-level statistics, and takes presses on
// its button and icon before the board does. Pictures, offsets and timings come from the HUD
// options, its place from the board's HUD position.
#pragma once

#include "DirtyRects.h"
#include "JString.h"
#include "Point.h"
#include "Rect.h"

#include <stdint.h>

#include <vector>

class CBrinewickPlayfield;
class CDirtyRectFrame;
class CFrame;
class CFrameInterface;
class CJButton;
struct CHudPlacement;

// The display's phases, as stored.
enum EHudPhase : int32_t
{
    kHudOpening = 0,        // fades in (Reset)
    kHudTimerFill = 1,      // the time display fills in three seconds
    kHudLive = 2,           // play
    kHudClosing = 3,        // fades out (Close)
    kHudEndOfLevel = 4,     // beside the end-of-level statistics; fades with their panel
    kHudHidden = 5          // nothing until the next Reset
};

class CHud
{
public:
    // The display of the playfield (which owns it and outlives it).
    explicit            CHud(CBrinewickPlayfield* playfield);
                        ~CHud();
                        CHud(const CHud&) = delete;
    CHud&               operator=(const CHud&) = delete;

    // ---- phases -------------------------------------------------------------------------------
    // Level start: opening, everything shown empty and transparent.
    void                Reset();
    // The board is finished: fades out from full opacity.
    void                Close();
    void                ShowEndOfLevel();
    void                Hide();
    // The power-up became charged: the icon flashes for "Net Flash After Recharged" seconds.
    void                StartRechargeFlash();

    // Once per playfield update, after the playfield's own step, with the fixed step.
    void                Update(float step);

    // ---- drawing ------------------------------------------------------------------------------
    // The whole display onto the target, at the display's opacity (nothing at 0 or below).
    void                Draw(CFrameInterface* target);
    // The parts, each at the origin of the display's place.
    void                DrawProgress(CFrameInterface* target, const CPoint& origin);
    void                DrawTimer(CFrameInterface* target, const CPoint& origin);
    void                DrawPowerUp(CFrameInterface* target, const CHudPlacement& placement);
    void                DrawMenuButton(CFrameInterface* target, const CPoint& origin);

    // ---- places on the screen (always at the board's own position) --------------------------
    void                GetTimerRect(CRect& rect);
    void                GetPowerUpRect(CRect& rect);

    // ---- input --------------------------------------------------------------------------------
    // A press of the player at the screen point: the menu button, then the power-up icon; true
    // when the display took it.
    bool                HandlePress(uint32_t player, const CPoint& point);
    // "Timer" once, pointing at the time display.
    void                ShowTimerTutorial();

    // ---- state --------------------------------------------------------------------------------
    int32_t             GetPhase() const                    { return m_Phase; }
    float               GetPhaseTimer() const               { return m_PhaseTimer; }
    float               GetShownCharge() const              { return m_ShownCharge; }
    float               GetOpacity() const                  { return m_Opacity; }
    float               GetFlashTime() const                { return m_FlashTime; }
    float               GetShownEscalation() const          { return m_ShownEscalation; }
    bool                IsShownAtEndOfLevel() const         { return m_Phase == kHudEndOfLevel; }
    bool                IsHidden() const                    { return m_Phase == kHudHidden; }
    // The "Menu" button, made at the first need (it needs the HUD options and the skin themes).
    CJButton*           GetMenuButton();

    // The icon's successful toggles of the whole run back to none (test seam).
    static void         SResetIconToggleCount();
    static uint32_t     SGetIconToggleCount();

private:
    // Everything the parts and the menu button depend on, beside the pixels under them.
    struct SLook
    {
        float           m_Opacity;
        int32_t         m_Phase;
        CPoint          m_Origin;
        CPoint          m_PowerUpOffset;
        int32_t         m_Retract;
        int32_t         m_PointsPerBox;
        uint32_t        m_Score;
        int32_t         m_Level;
        int32_t         m_Lives;
        const void*     m_Pictures[5];      // background, scale, time display, power-up (two)
        const void*     m_BlitTypes[3];     // of the time display and the power-up's pictures
        float           m_BlitAlphas[4];    // theirs and the transparent mask's
        const void*     m_Fonts[2];         // the points' font and the score overlay
        bool            m_Charged;
        // The menu button as its skin reads it (nothing at the end of the level, where it is not
        // drawn): place, state, text, font, skin and pictures.
        CRect           m_ButtonRect;
        uint32_t        m_ButtonState;      // bits: pressed, pointer inside, flash, checked, enabled, dimmed, transparent
        int32_t         m_ButtonAlignment;
        int32_t         m_ButtonChecked;
        int32_t         m_ButtonSpacing;
        const void*     m_ButtonParts[6];   // font, skin and the four pictures
        CJString        m_ButtonText;
        bool            operator==(const SLook& other) const;
    };
    // Places the menu button first (the look holds its rectangle).
    SLook               TakeLook(float opacity);
    // The areas the parts and the menu button cover at the present look: m_ShownArea and its
    // bounding box m_ShownBox.
    void                MarkShownArea(CFrameInterface* target, float opacity);
    // The parts drawn on the area frame, to learn where they reach: the button's one-picture
    // activation flash is left for the drawing on the back buffer.
    void                DrawPartsAside(float opacity);
    // Whether the frame holds, wherever the present look's drawing shows what lies beneath it,
    // the pixels it held there before the last drawing. The pixels it hides whole (drawn the
    // same over black as over white) are found at the look's first need.
    bool                IsBelowAsBefore(CFrame* frame, float opacity);
    void                FindShowingThrough(float opacity);

    // The place of the display: the board's "Menu Position", or the end-of-level place.
    CHudPlacement       GetPlacement(bool forEndOfLevel) const;
    int32_t             GetMenuPositionIndex() const;
    // Moves the menu button to its place at the origin (its top centre at the options' offset).
    void                PlaceMenuButton(const CPoint& origin);

    CBrinewickPlayfield* m_pPlayfield;  // the owner
    int32_t             m_Phase;        // EHudPhase
    float               m_PhaseTimer;   // progress of the time display's filling, 0..1
    CJButton*           m_pMenuButton;  // owned; never in a window
    float               m_ShownCharge;  // eased toward the power-up's charge
    float               m_Opacity;
    float               m_FlashTime;    // seconds of the recently-charged look left
    float               m_ShownEscalation; // eased toward the escalation fraction

    // The display at rest. Drawn on the game's back buffer, the parts and the menu button are
    // kept as the pixels of their box before and after they were drawn: when the look is the
    // same and the box holds the same pixels as before the last drawing wherever the drawing
    // lets them show through, the pixels after it are put back in place of the drawing and the
    // same areas sent to the screen.
    SLook               m_ShownLook;
    bool                m_LookShown;        // the look, areas and pixels below are the last drawing's
    CDirtyRects         m_ShownArea;
    CRect               m_ShownBox;
    std::vector<uint8_t> m_PixelsBefore;
    std::vector<uint8_t> m_PixelsAfter;
    // The look's row runs of the box (y, left, right) where what lies beneath shows through; valid
    // while m_ThroughKnown, until the look changes.
    struct SRun
    {
        int32_t         m_Y, m_Left, m_Right;
    };
    std::vector<SRun>   m_ShowingThrough;
    bool                m_ThroughKnown;
    CDirtyRectFrame*    m_pAreaFrame;       // owned, made at the first need: takes the marks
    // Once put back, the box is kept on the back buffer (CDirtyRectFrame::KeepArea) in parts:
    // while nothing else reaches it, it is neither restored nor drawn again, and what reaches a
    // part of it has only that part restored and drawn again.
    uint32_t            m_KeptPictures;     // pictures since the box was put back, up to the buffer count
    // The parts in their order at the opacity, the menu button last (not at the end of the level).
    void                DrawParts(CFrameInterface* target, float opacity);
};

// The current playfield's display; null without a playfield.
CHud*                   GetHud();
