// Tutorial cards, the players' histories of them, and the card window.
#include "Tutorials.h"

#include "ArrayProperty.h"
#include "AudioArray.h"
#include "BlitTrans.h"
#include "CommandTemplates.h"
#include "Frame.h"
#include "FrameList.h"
#include "GameBase.h"
#include "JButton.h"
#include "JStatic.h"
#include "ListChoiceProperty.h"
#include "NamedGeneralObject.h"
#include "ObjectPointerProperty.h"
#include "OffsetClippedProxyFrame.h"
#include "PlayerStats.h"
#include "PrintableText.h"
#include "PropertyTypes.h"
#include "ScreenWindow.h"
#include "SequenceList.h"
#include "SkinTheme.h"
#include "StringParse.h"
#include "Stats.h"
#include "ThemeSpecifier.h"
#include "ValueProperties.h"
#include "WindowedBrowsableImage.h"

#include <stdio.h>

// Shows tutorial cards, once per player unless forced, and remembers which were shown.
// ShowTutorialOnce checks the index and the current player's history, records the card, and
// ShowTutorialWindow then builds the window and hands it to the game or the installed opener. The
// window fades in; StartClosing only marks it as closing, and Update fades it out and requests the
// close. This pointer, set by the window's constructor and cleared by its destructor, is how the
// free functions reach the open card. Histories hang on players as a dynamic property, which must
// be registered after the history's class.
CTutorialWindow* g_TutorialWindow = nullptr;

namespace {

// Where a card keeps away from the screen's edges, and how far its arrow reaches into the target.
const int kScreenRightLimit = 790;
const int kScreenTopLimit = 10;
const int kScreenLeftLimit = 10;
const int kScreenBottomLimit = 590;
const int kArrowOverlap = 7;
// The arrow reaches outside the window: its drawing may leave the window by this much.
const int kArrowClipMargin = 100;
const int kTextMarginX = 10;

// Fallback for opening a card, used only when there is no game or it has no screen window; null
// when none is installed.
void (*g_WindowOpener)(CJWindow* window) = nullptr;

void PlayCue(int32_t index)
{
    // Only a negative index means silence; 0 is played like any other entry.
    if (index >= 0)
        GetAudioArray().PlayByIndex(uint32_t(index), CAudioPlayParams::SPlain());
}

// Null for an index outside the list, so callers test the result and treat a missing arrow as
// having no size.
CFrame* GetFrame(int32_t index)
{
    CFrameList* frames = GetFramesList();
    if (index < 0 || uint32_t(index) >= frames->GetCount())
        return nullptr;
    return frames->GetItem(uint32_t(index));
}

// A history entry is stored by the card's name. A card that has since left the list must not make
// the whole player record unreadable: the entry reads as -1, and the history drops it after the read.
class CTutorialChoiceProperty : public CListProperty
{
public:
    CTutorialChoiceProperty(const char* name, const char* units, uint32_t valueOffset, uint32_t valueSize,
                            int32_t editMode, CVirtualArray* list, const char* defaultName, Setter setter,
                            uint32_t listOption)
        : CListProperty(name, units, valueOffset, valueSize, editMode, list, defaultName, setter, listOption)
    {
    }

    // Without this override a clone would come from the base class and lose the ReadText below.
    CProperty* Clone() const override
    {
        return new (__FILE__, __LINE__) CTutorialChoiceProperty(*this);
    }

    bool ReadText(void* object, const CJString& text, CFile* file) const override
    {
        CJString narrowCopy;
        const char* name = GetNarrowPropertyText(text, narrowCopy);
        CVirtualArray* list = GetList(object);
        // Only a real name that the list lacks is caught here; blank text and a missing list take
        // the base class's path.
        if (name && !IsWhitespaceString(name) && list && list->FindIndex(name, -1) == -1) {
            fprintf(stderr, "The tutorial history names \"%s\", which the tutorial list does not hold: "
                            "the entry is dropped.\n", PrintableText(CJString(name)).GetText());
            // Returning true lets the read go on; the -1 is a mark that CTutorialHistory::PostRead
            // removes.
            Value<int32_t>(object) = -1;
            return true;
        }
        return CListProperty::ReadText(object, text, file);
    }
};

// The "Tutorial History" of every object; made by this unit's static initialiser, after the
// history's class is registered.
CPObjectProperty* MakeTutorialHistoryProperty()
{
    CPObjectProperty* property = new (__FILE__, __LINE__)
        CPObjectProperty("Tutorial History", 0, uint32_t(sizeof(CObject*)), CTutorialHistory::SGetClassInfo(),
                         PROPERTY_SHOWN, nullptr, CPObjectProperty::Setter());
    RegisterDynamicProperty(CObject::SGetClassInfo(), property, DYNAMIC_MENU_NONE, nullptr);
    return property;
}

} // namespace

