// The shipped menus and panels laid out as a player meets them: the real game started over the
// packed data (its main menu open), then measured. The main menu's labels keep a margin inside
// their buttons, which sit in the middle of their panel; the title over the main menu is either
// wholly covered or wholly clear of the menus that open in front of it; and no text of a panel
// set is drawn on or against the title plate that hangs from its window's top edge, and the
// longest titles of the menus and boxes, and the widest player's name, stand on that plate whole;
// the welcome line holds that name on one line. The maker's mark at the start writes its name in
// the middle of the plaque drawn for it.
#include "DataCheck.h"
#include "ScriptedSession.h"

#include "BlitType.h"
#include "Brinewick.h"
#include "Font.h"
#include "Frame.h"
#include "FrameOverlayJWindowOverlay.h"
#include "FrameOverlayOptions.h"
#include "FontList.h"
#include "FrameList.h"
#include "FrameOverlayTextOverlay.h"
#include "JButton.h"
#include "JFrameWindow.h"
#include "MainMenu.h"
#include "MenuWindow.h"
#include "OffsetProxyFrame.h"
#include "OptionsMenu.h"
#include "PixelColor.h"
#include "PlayerMenus.h"
#include "Rect.h"
#include "ScreenWindow.h"
#include "TextSubstitutionList.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::string kArchive = MARLOWIND_DATA_ZIP;
// Pixels between a label's text and its button's edge, at each side: the skin's border takes two
// of them.
constexpr int kButtonTextMargin = 6;
// How far above a window's top edge its caption plate reaches, with a few pixels to spare.
constexpr int kPlateOverhang = 20;
// Pixels of the title plate's colour that a panel's text keeps away from, in every direction.
constexpr int kPlateClearance = 4;

std::string RectText(const CRect& rect)
{
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom);
}

// A picture of the screen's size to draw overlays into, black to begin with.
struct CPicture
{
    CPicture()
    {
        m_Frame.Create(800, 600, 32);
        m_Frame.Fill(CPixelColor(0, 0, 0, 255));
    }
    CPixelColor At(int x, int y)
    {
        CPixelColor color;
        m_Frame.GetPixelColor(x, y, color);
        return color;
    }

    CFrame  m_Frame;
};

bool Same(const CPixelColor& a, const CPixelColor& b)
{
    return a.m_Red == b.m_Red && a.m_Green == b.m_Green && a.m_Blue == b.m_Blue;
}

// The title plate is gilded: red well above blue, where the windows' glass is the other way round.
bool IsPlate(const CPixelColor& color)
{
    return int(color.m_Red) - int(color.m_Blue) > 40;
}

// Values such as the game passes its screens, long ones where a player's name or a set's goes.
const CTextSubstitutionList& Arguments()
{
    static CTextSubstitutionList list;
    if (list.GetCount() == 0) {
        for (const char* name : { "%s[BoardSetName]", "%s[PlayerName]", "%s[MyName]", "%s[WinningPlayer]",
                                  "%s[WhoGotLastMatch]" })
            AddFrameOverlayArgument(list, name, "Marguerite");
        AddFrameOverlayArgument(list, "%s[Version]", "1.3 Build 24");
        AddFrameOverlayArgument(list, "%s[Time]", "12:01");
        AddFrameOverlayArgument(list, "%s[TotalTime]", "1:02:03");
        AddFrameOverlayArgument(list, "%s[TimeIsRecord]", "New Record");
        AddFrameOverlayArgument(list, "%s[ScoreIsRecord]", "New Record");
        AddFrameOverlayArgument(list, "%s[MyLastTileBonus]", "+500");
        AddFrameOverlayArgument(list, "%s[MyLocksBonus]", "+3");
        AddFrameOverlayArgument(list, "%[BonusPoints]", "2,281");
        for (const char* name : { "%d[LevelNumber]", "%d[Lives]", "%d[MyLocksCleared]", "%d[TimesMeterMaxed]" })
            AddFrameOverlayNumberArgument(list, name, 12);
        for (const char* name : { "%d[Score]", "%d[ThisLevelScore]", "%d[WinningScore]", "%d[MyTotal]", "%d[MyTiles]",
                                  "%d[LastMatchBonus]", "%d[TotalScore]", "%d[MatchesWithMaxedMeter]" })
            AddFrameOverlayNumberArgument(list, name, 123456);
    }
    return list;
}

