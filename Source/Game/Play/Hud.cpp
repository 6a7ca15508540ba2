/*
 * Runs and draws the display beside the board: Update moves it through its phases and eases the
 * shown charge and escalation, Draw puts it on the target, and HandlePress takes presses on the
 * menu button and the power-up icon. Reset starts the run of opening, timer fill and live play,
 * while Close, ShowEndOfLevel and Hide set the other phases from outside. On a 32-bit back buffer
 * Draw leaves its kept box alone, pastes stored pixels or draws the parts anew. It decides by
 * comparing the SLook from TakeLook with the last one, so TakeLook has to mirror the choices the
 * drawing makes.
 */
#include "Hud.h"

#include "BlitTrans.h"
#include "BoardLayout.h"
#include "ClippedProxyFrame.h"
#include "DirtyRectFrame.h"
#include "Font.h"
#include "FontList.h"
#include "FrameList.h"
#include "FrameOverlayOptions.h"
#include "GameBase.h"
#include "GameStats.h"
#include "HudOptions.h"
#include "JButton.h"
#include "LocalizedString.h"
#include "MathUtil.h"
#include "OffsetClippedProxyFrame.h"
#include "OpacityProxyFrame.h"
#include "Playfield.h"
#include "PlayfieldFrontEndCalls.h"
#include "Sequence.h"
#include "SequenceList.h"
#include "StandAloneFrame.h"
#include "Stats.h"
#include "TextSubstitutionList.h"
#include "ThemeSpecifier.h"
#include "TrackedAllocator.h"
#include "Tutorials.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

CLocalizedString g_MenuLabel("Menu");

// Successful toggles of the power-up by a press on its icon, for the whole run.
uint32_t g_IconToggles = 0;
// The toggle by the icon that shows the shortcut tip (the right button does the same).
constexpr uint32_t kShortcutTipToggle = 4;
// The time display fills in this many seconds after the display has opened.
constexpr float kTimerFillSeconds = 3.0f;
// The back buffer's slot for the display's kept box (the hover mark keeps its own in slot 1).
constexpr uint32_t kHudKeptSlot = 0;
// The scale is clipped only below; these edges never cut anything.
constexpr int32_t kFarEdge = 9999;

// The menu button, whose hover look the display sets itself: it lives in no window, so the window
// system never tells it where the pointers are.
class CHudMenuButton : public CJButton
{
public:
    CHudMenuButton(CJWindow* parent, const CJString& text) : CJButton(parent, text) {}
    void SetHover(bool hover) { m_PointerInside = hover; }
    // DrawPartsAside uses this to put the flash back after a drawing that the player does not see.
    void SetActivationFlash(bool flash) { m_ActivationFlash = flash; }
};

CSequence* SequenceAt(int32_t index)
{
    // A negative index in the options means that no sequence is set. It becomes null here, so
    // callers test the pointer and leave that part out.
    return index < 0 ? nullptr : GetSequenceList()->GetItem(uint32_t(index));
}

void DrawFrame(CFrameInterface* target, CFrame* frame, const CPoint& at, CBlitType* blitType)
{
    if (frame)
        target->BlitAt(frame, at.x, at.y, blitType);
}

bool Contains(const CRect& rect, const CPoint& point)
{
    // The right and bottom edges are outside: a rectangle from 10 to 20 contains 10 and 19 but not
    // 20, so two rectangles that touch never both claim a point.
    return rect.left <= point.x && point.x < rect.right && rect.top <= point.y && point.y < rect.bottom;
}

CPoint Add(const CPoint& a, const CPoint& b)
{
    return CPoint{ a.x + b.x, a.y + b.y };
}

void MoveRect(CRect& rect, const CPoint& by)
{
    rect.Set(rect.left + by.x, rect.top + by.y, rect.right + by.x, rect.bottom + by.y);
}

int32_t FindTutorial(const char* name)
{
    return GetTutorialArray()->FindIndex(name, -1);
}

} // namespace

// The opacity of 0 makes Draw return at once until an update or a phase raises it, and m_LookShown
// as false sends the first real picture through the full drawing.
CHud::CHud(CBrinewickPlayfield* playfield)
    : m_pPlayfield(playfield), m_Phase(kHudHidden), m_PhaseTimer(0.0f), m_pMenuButton(nullptr),
      m_ShownCharge(0.0f), m_Opacity(0.0f), m_FlashTime(0.0f), m_ShownEscalation(0.0f), m_ShownLook(),
      m_LookShown(false), m_ThroughKnown(false), m_pAreaFrame(nullptr), m_KeptPictures(0)
{
}

CHud::~CHud()
{
    delete m_pMenuButton;
    delete m_pAreaFrame;
}

CJButton* CHud::GetMenuButton()
{
    if (!m_pMenuButton) {
        // The button takes its skin from a theme window that exists only while the button is
        // made; no command is ever attached, and the display draws it and answers its presses.
        CThemeSpecifier theme(GetHudOptions()->m_MenuButtonSkin);
        // This has to be a CHudMenuButton: Update and DrawPartsAside cast the returned CJButton
        // down to it without a check.
        m_pMenuButton = new (__FILE__, __LINE__) CHudMenuButton(&theme, g_MenuLabel.GetString());
    }
    return m_pMenuButton;
}

void CHud::SResetIconToggleCount()      { g_IconToggles = 0; }
uint32_t CHud::SGetIconToggleCount()    { return g_IconToggles; }

// ---- phases ---------------------------------------------------------------------------------------------