// ---- the card --------------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CTutorial, 1.0f)
{
    // Index 0 means a card without a picture: the window's constructor then puts the text at the
    // top left.
    CLASS_PROPERTY(CListProperty, "Art", nullptr, m_Art, PROPERTY_SHOWN, GetSequenceList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CJStringProperty, "Text", nullptr, m_Text, PROPERTY_SHOWN, kLocalizedString, "", nullptr);
    // A card without the button ignores keys and is not modal, so it stays until code calls
    // CloseTutorialWindow or another card replaces it.
    CLASS_PROPERTY(CBoolProperty, "Has Ok Button", nullptr, m_HasOkButton, PROPERTY_SHOWN, 1u, nullptr);
}

CTutorial::CTutorial()
    : m_Art(0), m_HasOkButton(1)
{
    ResetToDefaults();
}

CTutorial::~CTutorial()
{
    DestructOwnProperties();
}

CTutorialArray::CTutorialArray()
    : CObjectArrayTemplate<CTutorial, CTutorial>("Tutorial", "Resources")
{
}

CTutorialArray* GetTutorialArray()
{
    static CTutorialArray s_List;
    return &s_List;
}

// ---- the history ----------------------------------------------------------------------------------

// Made on first use, which this unit's static initialiser makes sure of.
CPObjectProperty* GetTutorialHistoryProperty()
{
    // The local static makes the registration happen exactly once, whichever caller comes first.
    static CPObjectProperty* const s_pProperty = MakeTutorialHistoryProperty();
    return s_pProperty;
}

IMPLEMENT_CLASS_INFO(CTutorialHistory, 0.0f)
{
    // In memory an element is an index into the tutorial list; in the file it is the card's name,
    // so reordering the list does not change what a history means.
    CTutorialChoiceProperty* card = ELEMENT_PROPERTY(CTutorialChoiceProperty, int32_t, "Has Been Displayed",
                                                     PROPERTY_SHOWN, GetTutorialArray(), nullptr, nullptr, 0);
    CLASS_ARRAY_PROPERTY("Have Been Displayed", m_TutorialIndexesHaveBeenDisplayed, PROPERTY_SHOWN, nullptr, card);
}

namespace {
// The dynamic property follows the history's class and comes before the display options' class.
[[maybe_unused]] CPObjectProperty* const g_pTutorialHistoryRegistered = GetTutorialHistoryProperty();
} // namespace

CTutorialHistory::CTutorialHistory()
{
    ResetToDefaults();
}

CTutorialHistory::~CTutorialHistory()
{
    DestructOwnProperties();
}

bool CTutorialHistory::HasBeenDisplayed(int32_t index) const
{
    // Find gives a position, so a hit at position 0 counts and only a negative result means
    // absent.
    return m_TutorialIndexesHaveBeenDisplayed.Find(index, 0) >= 0;
}

void CTutorialHistory::RecordDisplayed(int32_t index)
{
    // A card shown again by force is neither added twice nor saved again.
    if (HasBeenDisplayed(index))
        return;
    m_TutorialIndexesHaveBeenDisplayed.Add(index);
    // Saved at once, so the card stays recorded even if the game ends before its next regular
    // save.
    SaveStats(&GetStats());
}