// Draws the set's overlays that the filter accepts into the picture. A set authored around x = 0
// (a column of the competitive results) is drawn in the middle, as the game draws one player's.
void DrawSome(CFrameOverlayOptions* set, CPicture& picture, const std::function<bool(uint32_t)>& filter)
{
    bool column = false;
    for (uint32_t i = 0; i < set->GetOverlayCount(); ++i)
        if (CFrameOverlayJWindowOverlay* window = dynamic_cast<CFrameOverlayJWindowOverlay*>(set->GetOverlay(i)))
            column = column || window->GetPosition().x < 0;
    COffsetProxyFrame moved(&picture.m_Frame, column ? -400 : 0, 0);
    CFrameOverlayDrawContext context { &moved, &Arguments(), set };
    for (uint32_t i = 0; i < set->GetOverlayCount(); ++i)
        if (CFrameOverlayOverlay* overlay = set->GetOverlay(i))
            if (filter(i))
                overlay->Draw(context);
}

// The rectangle of the pixels in which the two pictures differ (empty when none do).
CRect Difference(CPicture& a, CPicture& b)
{
    CRect found;
    found.Set(800, 600, 0, 0);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (!Same(a.At(x, y), b.At(x, y))) {
                found.left = std::min(found.left, x);
                found.top = std::min(found.top, y);
                found.right = std::max(found.right, x + 1);
                found.bottom = std::max(found.bottom, y + 1);
            }
    return found;
}

// The main menu's buttons, top to bottom.
std::vector<CJButton*> MenuButtons()
{
    return { g_MainMenu->GetPlayButton(), g_MainMenu->GetRelaxedPlayButton(), g_MainMenu->GetFlocktapButton(),
             g_MainMenu->GetZuZodeButton(), g_MainMenu->GetOptionsButton(), g_MainMenu->GetExitButton() };
}

void CheckLabelMargins(std::vector<std::string>& findings)
{
    for (CJButton* button : MenuButtons()) {
        const int width = button->GetFont()->GetTextWidth(button->GetText());
        const int margin = (button->GetAbsoluteRect().GetWidth() - width) / 2;
        if (margin < kButtonTextMargin)
            findings.push_back("\"" + std::string(button->GetText().GetText()) + "\" is " + std::to_string(width) +
                               " pixels wide in a button of " + std::to_string(button->GetAbsoluteRect().GetWidth()) +
                               ": " + std::to_string(margin) + " pixels at each side");
    }
}

void CheckPanelMargins(std::vector<std::string>& findings)
{
    const CRect panel = g_MainMenu->GetPanel()->GetAbsoluteRect();
    for (CJButton* button : MenuButtons()) {
        const CRect rect = button->GetAbsoluteRect();
        const int left = rect.left - panel.left, right = panel.right - rect.right;
        if (std::abs(left - right) > 1)
            findings.push_back("\"" + std::string(button->GetText().GetText()) + "\" stands " + std::to_string(left) +
                               " pixels from the panel's left edge and " + std::to_string(right) + " from its right edge");
    }
}

// The menu in front on the screen, of the class asked for; null when there is none.
template <class Menu>
Menu* FrontMenu()
{
    for (CJWindow* window = g_Game->GetScreenWindow()->GetFirstChild(); window; window = window->GetNextSibling())
        if (Menu* menu = dynamic_cast<Menu*>(window))
            return menu;
    return nullptr;
}

// The title's pixels are either all hidden behind the menu or clear of it by the height of its
// caption plate, which hangs above the window's top edge.
void CheckTitleAgainst(const CRect& title, CJWindow* menu, const char* name, std::vector<std::string>& findings)
{
    if (!menu) {
        findings.push_back(std::string("no ") + name + " opened");
        return;
    }
    const CRect window = menu->GetAbsoluteRect();
    const bool covered = title.left >= window.left && title.right <= window.right && title.top >= window.top &&
                         title.bottom <= window.bottom;
    CRect reach = window;
    reach.top -= kPlateOverhang;
    const bool clear = title.right <= reach.left || title.left >= reach.right || title.bottom <= reach.top ||
                       title.top >= reach.bottom;
    if (!covered && !clear)
        findings.push_back(std::string("the main menu's title at ") + RectText(title) + " is cut by the " + name + " at " +
                           RectText(window));
}