void CHud::Reset()
{
    // The phase timer needs no reset, as Update sets it when the opening ends. The stored look and
    // pixels may stay too, because Draw compares them with the new look before it uses them.
    m_Phase = kHudOpening;
    m_ShownCharge = 0.0f;
    m_Opacity = 0.0f;
    m_FlashTime = 0.0f;
    m_ShownEscalation = 0.0f;
}

void CHud::Close()
{
    // The opacity is set to full as well, so a display closed halfway through its opening jumps to
    // 1 and fades from there.
    m_Phase = kHudClosing;
    m_Opacity = 1.0f;
}

// The opacity is not touched here: in this phase Draw takes it from the playfield's statistics
// fade at each picture.
void CHud::ShowEndOfLevel()     { m_Phase = kHudEndOfLevel; }
void CHud::Hide()               { m_Phase = kHudHidden; }

void CHud::StartRechargeFlash()
{
    // A second recharge during a flash starts the time over and does not add to it. Update counts
    // it down to 0.
    m_FlashTime = GetHudOptions()->m_NetFlashAfterRecharged;
}

void CHud::Update(float step)
{
    // Only the phase's own work is done in the switch. The easing of charge and escalation and the
    // flash countdown below it run in every phase.
    switch (m_Phase) {
    case kHudOpening:
        m_Opacity += step;
        if (m_Opacity > 1.0f) {
            m_Opacity = 1.0f;
            // The filling starts just above empty. With steps of 0.01 each update adds about
            // 0.0033, so going from 0.01 to 1 takes about 297 updates, or 2.97 seconds.
            m_PhaseTimer = 0.01f;
            m_Phase = kHudTimerFill;
        }
        break;
    case kHudTimerFill:
        m_PhaseTimer += step / kTimerFillSeconds;
        if (m_PhaseTimer >= 1.0f) {
            // Back at 0 the timer fails the test for more than half below, so the update that ends
            // the filling does not ask for the tutorial.
            m_PhaseTimer = 0.0f;
            m_Phase = kHudLive;
        }
        // Levels count from 0 here, as the overlay prints the level plus 1, so this is the level
        // shown to the player as 2. The tutorial waits for the second half of the filling and
        // needs a board with timed play.
        if (m_PhaseTimer > 0.5f && m_pPlayfield->GetLevel() == 1 && m_pPlayfield->IsTimedPlay() &&
            m_pPlayfield->GetBoard())
            ShowTimerTutorial();
        break;
    case kHudLive: {
        CHudMenuButton* button = static_cast<CHudMenuButton*>(GetMenuButton());
        // The button is placed before the pointer test, since that test reads the button's
        // rectangle and the origin follows the board's menu position.
        PlaceMenuButton(GetPlacement(false).m_Origin);
        button->SetHover(CBrinewickPlayfield::IsAnyCursorInRect(button->GetRect()));
        break;
    }
    case kHudClosing:
        m_Opacity -= step;
        if (m_Opacity < 0.0f)
            m_Opacity = 0.0f;
        // The phase stays at closing once the opacity has reached 0; only a call from outside
        // moves the display on.
        break;
    default:
        break;
    }

    const CHudOptions* options = GetHudOptions();
    const float charge = m_pPlayfield->GetPowerUpCharge();
    // The step is divided by the option's seconds: with 2 seconds and a step of 0.01 the amount
    // passed is 0.005 for this update. The shown charge can therefore lag behind the real one.
    m_ShownCharge = MoveTowards(m_ShownCharge, charge, step / options->m_MinimumSecondsForNetToRecharge);
    // Without a board there is no escalation (and the game rules need not be loaded yet).
    const float escalation = m_pPlayfield->GetBoard() ? m_pPlayfield->GetEscalationFraction() : 0.0f;
    m_ShownEscalation = MoveTowards(m_ShownEscalation, escalation, step / options->m_SecondsForProgressBarToExtend);
    // A used power-up empties the net at once.
    if (charge == 0.0f)
        m_ShownCharge = 0.0f;
    if (m_FlashTime != 0.0f) {
        m_FlashTime -= step;
        // Clamped to exactly 0 so that the test above skips the countdown from the next update on.
        if (m_FlashTime <= 0.0f)
            m_FlashTime = 0.0f;
    }
}

// ---- places -----------------------------------------------------------------------------------------------

int32_t CHud::GetMenuPositionIndex() const
{
    const CBoardLayout* board = m_pPlayfield->GetBoard();
    // Without a board the display still gets a place, that of position 0.
    return board ? board->GetMenuPosition() : 0;
}

CHudPlacement CHud::GetPlacement(bool forEndOfLevel) const
{
    return ChooseHudPlacement(GetMenuPositionIndex(), forEndOfLevel);
}

void CHud::PlaceMenuButton(const CPoint& origin)
{
    CJButton* button = GetMenuButton();
    const CPoint& offset = GetHudOptions()->m_MenuButtonPosition;
    const CRect& rect = button->GetRect();
    // The option's x is the middle of the button and its y the top edge. With an origin x of 10,
    // an offset of 60 and a width of 41, the left edge is 10 + 60 - 20 = 50.
    button->MoveTo(origin.x + offset.x - rect.GetWidth() / 2, origin.y + offset.y);
}

void CHud::GetTimerRect(CRect& rect)
{
    // Without a fill sequence the result is an empty rectangle moved to the origin. The in-play
    // placement is used even at the end of the level.
    rect = CRect();
    if (CSequence* fill = SequenceAt(GetHudOptions()->m_Fill))
        fill->GetBounds(rect);
    MoveRect(rect, GetPlacement(false).m_Origin);
}