void CTutorialHistory::PostRead(CGenericTypedCObjectPointer* place)
{
    CObject::PostRead(place);
    // Runs from the back so that a removal does not shift entries still to be checked. With {3,
    // -1, -1, 5}, the 5 stays, both -1 entries go, then 3 stays, leaving {3, 5}.
    for (uint32_t i = m_TutorialIndexesHaveBeenDisplayed.GetCount(); i > 0; --i)
        if (m_TutorialIndexesHaveBeenDisplayed[i - 1] < 0)
            m_TutorialIndexesHaveBeenDisplayed.RemoveAt(i - 1);
}


// Makes the history on the first request and attaches it to the player, so later calls return the
// same object.
CTutorialHistory* GetTutorialHistory(CPlayerStats* player)
{
    CPObjectProperty* property = GetTutorialHistoryProperty();
    CObject* held = property->GetDynamicObject(player);
    // The property can hold any CObject, so the kind is checked before the cast; an object of
    // another kind is replaced by a new history.
    if (held && held->IsKindOf(CTutorialHistory::SGetClassInfo()))
        return static_cast<CTutorialHistory*>(held);
    CTutorialHistory* history = new (__FILE__, __LINE__) CTutorialHistory;
    history->ResetToDefaults();
    property->SetDynamicObject(player, history);
    return history;
}

// ---- the display options ----------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CTutorialDisplayOptions, 0.0f)
{
    CLASS_PROPERTY(CListProperty, "JWindow Skin Theme", nullptr, m_SkinTheme, PROPERTY_SHOWN, GetSkinThemeList(),
                   nullptr, nullptr, 0);
    CLASS_PROPERTY(CJStringProperty, "Continue Text", nullptr, m_ContinueText, PROPERTY_SHOWN, kLocalizedString,
                   "Click mouse or press any key to continue", nullptr);
    // Seconds during which key presses are ignored, so a key already in use does not dismiss the
    // card unread. The button does not wait for it.
    CLASS_PROPERTY(CFloatProperty, "Continue Delay", nullptr, m_ContinueDelay, PROPERTY_SHOWN, 1.0f, nullptr, 0.0f,
                   0.0f, 0.0f);
    CLASS_PROPERTY(CUintProperty, "Maximum Text Width", nullptr, m_MaximumTextWidth, PROPERTY_SHOWN, 500u, nullptr,
                   0u, 0u);
    // The two centre positions apply only to a card shown without a target point.
    CLASS_PROPERTY(CUintProperty, "Horizontal Center Position", nullptr, m_HorizontalCenterPosition, PROPERTY_SHOWN,
                   300u, nullptr, 0u, 0u);
    CLASS_PROPERTY(CUintProperty, "Vertical Center Position", nullptr, m_VerticalCenterPosition, PROPERTY_SHOWN,
                   300u, nullptr, 0u, 0u);
    CLASS_PROPERTY(CFloatProperty, "Fade In Time", "Seconds", m_FadeInTime, PROPERTY_SHOWN, 0.3f, nullptr, 0.0f,
                   0.0f, 0.0f);
    CLASS_PROPERTY(CListProperty, "Open Sound", nullptr, m_OpenSound, PROPERTY_SHOWN, &GetAudioArray(), nullptr,
                   nullptr, 0);
    CLASS_PROPERTY(CFloatProperty, "Fade Out Time", "Seconds", m_FadeOutTime, PROPERTY_SHOWN, 0.3f, nullptr, 0.0f,
                   0.0f, 0.0f);
    CLASS_PROPERTY(CListProperty, "Close Sound", nullptr, m_CloseSound, PROPERTY_SHOWN, &GetAudioArray(), nullptr,
                   nullptr, 0);
    // The bottom arrow belongs to a card above its target, the top arrow to one below it. Index 0
    // draws no arrow.
    CLASS_PROPERTY(CListProperty, "Bottom Arrow", nullptr, m_BottomArrow, PROPERTY_SHOWN, GetFramesList(), nullptr,
                   nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Top Arrow", nullptr, m_TopArrow, PROPERTY_SHOWN, GetFramesList(), nullptr,
                   nullptr, 0);
}

