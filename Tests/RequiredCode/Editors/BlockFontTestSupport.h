// A font whose every glyph from code 20 on is a solid block of one size and colour; no face is
// read, so what the font editor shows of it is known to the pixel.
#pragma once

#include "BlitType.h"
#include "Font.h"
#include "Frame.h"
#include "PixelColor.h"

#include <stdint.h>

#include <vector>

class CBlockFont : public CFont
{
public:
    CBlockFont(int width, float pointSize, const CPixelColor& color, int height = 3)
        : m_Width(width), m_Height(height), m_Color(color)
    {
        SetPointSize(pointSize);
        SetBlitType(BLIT_TYPE_NORMAL);
    }
    ~CBlockFont() override
    {
        for (CFrame* glyph : m_Glyphs)
            delete glyph;
    }
    CFrame* BuildGlyph(uint32_t code) override
    {
        if (code < 20 || code > 255)
            return nullptr;
        CFrame* glyph = new (__FILE__, __LINE__) CFrame;
        glyph->Create(uint32_t(m_Width), uint32_t(m_Height), 32);
        glyph->Fill(m_Color);
        m_Glyphs.push_back(glyph);
        return glyph;
    }

    int m_Width;
    int m_Height;
    CPixelColor m_Color;
    std::vector<CFrame*> m_Glyphs;
};