void CHud::GetPowerUpRect(CRect& rect)
{
    // The bounds of the filling sequence serve as the icon's area whatever picture is shown, so
    // hover, presses and the shortcut tip agree on one rectangle even when the icon is charged.
    rect = CRect();
    if (CSequence* filling = SequenceAt(GetHudOptions()->m_ClearPowerupFilling))
        filling->GetBounds(rect);
    const CHudPlacement placement = GetPlacement(false);
    MoveRect(rect, Add(placement.m_Origin, placement.m_ClearPowerupOffset));
}

// ---- drawing -----------------------------------------------------------------------------------------------

namespace {

// The back buffer of the game when the target is one whose pixels the display can keep: 32 bits,
// drawing and recording as usual.
CDirtyRectFrame* KeepableBackBuffer(CFrameInterface* target)
{
    // The class check has to come before the cast below, because the target may be another kind of
    // frame, such as a proxy.
    if (IsLevelEditorOpen() || !target->IsKindOf(CDirtyRectFrame::SGetClassInfo()))
        return nullptr;
    CDirtyRectFrame* frame = static_cast<CDirtyRectFrame*>(target);
    // The box copies reckon with 4 bytes a pixel and read the pixel memory directly, hence the
    // test for 32 bits and for pixels. A null result makes Draw draw the parts straight onto the
    // target.
    if (frame->GetDirtyMode() != DirtyModeNormal || frame->GetBitsPerPixel() != 32 || !frame->GetPixels())
        return nullptr;
    return frame;
}

// The box's rows out of the frame into the bytes.
void CopyBox(CFrame* frame, const CRect& box, std::vector<uint8_t>& bytes)
{
    // The rows are packed without gaps, while the frame's stride, counted in pixels, may be wider.
    // With a stride of 640, a box at left 8 and top 2 starts at byte 2 * 2560 + 32 = 5152. Nothing
    // is clipped here, so the box must lie inside the frame, which MarkShownArea sees to.
    const size_t rowBytes = size_t(box.GetWidth()) * 4;
    const size_t stride = size_t(frame->GetStride()) * 4;
    bytes.resize(rowBytes * size_t(box.GetHeight()));
    const uint8_t* row = frame->GetPixels() + size_t(box.top) * stride + size_t(box.left) * 4;
    uint8_t* kept = bytes.data();
    for (int32_t y = box.top; y < box.bottom; ++y, row += stride, kept += rowBytes)
        memcpy(kept, row, rowBytes);
}

// The part of the box (inside it) back from the bytes kept for the whole box.
void PasteBox(CFrame* frame, const CRect& box, const std::vector<uint8_t>& bytes, const CRect& part)
{
    const size_t boxRowBytes = size_t(box.GetWidth()) * 4;
    const size_t rowBytes = size_t(part.GetWidth()) * 4;
    const size_t stride = size_t(frame->GetStride()) * 4;
    uint8_t* row = frame->GetPixels() + size_t(part.top) * stride + size_t(part.left) * 4;
    // The source is addressed relative to the box, not the frame. For a box at 100, 50 that is 40
    // wide, a part at 110, 52 starts at byte 2 * 160 + 40 = 360 of the kept bytes.
    const uint8_t* kept =
        bytes.data() + size_t(part.top - box.top) * boxRowBytes + size_t(part.left - box.left) * 4;
    for (int32_t y = part.top; y < part.bottom; ++y, row += stride, kept += boxRowBytes)
        memcpy(row, kept, rowBytes);
}

// The area's boxes for the screen (the current buffer's set) only: the pixels put back stay
// from picture to picture.
void RecordArea(CDirtyRectFrame* frame, const CDirtyRects& area)
{
    if (!area.MayHaveDirtyCells())
        return;
    const uint32_t columns = area.GetColumns();
    for (uint32_t row = 0; row < area.GetRows(); ++row)
        for (uint32_t column = 0; column < columns; ++column) {
            if (!area.GetCell(column, row))
                continue;
            CRect rect;
            area.GetRowRun(column, row, columns, rect.left, rect.top, rect.right, rect.bottom);
            frame->RecordForScreenOnly(rect);
        }
}

} // namespace