CTutorialDisplayOptions::CTutorialDisplayOptions()
    : m_SkinTheme(0), m_ContinueDelay(0.0f), m_MaximumTextWidth(0), m_HorizontalCenterPosition(0),
      m_VerticalCenterPosition(0), m_FadeInTime(0.0f), m_OpenSound(0), m_FadeOutTime(0.0f), m_CloseSound(0),
      m_BottomArrow(0), m_TopArrow(0)
{
    ResetToDefaults();
}

CTutorialDisplayOptions::~CTutorialDisplayOptions()
{
    DestructOwnProperties();
}

CTutorialDisplayOptions* GetTutorialDisplayOptions()
{
    static TNamedGeneralObject<CTutorialDisplayOptions> s_Options("Tutorial Display Options");
    return s_Options.Get();
}

// ---- the card window -----------------------------------------------------------------------------------

CTutorialWindow::CTutorialWindow(CJWindow* themeSpecifier, int32_t index, const CPoint* point, const CPoint* size)
    : CJFrameWindow(themeSpecifier, CJString()),
      m_pPicture(nullptr), m_pText(nullptr), m_pContinueButton(nullptr), m_ContinueDelay(0.0f), m_Closing(0),
      m_ArrowFrame(0), m_ArrowX(0), m_ArrowY(0), m_TutorialIndex(index),
      m_HasTarget(point ? 1 : 0), m_Target(point ? *point : CPoint { 0, 0 })
{
    CTutorialDisplayOptions* options = GetTutorialDisplayOptions();
    g_TutorialWindow = this;
    // Starts invisible; Update raises the opacity from here.
    SetOpacity(0.0f);
    m_ContinueDelay = options->m_ContinueDelay;

    PlayCue(options->m_OpenSound);

    CTutorial* card = GetTutorialArray()->GetItem(uint32_t(index));
    if (card && card->m_Art != 0) {
        m_pPicture = new (__FILE__, __LINE__) CWindowedBrowsableImage(this, GetSequenceList(), card->m_Art);
        AddChild(m_pPicture, ePlaceClientTopLeft);
    }

    m_pText = new (__FILE__, __LINE__) CJStatic(this, card ? card->m_Text.GetTranslated() : CJString());
    m_pText->SetWrapWidth(int(options->m_MaximumTextWidth), -1);
    AddChild(m_pText, m_pPicture ? ePlaceBelowPrevious : ePlaceClientTopLeft, nullptr, kTextMarginX, kDefaultMargin);

    // An index without a card still gets the button, so the empty window can be dismissed.
    if (!card || card->m_HasOkButton) {
        m_pContinueButton = new (__FILE__, __LINE__) CJButton(this, options->m_ContinueText.GetTranslated());
        AddChild(m_pContinueButton, ePlaceBelowPreviousCentered);
        m_pContinueButton->SetCommand(new (__FILE__, __LINE__)
                                          CObjectFunctionCommand<CTutorialWindow>(this, &CTutorialWindow::StartClosing));
        SetModal(true);
    }

    // Centred only now, because the text and button added after the picture can change the width.
    if (m_pPicture)
        m_pPicture->CenterInParentHorizontally();

    // Comes after all children, since Place reads the window's final width and height.
    Place(point, size);
    SetDraggable(false);
}

CTutorialWindow::~CTutorialWindow()
{
    // The test keeps a late destruction from clearing the pointer to a newer card.
    if (g_TutorialWindow == this)
        g_TutorialWindow = nullptr;
}

