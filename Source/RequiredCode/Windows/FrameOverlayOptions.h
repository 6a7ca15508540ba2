// Overlay sets: named data objects that say what to draw over a picture (texts with placeholders,
// pictures of the frame list, skinned windows). Each set is one "FOO" object file, held by one
// object list; the game's screens, the slide show and the asset browser draw a set over a
// picture they are building and pass the values of its placeholders.
#pragma once

#include "ArrayPOD.h"
#include "ImageBrowserItemBridge.h"
#include "Object.h"
#include "ObjectArrayTemplate.h"
#include "Point.h"

#include <stdint.h>

class CFrame;
class CFrameInterface;
class CFrameOverlayOptions;
class CTextSubstitutionList;

// What one draw-all call hands to each overlay; lives on the caller's stack for that call.
struct CFrameOverlayDrawContext
{
    CFrameInterface*                m_pTarget;      // receives the overlays
    const CTextSubstitutionList*    m_pArguments;   // placeholder values; null: none
    CFrameOverlayOptions*           m_pOptions;     // the set being drawn (its font is the default)
};

// The base of every kind of overlay. Abstract: its class record creates nothing.
class CFrameOverlayOverlay : public CObject
{
    DECLARE_CLASS_INFO(CFrameOverlayOverlay, CObject)
public:
                        CFrameOverlayOverlay()              {}
                        ~CFrameOverlayOverlay() override    { DestructOwnProperties(); }

    // Draws this overlay onto the context's target.
    virtual void        Draw(CFrameOverlayDrawContext& context) = 0;
};

class CFrameOverlayOptions : public CObject
{
    DECLARE_CLASS_INFO(CFrameOverlayOptions, CObject)
public:
                        CFrameOverlayOptions();
                        ~CFrameOverlayOptions() override;

    // Every overlay in array order (later ones over earlier ones), null entries skipped.
    // Arguments may be null: placeholders then stay as written.
    void                DrawOverlays(CFrameInterface* target, const CTextSubstitutionList* arguments);

    int32_t             GetTextFontIndex() const            { return m_TextFontIndex; }
    int32_t             GetFrameToPreviewOn() const         { return m_FrameToPreviewOn; }
    uint32_t            GetOverlayCount() const             { return m_ListOfOverlays.GetCount(); }
    CFrameOverlayOverlay* GetOverlay(uint32_t index) const  { return m_ListOfOverlays[index]; }
    // Takes the overlay (which may be null) over as the last of the set.
    void                AddOverlay(CFrameOverlayOverlay* overlay);

    // The list's file pattern.
    static const char*  GetFileExtensions();

private:
    int32_t             m_TextFontIndex;    // font list index: the font of texts that name none
    int32_t             m_FrameToPreviewOn; // frame list index; 0: the frame named like the set
    CArrayPOD<CFrameOverlayOverlay*> m_ListOfOverlays;  // owned; entries may be null
};

// Positions come from files: each coordinate is held within this many pixels of the target's
// origin, far beyond any picture, so that adding a picture's bounds can never overflow.
const int32_t   kFrameOverlayPositionLimit = 1000000;
CPoint          BoundFrameOverlayPosition(const CPoint& position);

// "FOO": the extension of overlay set files.
const char*     GetFrameOverlayFileExtension();

class CFrameOverlayOptionsList : public CObjectArrayTemplate<CFrameOverlayOptions, CFrameOverlayOptions>
{
public:
    // CreateFrameOverlayBrowserItem: the browser previews a set drawn over its preview picture.
    CBrowserItemFactory GetBrowserItemFactory() override;
};

// The process-wide list of overlay sets, made before main (empty, with no folder) and destroyed
// at exit with the sets it holds.
CFrameOverlayOptionsList*   GetFrameOverlayOptionsList();
// The name the start-up registers the list under.
extern const char* const    kFrameOverlayOptionsListName;     // "Frame Overlay Options"

// The asset browser's picture of one set: the set drawn over its preview picture, rebuilt every
// 0.33333 s of animation time so that changes to the set or its picture show.
class CFrameOverlayBrowserItem : public CImageBrowserItemBridge
{
public:
    // Item index of the overlay list; the preview is built at once.
                        CFrameOverlayBrowserItem(CDirectoryTree* source, uint32_t index);
                        ~CFrameOverlayBrowserItem() override;

    void                Draw(CFrameInterface* target, const CPoint& position) override;
    void                Animate(float seconds) override;
    void                GetBounds(CRect& bounds) override;  // the preview's; left as it was without one

    CFrame*             GetPreview() const                  { return m_pPreview; }
    float               GetRefreshCountdown() const         { return m_RefreshCountdown; }

    static const float  kRefreshSeconds;    // 0.33333

private:
    void                BuildPreview();

    CFrame*             m_pPreview;         // owned; null only before the first build
    float               m_RefreshCountdown; // seconds until the preview is rebuilt
};

// The list's browser-item factory: a new CFrameOverlayBrowserItem, owned by the caller.
CImageBrowserItemBridge*    CreateFrameOverlayBrowserItem(CDirectoryTree* source, uint32_t index);