void CHud::Draw(CFrameInterface* target)
{
    if (IsLevelEditorOpen())
        m_Opacity = 1.0f;
    // Stored in m_Opacity, not just passed on, so the look taken below and GetOpacity see the same
    // value as the drawing.
    if (m_Phase == kHudEndOfLevel)
        m_Opacity = m_pPlayfield->GetStatsFadeForHud();
    // Written as a negation so that a value that is not a number also ends here.
    if (!(m_Opacity > 0.0f))
        return;
    CDirtyRectFrame* backBuffer = KeepableBackBuffer(target);
    if (!backBuffer) {
        DrawParts(target, m_Opacity);
        return;
    }
    // Taken before the tests below because they compare it, and because it moves the menu button
    // to its present place.
    const SLook look = TakeLook(m_Opacity);
    // The areas and pixels kept belong to a back buffer of this size.
    const bool sameSize = m_pAreaFrame && m_pAreaFrame->GetWidth() == backBuffer->GetWidth() &&
                          m_pAreaFrame->GetHeight() == backBuffer->GetHeight();
    // The sizes count along with the look: the stored bytes are laid out for one box, and the
    // marks belong to an area frame as large as the back buffer.
    const bool sameLook = m_LookShown && sameSize && look == m_ShownLook;
    // This is the cheapest way, open from the picture after a paste. At rest the first picture
    // draws the parts, the second finds the same look, pastes and keeps the box, and later ones
    // end here.
    if (sameLook && backBuffer->IsAreaKept(m_ShownBox, CRect(), kHudKeptSlot)) {
        // The box holds the pixels after the last drawing, but for the parts something reached
        // since (a fish crossing its edge), which hold the scene again: the display is drawn
        // again there alone.
        CRect released[CDirtyRectFrame::kReleasedCapacity];
        // The parts are copied out before the drawing starts, so the loop works from a fixed list.
        // Their number has to stay within kReleasedCapacity.
        const uint32_t releasedCount = backBuffer->GetReleasedPartCount(kHudKeptSlot);
        for (uint32_t i = 0; i < releasedCount; ++i)
            released[i] = backBuffer->GetReleasedPart(i, kHudKeptSlot);
        if (releasedCount) {
            // Drawn to stay, as the rest of the box: sent, but not restored with the next picture.
            CClippedProxyFrame clipped(backBuffer);
            backBuffer->SetDirtyMode(DirtyModePersistent);
            for (uint32_t i = 0; i < releasedCount; ++i) {
                clipped.SetClipRect(released[i]);
                DrawParts(&clipped, m_Opacity);
            }
            // The mode has to be put back, since KeepableBackBuffer accepts only a frame in the
            // normal mode and the rest of the picture is drawn on this frame too.
            backBuffer->SetDirtyMode(DirtyModeNormal);
        }
        // Each buffer in the chain has to receive the box once. With three buffers the paste
        // counts as 1, the next two pictures send the box and raise the count to 3, and after that
        // nothing is sent.
        if (m_KeptPictures < backBuffer->GetBackBufferCount()) {
            backBuffer->RecordForScreenOnly(m_ShownBox);
            ++m_KeptPictures;
        }
        backBuffer->KeepArea(m_ShownBox, CRect(), true, kHudKeptSlot);
        return;
    }
    backBuffer->ReleaseKeptArea(kHudKeptSlot);
    // The order of the tests matters: the runs and the pixels from before belong to the last look
    // and size, so they may be compared only when both are unchanged.
    if (sameLook && IsBelowAsBefore(backBuffer, m_Opacity)) {
        // Pasting the whole box is right even where the parts leave gaps. An untouched pixel shows
        // what lies beneath it, so it was among those just compared.
        PasteBox(backBuffer, m_ShownBox, m_PixelsAfter, m_ShownBox);
        RecordArea(backBuffer, m_ShownArea);
        m_KeptPictures = 1;
        backBuffer->KeepArea(m_ShownBox, CRect(), true, kHudKeptSlot);
        return;
    }
    // When only the scene beneath has changed, the marked area and its box still hold, and the
    // side drawing that finds them is spared.
    if (!m_LookShown || !sameSize || !(look == m_ShownLook))
        MarkShownArea(target, m_Opacity);
    m_ShownLook = look;
    // With an empty box there is nothing to compare or paste, so the next picture takes the full
    // way again.
    m_LookShown = m_ShownBox.right > m_ShownBox.left;
    // The first copy has to be made before the parts are drawn and the second after. Together they
    // are the pair that the paste relies on: what lay beneath, and the result on top of it.
    if (m_LookShown)
        CopyBox(backBuffer, m_ShownBox, m_PixelsBefore);
    DrawParts(target, m_Opacity);
    if (m_LookShown)
        CopyBox(backBuffer, m_ShownBox, m_PixelsAfter);
}

void CHud::DrawParts(CFrameInterface* target, float opacity)
{
    // The proxy only when it fades: making one costs more than many a picture at rest draws.
    std::optional<COpacityProxyFrame> faded;
    // The proxy lives in the optional until the method returns, so the pointer to it stays good
    // for each part drawn below.
    CFrameInterface* frame = target;
    if (opacity < 1.0f)
        frame = &faded.emplace(target, opacity);

    const bool endOfLevel = m_Phase == kHudEndOfLevel;
    const CHudPlacement placement = GetPlacement(endOfLevel);
    const CHudOptions* options = GetHudOptions();

    // The order sets what covers what: the scale comes first, so the background lies over it. A
    // new part, or a new value that a part depends on, also needs a place in SLook, its comparison
    // and TakeLook; otherwise old pixels stay on the screen when it changes.
    DrawProgress(frame, placement.m_Origin);
    if (options->m_Background >= 0)
        DrawFrame(frame, GetFramesList()->GetItem(uint32_t(options->m_Background)), placement.m_Origin,
                  &CBlitTrans::SInstance());
    DrawTimer(frame, placement.m_Origin);
    // At the end of the level only the scale, the background and the time display are shown.
    if (endOfLevel)
        return;
    if (options->m_FrameOverlay >= 0)
        if (CFrameOverlayOptions* overlay = GetFrameOverlayOptionsList()->GetItem(uint32_t(options->m_FrameOverlay))) {
            CTextSubstitutionList arguments;
            const CGameStats* game = GetStats().GetCurrentGame();
            AddFrameOverlayNumberArgument(arguments, "%d[Score]", int32_t(m_pPlayfield->GetScore()));
            // The playfield counts levels from 0 and the player from 1.
            AddFrameOverlayNumberArgument(arguments, "%d[Level]", int32_t(m_pPlayfield->GetLevel() + 1));
            AddFrameOverlayNumberArgument(arguments, "%d[Lives]", game ? int32_t(game->m_ExtraLives) : 0);
            overlay->DrawOverlays(frame, &arguments);
        }
    DrawPowerUp(frame, placement);
    DrawMenuButton(frame, placement.m_Origin);
}