void CheckTitleBehindMenus(CScriptedSession& session, std::vector<std::string>& findings)
{
    const int32_t index = GetFrameOverlayOptionsList()->FindIndex("Main Menu", -1);
    if (index < 0) {
        findings.push_back("no overlay set \"Main Menu\"");
        return;
    }
    CFrameOverlayOptions* set = GetFrameOverlayOptionsList()->GetItem(uint32_t(index));
    CPicture blank, drawn;
    DrawSome(set, drawn, [](uint32_t i) { return i == 0; });
    const CRect title = Difference(drawn, blank);
    if (title.right <= title.left) {
        findings.push_back("the main menu's title draws nothing");
        return;
    }

    session.Click(g_MainMenu->GetOptionsButton());
    session.PassUntil([] { return FrontMenu<CBrinewickOptionsMenu>() != nullptr; }, 300);
    CBrinewickOptionsMenu* options = FrontMenu<CBrinewickOptionsMenu>();
    CheckTitleAgainst(title, options, "options menu", findings);
    if (options)
        options->RequestClose();
    session.PassUntil([] { return g_MainMenu && g_MainMenu->IsVisible(); }, 300);

    session.Click(g_MainMenu->GetChangePlayerArea());
    session.PassUntil([] { return FrontMenu<CPlayerSelectAndEditMenu>() != nullptr; }, 300);
    CheckTitleAgainst(title, FrontMenu<CPlayerSelectAndEditMenu>(), "player selection", findings);
}

void CheckMainMenu(CScriptedSession& session, std::vector<std::string>& findings)
{
    CheckPanelMargins(findings);
    CheckTitleBehindMenus(session, findings);
}

void CheckMainMenuLabels(CScriptedSession&, std::vector<std::string>& findings)
{
    CheckLabelMargins(findings);
}

// Every set that draws a skinned window: a window without a title shows no title plate (an empty
// plate reads as a heading gone missing), and where a plate stands every text of the set, drawn
// over the windows alone, keeps its pixels' distance from the plate's.
void CheckPanelTexts(CScriptedSession&, std::vector<std::string>& findings)
{
    CFrameOverlayOptionsList* list = GetFrameOverlayOptionsList();
    uint32_t panels = 0;
    for (uint32_t s = 0; s < list->GetCount(); ++s) {
        CFrameOverlayOptions* set = list->GetItem(s);
        if (!set)
            continue;
        auto isWindow = [set](uint32_t i) { return dynamic_cast<CFrameOverlayJWindowOverlay*>(set->GetOverlay(i)) != nullptr; };
        bool windowed = false, titled = false;
        for (uint32_t i = 0; i < set->GetOverlayCount(); ++i)
            if (auto* window = dynamic_cast<CFrameOverlayJWindowOverlay*>(set->GetOverlay(i))) {
                windowed = true;
                titled = titled || !window->GetTitle().GetEnglish().IsEmpty();
            }
        if (!windowed)
            continue;
        ++panels;
        CPicture windows;
        DrawSome(set, windows, isWindow);
        uint32_t plate = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                plate += IsPlate(windows.At(x, y)) ? 1 : 0;
        if (plate == 0)
            continue;
        const std::string name = list->GetNameString(s).GetText();
        if (!titled)
            findings.push_back("\"" + name + "\": its windows have no title, but a title plate shows");
        for (uint32_t t = 0; t < set->GetOverlayCount(); ++t) {
            CFrameOverlayTextOverlay* text = dynamic_cast<CFrameOverlayTextOverlay*>(set->GetOverlay(t));
            if (!text)
                continue;
            CPicture both;
            DrawSome(set, both, [&](uint32_t i) { return isWindow(i) || i == t; });
            const CRect ink = Difference(both, windows);
            bool touches = false;
            for (int y = ink.top; y < ink.bottom && !touches; ++y)
                for (int x = ink.left; x < ink.right && !touches; ++x) {
                    if (Same(both.At(x, y), windows.At(x, y)))
                        continue;
                    for (int dy = -kPlateClearance; dy <= kPlateClearance && !touches; ++dy)
                        for (int dx = -kPlateClearance; dx <= kPlateClearance && !touches; ++dx) {
                            const int px = x + dx, py = y + dy;
                            touches = px >= 0 && px < 800 && py >= 0 && py < 600 && IsPlate(windows.At(px, py));
                        }
                }
            if (touches)
                findings.push_back("\"" + name + "\": \"" + std::string(text->GetText().GetEnglish().GetText()) +
                                   "\" at " + RectText(ink) + " touches the title plate");
        }
    }
    if (panels < 6)
        findings.push_back("only " + std::to_string(panels) + " overlay sets draw a window");
}

