// The text overlay: a localisable text written into a box over a picture, its placeholders
// filled in from the draw call's arguments, broken into lines for the box width and justified.
#pragma once

#include "FrameOverlayOptions.h"
#include "LocalizedTextTable.h"
#include "Point.h"

#include <stdint.h>

class CFont;

class CFrameOverlayTextOverlay : public CFrameOverlayOverlay
{
    DECLARE_CLASS_INFO(CFrameOverlayTextOverlay, CFrameOverlayOverlay)
public:
                        CFrameOverlayTextOverlay();
                        ~CFrameOverlayTextOverlay() override    { DestructOwnProperties(); }

    // Font, text with the arguments substituted, the editing marks while the level editor is
    // open, line breaks for the box width, then the justified lines. Nothing clips to the box.
    void                Draw(CFrameOverlayDrawContext& context) override;

    // The overlay's own font when it names one (index not 0), else the set's.
    CFont*              ChooseFont(const CFrameOverlayOptions* options) const;

    int32_t             GetTextFontIndex() const            { return m_TextFontIndex; }
    const CPoint&       GetBoxTopLeft() const               { return m_BoxTopLeft; }
    uint32_t            GetBoxWidth() const                 { return m_BoxWidth; }
    uint32_t            GetLineSpacing() const              { return m_LineSpacing; }
    int32_t             GetJustification() const            { return m_Justification; }
    const CTranslatableString& GetText() const              { return m_Text; }

private:
    int32_t             m_TextFontIndex;    // font list index; 0 stands for the set's font
    CPoint              m_BoxTopLeft;       // left and top of the text box
    uint32_t            m_BoxWidth;         // pixels; lines wrap at it
    uint32_t            m_LineSpacing;      // extra pixels between lines
    int32_t             m_Justification;    // 0 left, 1 centre, 2 right
    CTranslatableString m_Text;             // with placeholders; drawn in translation
};