void CHud::DrawPartsAside(float opacity)
{
    CHudMenuButton* button = static_cast<CHudMenuButton*>(GetMenuButton());
    // Drawing the button can use up its flash. Without saving and restoring it, the side drawing
    // would take the flash away from the picture on the back buffer.
    const bool flash = button->HasActivationFlash();
    DrawParts(m_pAreaFrame, opacity);
    button->SetActivationFlash(flash);
}

// ---- the display at rest -------------------------------------------------------------------------------

bool CHud::SLook::operator==(const SLook& other) const
{
    // Pictures, fonts and blit types are compared by address and numbers exactly. An animation
    // that moves to its next frame or an opacity that changes by 0.01 therefore makes a new look.
    const auto same = [](const auto& mine, const auto& theirs) {
        return std::equal(std::begin(mine), std::end(mine), std::begin(theirs));
    };
    if (!same(m_Pictures, other.m_Pictures) || !same(m_BlitTypes, other.m_BlitTypes) ||
        !same(m_BlitAlphas, other.m_BlitAlphas) || !same(m_Fonts, other.m_Fonts) || m_Charged != other.m_Charged)
        return false;
    return m_Opacity == other.m_Opacity && m_Phase == other.m_Phase && m_Origin.x == other.m_Origin.x &&
           m_Origin.y == other.m_Origin.y && m_PowerUpOffset.x == other.m_PowerUpOffset.x &&
           m_PowerUpOffset.y == other.m_PowerUpOffset.y && m_Retract == other.m_Retract &&
           m_PointsPerBox == other.m_PointsPerBox && m_Score == other.m_Score && m_Level == other.m_Level &&
           m_Lives == other.m_Lives && m_ButtonRect == other.m_ButtonRect && m_ButtonState == other.m_ButtonState &&
           m_ButtonAlignment == other.m_ButtonAlignment && m_ButtonChecked == other.m_ButtonChecked &&
           m_ButtonSpacing == other.m_ButtonSpacing && same(m_ButtonParts, other.m_ButtonParts) &&
           m_ButtonText.Compare(other.m_ButtonText) == 0;
}

// The same look-ups as the parts' drawing, without the drawing.
CHud::SLook CHud::TakeLook(float opacity)
{
    // The empty braces set the plain fields to zero or null. Entries that are skipped below, such
    // as the button's at the end of the level, thus compare equal from picture to picture.
    SLook look {};
    const bool endOfLevel = m_Phase == kHudEndOfLevel;
    const CHudPlacement placement = GetPlacement(endOfLevel);
    const CHudOptions* options = GetHudOptions();
    if (!endOfLevel) {
        PlaceMenuButton(placement.m_Origin);
        CJButton* button = GetMenuButton();
        look.m_ButtonRect = button->GetRect();
        // Each state has its own bit: an enabled button with the pointer inside gives 8 + 2 = 10.
        // The checked state is kept in a field of its own.
        look.m_ButtonState = (button->IsPressed() ? 1u : 0u) | (button->IsPointerInside() ? 2u : 0u) |
                             (button->HasActivationFlash() ? 4u : 0u) | (button->IsEnabledWithParent() ? 8u : 0u) |
                             (button->IsDimmed() ? 16u : 0u) | (button->IsTransparent() ? 32u : 0u);
        look.m_ButtonAlignment = button->GetTextAlignment();
        look.m_ButtonChecked = button->IsChecked();
        look.m_ButtonSpacing = button->GetTextSpacing();
        const void* parts[6] = { button->GetFont(),        button->GetSkin(),         button->GetNormalImage(),
                                 button->GetPressedImage(), button->GetHoverImage(), button->GetDisabledImage() };
        std::copy(std::begin(parts), std::end(parts), std::begin(look.m_ButtonParts));
        look.m_ButtonText = button->GetText();
    }
    look.m_Opacity = opacity;
    look.m_Phase = m_Phase;
    look.m_Origin = placement.m_Origin;
    look.m_PowerUpOffset = placement.m_ClearPowerupOffset;
    const float fraction = endOfLevel ? 0.0f : m_ShownEscalation;
    // The rounded distance is kept, not the fraction, so changes too small to move the scale do
    // not force a new drawing. With an amount of 50, fractions of 0.5 and 0.505 both give 25. The
    // formula must match the one in DrawProgress.
    look.m_Retract = int32_t(lroundf(float(options->m_ProgressFrameRetractAmount) * (1.0f - fraction)));
    look.m_PointsPerBox = m_pPlayfield->GetPointsPerBox();
    look.m_Score = m_pPlayfield->GetScore();
    look.m_Level = int32_t(m_pPlayfield->GetLevel());
    const CGameStats* game = GetStats().GetCurrentGame();
    look.m_Lives = game ? int32_t(game->m_ExtraLives) : 0;
    look.m_BlitAlphas[3] = CBlitTrans::SInstance().GetAlpha();
    if (options->m_ProgressFont >= 0)
        look.m_Fonts[0] = GetFontList()->GetItem(uint32_t(options->m_ProgressFont));
    // The pointer stands for the overlay's options only; the numbers it prints are covered by the
    // score, level and lives above.
    if (options->m_FrameOverlay >= 0)
        look.m_Fonts[1] = GetFrameOverlayOptionsList()->GetItem(uint32_t(options->m_FrameOverlay));
    CFrameList* frames = GetFramesList();
    if (options->m_Background >= 0)
        look.m_Pictures[0] = frames->GetItem(uint32_t(options->m_Background));
    if (options->m_ProgressScale >= 0)
        look.m_Pictures[1] = frames->GetItem(uint32_t(options->m_ProgressScale));
    if (CSequence* fill = SequenceAt(options->m_Fill)) {
        // As DrawTimer reckons it.
        const CBoardLayout* board = m_pPlayfield->GetBoard();
        float timeFraction = 0.0f;
        if (board)
            timeFraction = endOfLevel ? board->GetCountdownTimeFraction() : board->GetTimeRemainingFraction();
        if (m_Phase == kHudOpening)
            timeFraction = 0.0f;
        else if (m_Phase == kHudTimerFill)
            timeFraction *= m_PhaseTimer;
        // The chosen frame is stored, not the time itself, so the look stays the same while the
        // time runs on within one frame.
        look.m_Pictures[2] = fill->GetFrameAtFraction(1.0f - timeFraction);
        look.m_BlitTypes[0] = fill->GetBlitType();
        look.m_BlitAlphas[0] = fill->GetBlitType() ? fill->GetBlitType()->GetAlpha() : 0.0f;
    }
    // The power-up's entries stay null when it is not drawn, so switching it on or off changes the
    // look.
    if (endOfLevel || !m_pPlayfield->IsPowerUpEnabled())
        return look;
    // As DrawPowerUp chooses.
    if (!m_pPlayfield->IsPowerUpCharged()) {
        if (CSequence* background = SequenceAt(options->m_ClearPowerupBackground)) {
            look.m_Pictures[3] = background->GetFrame(0);
            look.m_BlitTypes[1] = background->GetBlitType();
            look.m_BlitAlphas[1] = background->GetBlitType() ? background->GetBlitType()->GetAlpha() : 0.0f;
        }
        if (CSequence* filling = SequenceAt(options->m_ClearPowerupFilling)) {
            look.m_Pictures[4] = filling->GetFrameAtFraction(m_ShownCharge);
            look.m_BlitTypes[2] = filling->GetBlitType();
            look.m_BlitAlphas[2] = filling->GetBlitType() ? filling->GetBlitType()->GetAlpha() : 0.0f;
        }
        return look;
    }
    // The later choice wins: charged, then the flash, then the pointer over the icon. DrawPowerUp
    // has to keep the same order.
    int32_t choice = options->m_ClearPowerupCharged;
    if (m_FlashTime > 0.0f)
        choice = options->m_ClearPowerupRecentlyCharged;
    CRect icon;
    GetPowerUpRect(icon);
    if (CBrinewickPlayfield::IsAnyCursorInRect(icon))
        choice = options->m_ClearPowerupHover;
    if (CSequence* sequence = SequenceAt(choice)) {
        look.m_Pictures[3] = sequence->GetCurrentFrame();
        look.m_BlitTypes[1] = sequence->GetBlitType();
        look.m_BlitAlphas[1] = sequence->GetBlitType() ? sequence->GetBlitType()->GetAlpha() : 0.0f;
    }
    // Tells the charged icon from the uncharged one even if both should use the same pictures.
    look.m_Charged = true;
    return look;
}

