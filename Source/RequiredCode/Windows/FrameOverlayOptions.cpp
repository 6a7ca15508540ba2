// Overlay sets: the five overlay classes' records, the set, its list and its browser picture.
#include "FrameOverlayOptions.h"

#include "ArrayProperty.h"
#include "BlitType.h"
#include "DirectoryTree.h"
#include "FontList.h"
#include "Frame.h"
#include "FrameList.h"
#include "FrameOverlayFrameOverlay.h"
#include "FrameOverlayJWindowOverlay.h"
#include "FrameOverlayTextOverlay.h"
#include "ListChoiceProperty.h"
#include "ObjectPointerProperty.h"
#include "PropertyTypes.h"
#include "SkinTheme.h"
#include "StaticContentsList.h"
#include "ValueProperties.h"

namespace {

// Passed with __LINE__ to the placement form of new for the preview frame and the browser item
// allocated below.
const char kSourcePlace[] = "Source/RequiredCode/FrameOverlayOptions";

} // namespace

// ---- class records ------------------------------------------------------------------------------
// All five are registered from this one unit, so the class list holds them in this order: the
// base first, the kinds of overlay, then the set.

IMPLEMENT_ABSTRACT_CLASS_INFO(CFrameOverlayOverlay, 0.0f)
{
}

IMPLEMENT_CLASS_INFO(CFrameOverlayTextOverlay, 0.0f)
{
    CLASS_PROPERTY(CJStringProperty, "Text String", nullptr, m_Text, PROPERTY_SHOWN, kLocalizedString,
                   "* Some cool message to put in the slideshow!", nullptr);
    // ChooseFont reads index 0 as the set's font, so a text cannot ask for font 0 itself: it gets
    // that font only when the set's own index is 0 too, or when it is drawn without a set.
    CLASS_PROPERTY(CListProperty, "Text Font", nullptr, m_TextFontIndex, PROPERTY_SHOWN, GetFontList(),
                   nullptr, nullptr, 0);
    CLASS_PROPERTY(CPointProperty, "Text Bounds Left", nullptr, m_BoxTopLeft, PROPERTY_SHOWN, 0, 0, nullptr)
        ->SetAlternativeName("Text HotSpot Coordinates");
    // Equal limits: any 32-bit value is accepted.
    CLASS_PROPERTY(CUintProperty, "Text Bounds Width", nullptr, m_BoxWidth, PROPERTY_SHOWN, 350u, nullptr, 0u, 0u)
        ->SetAlternativeName("Text Wrapping Width");
    CLASS_PROPERTY(CUintProperty, "Pixels Between Lines", nullptr, m_LineSpacing, PROPERTY_SHOWN, 2u, nullptr,
                   0u, 0u);
    CLASS_PROPERTY(CListProperty, "Justification", nullptr, m_Justification, PROPERTY_SHOWN,
                   &GetJustificationList(), "Justify Left", nullptr, 0);
}

// Clamps each coordinate on its own: (2000000, -5) becomes (1000000, -5). The picture and window
// overlays call it after reading and again in Draw, since a position can change in between; a
// second pass alters nothing.
CPoint BoundFrameOverlayPosition(const CPoint& position)
{
    const auto bound = [](int32_t value) {
        return value < -kFrameOverlayPositionLimit ? -kFrameOverlayPositionLimit
             : value > kFrameOverlayPositionLimit ? kFrameOverlayPositionLimit : value;
    };
    CPoint bounded;
    bounded.x = bound(position.x);
    bounded.y = bound(position.y);
    return bounded;
}

IMPLEMENT_CLASS_INFO(CFrameOverlayFrameOverlay, 0.0f)
{
    // Resolved to a frame at each draw; when the list has none at this index the overlay draws
    // nothing.
    CLASS_PROPERTY(CListProperty, "Image", nullptr, m_ImageIndex, PROPERTY_SHOWN, GetFramesList(), nullptr,
                   nullptr, 0);
    CLASS_PROPERTY(CPointProperty, "Position", nullptr, m_Position, PROPERTY_SHOWN, 0, 0, nullptr);
}

