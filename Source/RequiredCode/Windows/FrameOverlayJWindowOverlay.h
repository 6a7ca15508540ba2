// The window overlay: an empty skinned frame window with a caption, in a chosen skin theme, drawn
// at a place and size over the picture being built. The window exists only while it is drawn and
// never joins the screen's window tree, so it takes no input.
#pragma once

#include "FrameOverlayOptions.h"
#include "LocalizedTextTable.h"
#include "Point.h"

#include <stdint.h>

class CFrameOverlayJWindowOverlay : public CFrameOverlayOverlay
{
    DECLARE_CLASS_INFO(CFrameOverlayJWindowOverlay, CFrameOverlayOverlay)
public:
                        CFrameOverlayJWindowOverlay();
                        ~CFrameOverlayJWindowOverlay() override { DestructOwnProperties(); }

    // Builds a theme specifier and a frame window titled with the substituted title, sizes it,
    // moves it, draws it through an offset proxy of the target and destroys all three.
    void                Draw(CFrameOverlayDrawContext& context) override;
    // A position read from a file is held within kFrameOverlayPositionLimit.
    void                PostRead(CGenericTypedCObjectPointer* place) override;

    int32_t             GetSkinThemeIndex() const           { return m_SkinThemeIndex; }
    const CPoint&       GetPosition() const                 { return m_Position; }
    const CPoint&       GetSize() const                     { return m_Size; }
    const CTranslatableString& GetTitle() const             { return m_Title; }

private:
    int32_t             m_SkinThemeIndex;   // skin-theme list index
    CPoint              m_Position;         // the window's top-left corner on the target
    CPoint              m_Size;             // width and height
    CTranslatableString m_Title;            // the caption, with placeholders; drawn in translation
};