void CHud::MarkShownArea(CFrameInterface* target, float opacity)
{
    const int width = target->GetWidth(), height = target->GetHeight();
    // The area frame has the size of the target, so the parts land at the same coordinates and the
    // marked cells fit the back buffer. It is made anew only when the size changes.
    if (!m_pAreaFrame || m_pAreaFrame->GetWidth() != width || m_pAreaFrame->GetHeight() != height) {
        delete m_pAreaFrame;
        m_pAreaFrame = new (__FILE__, __LINE__) CDirtyRectFrame;
        m_pAreaFrame->Create(uint32_t(width), uint32_t(height), 32);
        m_ShownArea.Resize(width, height);
    }
    // The runs found for the earlier look no longer hold; IsBelowAsBefore finds new ones if the
    // look lasts.
    m_ThroughKnown = false;
    m_pAreaFrame->SetDirtyMode(DirtyModeNormal);
    m_pAreaFrame->Clear();
    // The parts are drawn here for their marks alone, which are read from the restore set right
    // after.
    m_pAreaFrame->SetDirtyMode(DirtyModeMarkOnly);
    DrawPartsAside(opacity);
    m_ShownArea.CopyFrom(m_pAreaFrame->GetRestoreSet());
    m_ShownBox = CRect();
    bool any = false;
    const uint32_t columns = m_ShownArea.GetColumns();
    for (uint32_t row = 0; row < m_ShownArea.GetRows() && m_ShownArea.MayHaveDirtyCells(); ++row)
        for (uint32_t column = 0; column < columns; ++column) {
            if (!m_ShownArea.GetCell(column, row))
                continue;
            CRect run;
            m_ShownArea.GetRowRun(column, row, columns, run.left, run.top, run.right, run.bottom);
            if (!any)
                m_ShownBox = run;
            m_ShownBox.Set(std::min(m_ShownBox.left, run.left), std::min(m_ShownBox.top, run.top),
                           std::max(m_ShownBox.right, run.right), std::max(m_ShownBox.bottom, run.bottom));
            any = true;
        }
    // Marks can reach past the target, and the copies do not clip. On a target 800 wide, a run
    // that ends at 816 leaves a box that ends at 800.
    m_ShownBox.Set(std::max(m_ShownBox.left, 0), std::max(m_ShownBox.top, 0), std::min(m_ShownBox.right, width),
                   std::min(m_ShownBox.bottom, height));
    if (m_ShownBox.right <= m_ShownBox.left || m_ShownBox.bottom <= m_ShownBox.top)
        m_ShownBox = CRect();
}