// The start's maker's mark as the slide show builds it: the picture copied with its top-left
// corner at (0, 0), its overlay set drawn over the copy. The name's pixels are centred on the
// plaque's row under them.
void CheckMakersMark(CScriptedSession&, std::vector<std::string>& findings)
{
    const int32_t frameIndex = GetFramesList()->FindIndex("CompanyLogo", -1);
    const int32_t setIndex = GetFrameOverlayOptionsList()->FindIndex("CompanyLogo", -1);
    if (frameIndex < 0 || setIndex < 0) {
        findings.push_back("no picture or overlay set \"CompanyLogo\"");
        return;
    }
    CFrame* logo = GetFramesList()->GetItem(uint32_t(frameIndex));
    CRect bounds;
    logo->GetBounds(bounds);
    CFrame plain, named;
    for (CFrame* copy : { &plain, &named }) {
        copy->Create(uint32_t(bounds.GetWidth()), uint32_t(bounds.GetHeight()), 32);
        copy->Fill(CPixelColor(0, 0, 0, 255));
        copy->BlitAt(logo, -bounds.left, -bounds.top, CBlitTypeList::Get().GetValue(BLIT_TYPE_NORMAL));
    }
    GetFrameOverlayOptionsList()->GetItem(uint32_t(setIndex))->DrawOverlays(&named, &Arguments());
    CRect ink;
    ink.Set(bounds.GetWidth(), bounds.GetHeight(), 0, 0);
    for (int y = 0; y < bounds.GetHeight(); ++y)
        for (int x = 0; x < bounds.GetWidth(); ++x) {
            CPixelColor a, b;
            plain.GetPixelColor(x, y, a);
            named.GetPixelColor(x, y, b);
            if (!Same(a, b)) {
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
        }
    if (ink.right <= ink.left) {
        findings.push_back("the maker's mark has no name");
        return;
    }
    const int row = (ink.top + ink.bottom) / 2;
    int left = -1, right = -1;
    for (int x = 0; x < bounds.GetWidth(); ++x) {
        CPixelColor color;
        plain.GetPixelColor(x, row, color);
        if (std::max({ color.m_Red, color.m_Green, color.m_Blue }) > 40) {
            left = left < 0 ? x : left;
            right = x + 1;
        }
    }
    if (left < 0 || ink.left < left || ink.right > right)
        findings.push_back("the maker's name at " + RectText(ink) + " is not on its plaque (" + std::to_string(left) + ".." +
                           std::to_string(right) + ")");
    else if (std::abs((ink.left + ink.right) - (left + right)) > 4)
        findings.push_back("the maker's name spans " + std::to_string(ink.left) + ".." + std::to_string(ink.right) +
                           " on a plaque spanning " + std::to_string(left) + ".." + std::to_string(right));
}

// The widest name a player can give: as many characters as the name field takes, all of them the
// font's widest printable one.
CJString WidestName(CFont* font)
{
    char widest = 'W';
    int most = -1;
    for (char c = '!'; c <= '~'; ++c) {
        const char text[2] = { c, 0 };
        const int width = font->GetTextWidth(CJString(text));
        if (width > most) {
            most = width;
            widest = c;
        }
    }
    return CJString(std::string(size_t(CNewPlayerMenu::kMaximumNameLength), widest).c_str());
}

// The windows' title plate, a picture of one width, holds the longest titles of the menus and
// boxes in the skin's heading font with room to spare at both rounded ends; so does the main
// menu's panel, whose caption is the player's name, for the widest name.
void CheckTitlesOnThePlate(CScriptedSession&, std::vector<std::string>& findings)
{
    const int32_t plateIndex = GetFramesList()->FindIndex("Brinewick/Title Plate", -1);
    const int32_t fontIndex = GetFontList()->FindIndex("Heading Blue", -1);
    if (plateIndex < 0 || fontIndex < 0) {
        findings.push_back("no title plate or heading font");
        return;
    }
    CFrame* plate = GetFramesList()->GetItem(uint32_t(plateIndex));
    CFont* font = GetFontList()->GetItem(uint32_t(fontIndex));
    CRect bounds;
    plate->GetBounds(bounds);
    CFrame copy;
    copy.Create(uint32_t(bounds.GetWidth()), uint32_t(bounds.GetHeight()), 32);
    copy.Fill(CPixelColor(0, 0, 0, 255));
    copy.BlitAt(plate, -bounds.left, -bounds.top, CBlitTypeList::Get().GetValue(BLIT_TYPE_NORMAL));
    // The widest row of gilding is the plate's middle; the text needs its rounded ends clear.
    int span = 0;
    for (int y = 0; y < bounds.GetHeight(); ++y) {
        int left = -1, right = -1;
        for (int x = 0; x < bounds.GetWidth(); ++x) {
            CPixelColor color;
            copy.GetPixelColor(x, y, color);
            if (IsPlate(color)) {
                left = left < 0 ? x : left;
                right = x + 1;
            }
        }
        span = std::max(span, right - left);
    }
    constexpr int kEndRoom = 10;
    const CJString titles[] = { CJString("Restart Level Confirmation"), CJString("Remove all Players Confirmation"),
                                CJString("One Minute Warning!"), WidestName(font) };
    for (const CJString& title : titles) {
        const int width = font->GetTextWidth(title);
        if (width + 2 * kEndRoom > span)
            findings.push_back(std::string("\"") + title.GetText() + "\" is " + std::to_string(width) +
                               " pixels wide on a plate of " + std::to_string(span));
    }
}

// The welcome line under the game's title, in the darker water where white reads, holds the widest
// name on one line.
void CheckWelcomeLine(CScriptedSession&, std::vector<std::string>& findings)
{
    const int32_t index = GetFrameOverlayOptionsList()->FindIndex("Main Menu Welcome", -1);
    if (index < 0) {
        findings.push_back("no overlay set \"Main Menu Welcome\"");
        return;
    }
    CFrameOverlayOptions* set = GetFrameOverlayOptionsList()->GetItem(uint32_t(index));
    const char kName[] = "%s[PlayerName]";
    uint32_t named = 0;
    for (uint32_t i = 0; i < set->GetOverlayCount(); ++i) {
        CFrameOverlayTextOverlay* text = dynamic_cast<CFrameOverlayTextOverlay*>(set->GetOverlay(i));
        CFont* font = text ? text->ChooseFont(set) : nullptr;
        if (!font || text->GetText().GetEnglish().Find(kName) < 0)
            continue;
        ++named;
        CJString line = text->GetText().GetEnglish();
        line.ReplaceAll(kName, WidestName(font));
        const int width = font->GetTextWidth(line);
        if (width > int(text->GetBoxWidth()))
            findings.push_back("\"" + std::string(line.GetText()) + "\" is " + std::to_string(width) +
                               " pixels wide in a line of " + std::to_string(text->GetBoxWidth()));
    }
    if (named == 0)
        findings.push_back("no welcome line names the player");
}

// Each check starts the game, which changes the process for good: it runs in a child.
std::vector<std::string> InChild(void (*check)(CScriptedSession&, std::vector<std::string>&))
{
    return RunCheckInChild("marlowind-menu-layout", "the game",
                           [check](const std::string& work, std::vector<std::string>& findings) {
                               CScriptedSession session(true);
                               std::string error;
                               if (!session.Start(kArchive, work, error))
                                   findings.push_back(error);
                               else
                                   check(session, findings);
                           });
}

std::string Lines(const std::vector<std::string>& findings)
{
    std::string text;
    for (const std::string& finding : findings)
        text += finding + "\n";
    return text;
}

TEST(ShippedMenuLayoutTest, MainMenuLabelsHaveRoomInTheirButtons)
{
    EXPECT_EQ("", Lines(InChild(CheckMainMenuLabels)));
}

TEST(ShippedMenuLayoutTest, MainMenuButtonsStandMidPanelAndItsTitleIsNeverHalfCovered)
{
    EXPECT_EQ("", Lines(InChild(CheckMainMenu)));
}

TEST(ShippedMenuLayoutTest, PanelsWithoutATitleShowNoPlateAndTextsKeepClearOfPlates)
{
    EXPECT_EQ("", Lines(InChild(CheckPanelTexts)));
}

TEST(ShippedMenuLayoutTest, TheLongestTitlesStandWholeOnTheTitlePlate)
{
    EXPECT_EQ("", Lines(InChild(CheckTitlesOnThePlate)));
}

TEST(ShippedMenuLayoutTest, TheWidestPlayerNameWelcomesOnOneLine)
{
    EXPECT_EQ("", Lines(InChild(CheckWelcomeLine)));
}

TEST(ShippedMenuLayoutTest, TheMakersNameStandsInTheMiddleOfItsPlaque)
{
    EXPECT_EQ("", Lines(InChild(CheckMakersMark)));
}

} // namespace