// Puts the card above its target, or below when there is no room, and works out where the arrow
// goes relative to the window. The point is the target's centre; a null size counts as zero.
void CTutorialWindow::Place(const CPoint* point, const CPoint* size)
{
    CTutorialDisplayOptions* options = GetTutorialDisplayOptions();
    const int width = GetWidth();
    const int height = GetHeight();
    if (!point) {
        MoveTo(int(options->m_HorizontalCenterPosition) - width / 2, int(options->m_VerticalCenterPosition) - height / 2);
        return;
    }
    const CPoint targetSize = size ? *size : CPoint { 0, 0 };
    CRect arrowBounds;
    m_ArrowFrame = options->m_BottomArrow;
    if (CFrame* arrow = GetFrame(m_ArrowFrame))
        arrow->GetBounds(arrowBounds);
    int x = point->x - width / 2;
    if (x + width > kScreenRightLimit)
        x = kScreenRightLimit - width;
    // The left limit is applied last, so a card too wide for both limits keeps its left edge on
    // screen.
    if (x < kScreenLeftLimit)
        x = kScreenLeftLimit;
    // For a target centred at y 300 and 40 high, a card 100 high and an arrow 30 high: 300 - 20 -
    // 130 + 7 = 157. The card ends at 257 and the arrow at 287, 7 past the target's top edge at
    // 280.
    int y = point->y - targetSize.y / 2 - (height + arrowBounds.GetHeight()) + kArrowOverlap;
    // Taken after the clamping, so the arrow still points at the target. With point x 780 and
    // width 200, x goes from 680 to 590 and the arrow sits at 190.
    m_ArrowX = point->x - x;
    m_ArrowY = height - arrowBounds.top;
    if (y < kScreenTopLimit) {
        // No room above the target: below it, the arrow pointing up.
        m_ArrowFrame = options->m_TopArrow;
        // Cleared first, so a missing top arrow counts as zero height and does not keep the bottom
        // arrow's bounds.
        arrowBounds = CRect();
        if (CFrame* arrow = GetFrame(m_ArrowFrame))
            arrow->GetBounds(arrowBounds);
        y = point->y + targetSize.y / 2 + arrowBounds.GetHeight() - kArrowOverlap;
        m_ArrowY = -arrowBounds.bottom;
    }
    if (y + height > kScreenBottomLimit)
        y = kScreenBottomLimit - height;
    MoveTo(x, y);
}

void CTutorialWindow::Update(float seconds)
{
    CTutorialDisplayOptions* options = GetTutorialDisplayOptions();
    float opacity = GetOpacity();
    if (!m_Closing) {
        if (opacity < 1.0f) {
            // With a fade of 0.3 seconds, a step of 0.03 adds 0.1, so the card is opaque after
            // about ten such steps.
            opacity += seconds / options->m_FadeInTime;
            SetOpacity(opacity < 0.0f ? 0.0f : opacity > 1.0f ? 1.0f : opacity);
        }
    } else {
        // Starts from the opacity reached so far: a card closed halfway through its fade in needs
        // only half the fade out time.
        opacity -= seconds / options->m_FadeOutTime;
        if (opacity <= 0.0f)
            RequestClose();
        else
            SetOpacity(opacity > 1.0f ? 1.0f : opacity);
    }
    // Counts down during the fade in as well, not from the moment the card is fully visible.
    if (m_ContinueDelay > 0.0f) {
        m_ContinueDelay -= seconds;
        if (m_ContinueDelay <= 0.0f)
            m_ContinueDelay = 0.0f;
    }
    CJFrameWindow::Update(seconds);
}

void CTutorialWindow::Draw(COffsetClippedProxyFrame* frame)
{
    CJFrameWindow::Draw(frame);
    // Index 0 is tested here because GetFrame would accept it as a valid frame.
    CFrame* arrow = m_ArrowFrame != 0 ? GetFrame(m_ArrowFrame) : nullptr;
    if (!arrow)
        return;
    CRect saved;
    frame->GetBounds(saved);
    // The arrow lies above or below the window, where the normal clip would cut it off. Only top
    // and bottom are widened, and the old clip is put back for whatever is drawn next.
    CRect widened = saved;
    widened.top -= kArrowClipMargin;
    widened.bottom += kArrowClipMargin;
    frame->SetClipRect(widened);
    frame->BlitAt(arrow, m_ArrowX, m_ArrowY, &CBlitTrans::SInstance());
    frame->SetClipRect(saved);
}

int CTutorialWindow::HandleKeyDown(int)
{
    if (m_ContinueDelay <= 0.0f && m_pContinueButton && !m_Closing)
        StartClosing();
    // The result is the same for every key, including those ignored during the delay.
    return 1;
}

void CTutorialWindow::StartClosing()
{
    // A second call must not play the close sound again. The window, and g_TutorialWindow with it,
    // lives on until the fade out has finished.
    if (m_Closing)
        return;
    PlayCue(GetTutorialDisplayOptions()->m_CloseSound);
    m_Closing = 1;
}