bool CHud::IsBelowAsBefore(CFrame* frame, float opacity)
{
    // The two extra drawings behind the runs are made only once a look is seen again, so a display
    // that changes with each picture never pays for them.
    if (!m_ThroughKnown)
        FindShowingThrough(opacity);
    const int32_t width = m_ShownBox.GetWidth();
    const size_t stride = size_t(frame->GetStride()) * 4;
    for (const SRun& run : m_ShowingThrough) {
        const uint8_t* now = frame->GetPixels() + size_t(run.m_Y) * stride + size_t(run.m_Left) * 4;
        // Counted in pixels of the packed box: in a box 30 wide, a run three rows down and 5 from
        // its left edge starts at pixel 95, byte 380.
        const size_t inBox = size_t(run.m_Y - m_ShownBox.top) * size_t(width) + size_t(run.m_Left - m_ShownBox.left);
        const uint8_t* before = m_PixelsBefore.data() + inBox * 4;
        if (memcmp(now, before, size_t(run.m_Right - run.m_Left) * 4) != 0)
            return false;
    }
    // With no runs the drawing hides the whole box, and the scene beneath cannot matter.
    return true;
}

// The parts drawn twice on the area frame, over black and over white, at the very coordinates of
// the back buffer. Every blend mode gives a channel that never falls as the channel beneath it
// rises, so a pixel drawn the same over both extremes is drawn the same over anything.
void CHud::FindShowingThrough(float opacity)
{
    m_ShowingThrough.clear();
    // Set before the early returns, so an empty box or an area frame without pixels is not looked
    // into again for the same look.
    m_ThroughKnown = true;
    const CRect& box = m_ShownBox;
    if (box.right <= box.left)
        return;
    if (!m_pAreaFrame->GetPixels()) {
        // Nothing to draw on: the whole box counts as showing through.
        for (int32_t y = box.top; y < box.bottom; ++y)
            m_ShowingThrough.push_back(SRun{ y, box.left, box.right });
        return;
    }
    std::vector<uint8_t> overBlack, overWhite;
    // The pixels have to be written this time, not only marked. The mark-only mode is set again
    // after both drawings.
    m_pAreaFrame->SetDirtyMode(DirtyModeNormal);
    for (const uint8_t beneath : { uint8_t(0), uint8_t(0xFF) }) {
        const size_t stride = size_t(m_pAreaFrame->GetStride()) * 4;
        uint8_t* row = m_pAreaFrame->GetPixels() + size_t(box.top) * stride + size_t(box.left) * 4;
        // Only the box is filled, as nothing outside it is compared. Both passes start from their
        // own fill, so the second does not draw over the first.
        for (int32_t y = box.top; y < box.bottom; ++y, row += stride)
            memset(row, beneath, size_t(box.GetWidth()) * 4);
        DrawPartsAside(opacity);
        CopyBox(m_pAreaFrame, box, beneath ? overWhite : overBlack);
    }
    m_pAreaFrame->SetDirtyMode(DirtyModeMarkOnly);
    const uint32_t* black = reinterpret_cast<const uint32_t*>(overBlack.data());
    const uint32_t* white = reinterpret_cast<const uint32_t*>(overWhite.data());
    const int32_t width = box.GetWidth();
    for (int32_t y = 0; y < box.GetHeight(); ++y)
        for (int32_t x = 0; x < width;) {
            const size_t at = size_t(y) * size_t(width);
            // A whole pixel is compared at once. An opaque one is the same in both drawings; an
            // untouched one stays 0 in one and 0xFF in the other, and so counts as showing
            // through.
            if (black[at + size_t(x)] == white[at + size_t(x)]) {
                ++x;
                continue;
            }
            int32_t end = x + 1;
            while (end < width && black[at + size_t(end)] != white[at + size_t(end)])
                ++end;
            // The right end is exclusive. With the box at left 100, differing pixels 3, 4 and 5
            // become the run from 103 to 106.
            m_ShowingThrough.push_back(SRun{ box.top + y, box.left + x, box.left + end });
            x = end;
        }
}

void CHud::DrawProgress(CFrameInterface* target, const CPoint& origin)
{
    const bool endOfLevel = m_Phase == kHudEndOfLevel;
    const CHudOptions* options = GetHudOptions();
    const float fraction = endOfLevel ? 0.0f : m_ShownEscalation;
    // Halves round away from zero: up in magnitude.
    const int32_t retract = int32_t(lroundf(float(options->m_ProgressFrameRetractAmount) * (1.0f - fraction)));

    if (options->m_ProgressScale >= 0)
        if (CFrame* scale = GetFramesList()->GetItem(uint32_t(options->m_ProgressScale))) {
            CRect clip;
            // The clip edge stays fixed while the scale moves, so the part of the scale below it
            // is cut off and more comes into view as the escalation grows.
            clip.Set(-kFarEdge, -kFarEdge, kFarEdge, origin.y + options->m_ProgressFrameClipY);
            target->BlitAtClipped(scale, origin.x, origin.y + retract, clip, &CBlitTrans::SInstance());
        }
    if (endOfLevel || options->m_ProgressFont < 0)
        return;
    CFont* font = GetFontList()->GetItem(uint32_t(options->m_ProgressFont));
    if (!font)
        return;
    CJString points;
    points.FormatWithThousands(m_pPlayfield->GetPointsPerBox());
    // The points get the same shift as the scale and move along with it.
    font->DrawText(target, origin.x + options->m_ProgressPosition.x,
                   origin.y + options->m_ProgressPosition.y + retract, points, TEXT_ALIGN_CENTER);
}