IMPLEMENT_CLASS_INFO(CFrameOverlayJWindowOverlay, 0.0f)
{
    CLASS_PROPERTY(CListProperty, "Skin Theme", nullptr, m_SkinThemeIndex, PROPERTY_SHOWN, GetSkinThemeList(),
                   nullptr, nullptr, 0);
    // This is the window's top-left corner, whereas the picture overlay's property of the same
    // name places a hot spot.
    CLASS_PROPERTY(CPointProperty, "Position", nullptr, m_Position, PROPERTY_SHOWN, 0, 0, nullptr);
    CLASS_PROPERTY(CPointProperty, "Size", nullptr, m_Size, PROPERTY_SHOWN, 100, 100, nullptr);
    CLASS_PROPERTY(CJStringProperty, "Title", nullptr, m_Title, PROPERTY_SHOWN, kLocalizedString, "", nullptr);
}

IMPLEMENT_CLASS_INFO(CFrameOverlayOptions, 0.0f)
{
    // Used by the text overlays whose own font index is 0; the other kinds of overlay do not read
    // it.
    CLASS_PROPERTY(CListProperty, "Text Font", nullptr, m_TextFontIndex, PROPERTY_SHOWN, GetFontList(), nullptr,
                   nullptr, 0);
    // Index 0 makes BuildPreview look for a frame by the set's name instead, so frame 0 cannot be
    // chosen here as such.
    CLASS_PROPERTY(CListProperty, "Frame To Preview On", nullptr, m_FrameToPreviewOn, PROPERTY_SHOWN,
                   GetFramesList(), nullptr, nullptr, 0);
    // Despite the property's name the elements point to the common base class, so texts, pictures
    // and windows share one array, whose order is the drawing order.
    CLASS_ARRAY_PROPERTY("Text Overlays", m_ListOfOverlays, PROPERTY_SHOWN, nullptr,
                         ELEMENT_POINTER_PROPERTY(CFrameOverlayOverlay, "Array Item", PROPERTY_SHOWN, nullptr));
}

// ---- the set ------------------------------------------------------------------------------------

CFrameOverlayOptions::CFrameOverlayOptions()
{
    // The index fields have no initialisers; their first values come from the defaults in the
    // class record above.
    ResetToDefaults();
}

CFrameOverlayOptions::~CFrameOverlayOptions()
{
    // The array's element descriptor deletes every overlay, then the storage goes.
    DestructOwnProperties();
}

// The target is handed on unchecked, because each kind of overlay tests it for null in its own
// Draw.
void CFrameOverlayOptions::DrawOverlays(CFrameInterface* target, const CTextSubstitutionList* arguments)
{
    // One context serves the whole pass by reference, so an overlay must not keep its address, and
    // a change made to it would reach the overlays that follow.
    CFrameOverlayDrawContext context = { target, arguments, this };
    for (uint32_t i = 0; i < m_ListOfOverlays.GetCount(); ++i)
        if (CFrameOverlayOverlay* overlay = m_ListOfOverlays[i])
            overlay->Draw(context);
}

// The destructor deletes each entry, so the caller must not delete the overlay afterwards nor add
// the same pointer twice.
void CFrameOverlayOptions::AddOverlay(CFrameOverlayOverlay* overlay)
{
    m_ListOfOverlays.Add(overlay);
}

const char* CFrameOverlayOptions::GetFileExtensions()
{
    return GetFrameOverlayFileExtension();
}

const char* GetFrameOverlayFileExtension()
{
    return "FOO";
}

// ---- the list -----------------------------------------------------------------------------------

const char* const kFrameOverlayOptionsListName = "Frame Overlay Options";

CBrowserItemFactory CFrameOverlayOptionsList::GetBrowserItemFactory()
{
    return &CreateFrameOverlayBrowserItem;
}

// The list is built by the first call, whichever initialiser makes it, so code that runs before
// main can use it without depending on the order of the units.
CFrameOverlayOptionsList* GetFrameOverlayOptionsList()
{
    static CFrameOverlayOptionsList s_List;
    return &s_List;
}