// ---- the entry points ------------------------------------------------------------------------------------

namespace {

// Looked up afresh on each call, because the current player can change. Null without players.
CTutorialHistory* GetCurrentHistory()
{
    CPlayerStats* player = GetStats().GetCurrentPlayer();
    return player ? GetTutorialHistory(player) : nullptr;
}

bool IsCardIndex(int32_t index)
{
    // Entry 0 stands for no card, so the first index that can be shown is 1.
    return index > 0 && uint32_t(index) < GetTutorialArray()->GetCount();
}

} // namespace

// Shows the card without consulting or changing the history. The window is handed to the game's
// screen first, else to the opener.
void ShowTutorialWindow(int32_t index, const CPoint* point, const CPoint* size)
{
    GetTutorialArray()->GetItem(uint32_t(index));
    // A new card replaces the open one at once: no fade, no close sound.
    delete g_TutorialWindow;
    g_TutorialWindow = nullptr;

    CThemeSpecifier theme(GetTutorialDisplayOptions()->m_SkinTheme);
    CTutorialWindow* window = new (__FILE__, __LINE__) CTutorialWindow(&theme, index, point, size);
    if (g_pGame && g_pGame->GetScreenWindow()) {
        g_pGame->OpenWindow(window, false);
        return;
    }
    if (g_WindowOpener) {
        g_WindowOpener(window);
        return;
    }
    fprintf(stderr, "A tutorial card cannot be shown: the game has no screen.\n");
    // Nobody took the window, so it is deleted here, and its destructor clears g_TutorialWindow.
    delete window;
}

void ShowTutorialOnce(int32_t index, const CPoint* point, const CPoint* size, bool force)
{
    if (!IsCardIndex(index))
        return;
    CTutorialHistory* history = GetCurrentHistory();
    if (!history)
        return;
    // Force skips only this test; a valid index and a current player are still required.
    if (!force && history->HasBeenDisplayed(index))
        return;
    // Recorded before the window is opened, so the card counts as shown even when no screen can
    // take it.
    history->RecordDisplayed(index);
    ShowTutorialWindow(index, point, size);
}

void ShowTutorialOnceForRect(int32_t index, const CRect& rect, bool force)
{
    // Place expects a centre and a full size: a rect from (100, 200) to (180, 240) becomes point
    // (140, 220) and size (80, 40).
    const CPoint point { (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2 };
    const CPoint size { rect.right - rect.left, rect.bottom - rect.top };
    ShowTutorialOnce(index, &point, &size, force);
}

// False as well when there is no current player.
bool HasTutorialBeenShown(int32_t index)
{
    CTutorialHistory* history = GetCurrentHistory();
    return history && history->HasBeenDisplayed(index);
}

bool IsTutorialShowingWithoutOkButton()
{
    // Stays true while such a card is fading out, since the window still exists then.
    return g_TutorialWindow && !g_TutorialWindow->HasContinueButton();
}

// Closes with the sound and fade, unlike the immediate replacement in ShowTutorialWindow. Does
// nothing when no card is open.
void CloseTutorialWindow()
{
    if (g_TutorialWindow)
        g_TutorialWindow->StartClosing();
}

int32_t GetOpenTutorialIndex()
{
    return g_TutorialWindow ? g_TutorialWindow->GetTutorialIndex() : -1;
}

// Finds a card by name while the caller keeps the index between calls; start `kept` at -1. The
// kept index is used only while its entry still has that name, ignoring case, so a changed list
// leads to a new search.
int32_t FindTutorialKept(const char* name, int32_t& kept)
{
    CTutorialArray* cards = GetTutorialArray();
    if (kept >= 0) {
        const char* entry = cards->GetName(uint32_t(kept));
        if (entry && CompareNoCase(entry, name) == 0)
            return kept;
    }
    // A miss stores -1, so the next call searches again and can find a card added since.
    kept = cards->FindIndex(name, -1);
    return kept;
}

// Passing null removes the opener.
void SetTutorialWindowOpener(void (*opener)(CJWindow* window))
{
    g_WindowOpener = opener;
}