void CHud::DrawTimer(CFrameInterface* target, const CPoint& origin)
{
    CSequence* fill = SequenceAt(GetHudOptions()->m_Fill);
    if (!fill)
        return;
    // Both fractions answer 0 for a board without time to play.
    const CBoardLayout* board = m_pPlayfield->GetBoard();
    // Without a board the fraction stays 0, which picks the last frame.
    float fraction = 0.0f;
    if (board)
        fraction = m_Phase == kHudEndOfLevel ? board->GetCountdownTimeFraction() : board->GetTimeRemainingFraction();
    if (m_Phase == kHudOpening)
        fraction = 0.0f;
    else if (m_Phase == kHudTimerFill)
        fraction *= m_PhaseTimer;
    // The first frame stands for the full time, the last for none.
    DrawFrame(target, fill->GetFrameAtFraction(1.0f - fraction), origin, fill->GetBlitType());
}

void CHud::DrawPowerUp(CFrameInterface* target, const CHudPlacement& placement)
{
    if (!m_pPlayfield->IsPowerUpEnabled())
        return;
    const CHudOptions* options = GetHudOptions();
    const CPoint place = Add(placement.m_Origin, placement.m_ClearPowerupOffset);
    // The playfield decides whether the icon is charged; m_ShownCharge only picks the filling
    // frame, so the charged picture can appear before the eased filling has reached its end.
    if (!m_pPlayfield->IsPowerUpCharged()) {
        if (CSequence* background = SequenceAt(options->m_ClearPowerupBackground))
            DrawFrame(target, background->GetFrame(0), place, background->GetBlitType());
        if (CSequence* filling = SequenceAt(options->m_ClearPowerupFilling))
            DrawFrame(target, filling->GetFrameAtFraction(m_ShownCharge), place, filling->GetBlitType());
        return;
    }
    int32_t look = options->m_ClearPowerupCharged;
    if (m_FlashTime > 0.0f)
        look = options->m_ClearPowerupRecentlyCharged;
    CRect icon;
    GetPowerUpRect(icon);
    // A pointer over the icon beats the flash.
    if (CBrinewickPlayfield::IsAnyCursorInRect(icon))
        look = options->m_ClearPowerupHover;
    if (CSequence* sequence = SequenceAt(look))
        DrawFrame(target, sequence->GetCurrentFrame(), place, sequence->GetBlitType());
}

void CHud::DrawMenuButton(CFrameInterface* target, const CPoint& origin)
{
    // Placed again from the origin being drawn at, because the rectangle read next decides both
    // the offset and the clip.
    PlaceMenuButton(origin);
    CJButton* button = GetMenuButton();
    const CRect& rect = button->GetRect();
    COffsetClippedProxyFrame proxy(target);
    proxy.SetOffset(-rect.left, -rect.top);
    CRect clip;
    // The clip is in the button's own coordinates, from 0, 0 to its size; the button's place on
    // the target is carried by the offset.
    clip.Set(0, 0, rect.GetWidth(), rect.GetHeight());
    proxy.SetClipRect(clip);
    button->Draw(&proxy);
}

// ---- input -------------------------------------------------------------------------------------------------

bool CHud::HandlePress(uint32_t player, const CPoint& point)
{
    // The rectangle tested has to be that of the present phase, as the end-of-level placement is
    // chosen separately. The button is tested before the icon and wins where they overlap.
    PlaceMenuButton(GetPlacement(m_Phase == kHudEndOfLevel).m_Origin);
    if (Contains(GetMenuButton()->GetRect(), point)) {
        // The game opens the pause menu only when the playfield allows pausing; the press is the
        // display's either way.
        PlayfieldFrontEndCalls::OpenPauseMenu();
        return true;
    }
    if (!m_pPlayfield->IsPowerUpEnabled())
        return false;
    CRect icon;
    GetPowerUpRect(icon);
    if (!Contains(icon, point))
        return false;
    // A refused toggle is not counted, because the second test runs only after a success. The
    // comparison is for equality, so toggles 1 to 3 show nothing, the 4th shows the tip and the
    // 5th does not.
    if (m_pPlayfield->TogglePowerUp(player) && ++g_IconToggles == kShortcutTipToggle)
        ShowTutorialOnceForRect(FindTutorial("Power-up Shortcut Tip"), icon, false);
    // A press on the icon counts as taken even when the toggle was refused, so it does not go
    // through to the board behind it.
    return true;
}

void CHud::ShowTimerTutorial()
{
    // Asked on every update of the second half of the filling.
    static int32_t s_TimerCard = -1;
    const int32_t card = FindTutorialKept("Timer", s_TimerCard);
    CRect rect;
    // The rectangle is reckoned at each call, so the card points at the display's present place.
    // With steps of 0.01 the second half of the filling makes about 150 calls.
    GetTimerRect(rect);
    ShowTutorialOnceForRect(card, rect, false);
}

// ---- the current display ------------------------------------------------------------------------------

CHud* GetHud()
{
    CBrinewickPlayfield* playfield = GetCurrentPlayfield();
    // The playfield owns the display, so callers should ask again and not hold the pointer beyond
    // the playfield's life.
    return playfield ? playfield->GetHud() : nullptr;
}