namespace {

// Made before main like the class records, so that it outlives every user at exit.
[[maybe_unused]] CFrameOverlayOptionsList* const g_pListMade = GetFrameOverlayOptionsList();

} // namespace

// ---- the asset browser's picture ----------------------------------------------------------------

const float CFrameOverlayBrowserItem::kRefreshSeconds = 0.33333f;

// m_pPreview must be null before BuildPreview runs, since that method starts by deleting the old
// preview.
CFrameOverlayBrowserItem::CFrameOverlayBrowserItem(CDirectoryTree* source, uint32_t index)
    : CImageBrowserItemBridge(source, index), m_pPreview(nullptr), m_RefreshCountdown(kRefreshSeconds)
{
    BuildPreview();
}

CFrameOverlayBrowserItem::~CFrameOverlayBrowserItem()
{
    delete m_pPreview;
}

// Replaces the preview with a new frame, copies the chosen picture into it and draws the set on
// top. A pointer obtained earlier from GetPreview dangles after this call.
void CFrameOverlayBrowserItem::BuildPreview()
{
    delete m_pPreview;
    m_pPreview = new (kSourcePlace, __LINE__) CFrame;

    // The same number is the node in the directory tree and the index in the overlay list, so the
    // two must be numbered alike.
    CJString name = m_pTree ? m_pTree->GetName(m_Node) : CJString();
    CFrameOverlayOptions* options = GetFrameOverlayOptionsList()->GetItem(m_Node);

    // A set previews on the frame it names, else on the frame that bears its own name.
    CFrameList* frames = GetFramesList();
    // With a preview index of 7, frame 7 is used whatever the set is called; with 0, the set's
    // name is looked up among the frames; without a set and without a name, index 0 remains.
    uint32_t pictureIndex = 0;
    if (options && options->GetFrameToPreviewOn() != 0)
        pictureIndex = uint32_t(options->GetFrameToPreviewOn());
    else if (name.IsNotEmpty())
        pictureIndex = frames->IndexOfName(name.GetText());
    CFrame* picture = frames->GetItem(pictureIndex);

    if (picture) {
        // The picture's bounds may start away from zero, so the copy is shifted to the origin: a
        // source of (-20, -10) to (80, 50) gives a 100 by 60 preview filled from (0, 0). Overlay
        // positions therefore count from the picture's top-left corner here.
        CRect source;
        picture->GetBounds(source);
        m_pPreview->Create(uint32_t(source.GetWidth()), uint32_t(source.GetHeight()), GetFrameBitDepth());
        CRect destination;
        destination.Set(0, 0, source.GetWidth(), source.GetHeight());
        m_pPreview->Blit(picture, source, destination, CBlitTypeList::Get().GetValue(BLIT_TYPE_NORMAL));
    }
    // Drawn after the blit so that the overlays lie over the picture. Without arguments the
    // placeholders show as written; without a set the plain picture is left.
    if (options)
        options->DrawOverlays(m_pPreview, nullptr);
}

void CFrameOverlayBrowserItem::Draw(CFrameInterface* target, const CPoint& position)
{
    if (target && m_pPreview)
        target->BlitAt(m_pPreview, position.x, position.y, CBlitTypeList::Get().GetValue(BLIT_TYPE_NORMAL));
}

void CFrameOverlayBrowserItem::Animate(float seconds)
{
    m_RefreshCountdown -= seconds;
    if (m_RefreshCountdown <= 0.0f) {
        m_RefreshCountdown = kRefreshSeconds;
        BuildPreview();
    }
}

void CFrameOverlayBrowserItem::GetBounds(CRect& bounds)
{
    if (m_pPreview)
        m_pPreview->GetBounds(bounds);
}

CImageBrowserItemBridge* CreateFrameOverlayBrowserItem(CDirectoryTree* source, uint32_t index)
{
    return new (kSourcePlace, __LINE__) CFrameOverlayBrowserItem(source, index);
}
