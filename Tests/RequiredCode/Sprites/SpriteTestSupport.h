// Helpers of the sprite tests: frames drawn from rows of text, sequences of them, a behaviour
// that logs what reaches it and a frame that logs the blits asked of it.
#pragma once

#include "BlitType.h"
#include "Frame.h"
#include "Sequence.h"
#include "Sprite.h"
#include "SpriteAI.h"
#include "TrackedAllocator.h"

#include <stdint.h>
#include <string.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace spritetest {

// A plain frame of the depth drawn from rows: '#' an opaque pixel (every byte 0x80, alpha 255 at
// 32 bits), '.' a pixel of zero bytes. The hot spot is at (hotX, hotY) of the picture.
inline CFrame* MakeMaskFrame(std::initializer_list<const char*> rows, uint32_t depth = 32, int hotX = 0, int hotY = 0)
{
    const uint32_t height = uint32_t(rows.size());
    const uint32_t width = uint32_t(strlen(*rows.begin()));
    CFrame* frame = new (__FILE__, __LINE__) CFrame;
    frame->Create(width, height, depth);
    const uint32_t bytes = depth / 8;
    uint32_t y = 0;
    for (const char* row : rows) {
        uint8_t* line = frame->GetPixels() + size_t(frame->GetPlane0RowOffsets()[y]) * bytes;
        for (uint32_t x = 0; x < width; ++x)
            if (row[x] == '#') {
                memset(line + x * bytes, 0x80, bytes);
                if (depth == 32)
                    line[x * bytes + 3] = 255;
            }
        ++y;
    }
    frame->SetOffset(-hotX, -hotY);
    return frame;
}

// A 32-bit frame of one opaque colour, hot spot at the top-left corner.
inline CFrame* MakeSolidFrame(uint32_t width, uint32_t height, const CPixelColor& color)
{
    CFrame* frame = new (__FILE__, __LINE__) CFrame;
    frame->Create(width, height, 32);
    frame->Fill(color);
    return frame;
}

// A sequence that owns the given frames, in order.
inline CSequence* MakeSequence(std::initializer_list<CFrame*> frames)
{
    CSequence* sequence = new (__FILE__, __LINE__) CSequence;
    sequence->ResetToDefaults();
    for (CFrame* frame : frames)
        sequence->AddFrame(frame, false, false);
    return sequence;
}

// A sequence of count solid 4 x 4 frames.
inline CSequence* MakeSequence(uint32_t count)
{
    CSequence* sequence = new (__FILE__, __LINE__) CSequence;
    sequence->ResetToDefaults();
    for (uint32_t i = 0; i < count; ++i)
        sequence->AddFrame(MakeSolidFrame(4, 4, CPixelColor(200, 40, 40, 255)), false, false);
    return sequence;
}

// A sprite placed at (x, y) showing the sequence.
inline CSprite* MakeSprite(CSequence* sequence, float x, float y)
{
    CSprite* sprite = new (__FILE__, __LINE__) CSprite;
    if (sequence)
        sprite->SetSequence(sequence);
    sprite->SetPosition(x, y);
    return sprite;
}

// A behaviour that appends "<name>.<hook>" to a shared log for every hook that reaches it, and
// can pass the update on, answer a collision or give a polygon.
class CLoggingAI : public CSpriteAI
{
public:
    CLoggingAI(std::vector<std::string>* log, const char* name, bool passUpdate = true)
        : CSpriteAI(1, 1), m_pLog(log), m_Name(name), m_PassUpdate(passUpdate) {}
    ~CLoggingAI() override                          { Log("destroyed"); }

    void Init(CSprite*) override                    { Log("Init"); }
    void Update(CSprite* sprite, uintptr_t argument) override
    {
        Log("Update");
        m_LastArgument = argument;
        if (m_PassUpdate && m_pNext)
            m_pNext->Update(sprite, argument);
    }
    void Draw(CSprite*, CFrameInterface*) override          { Log("Draw"); }
    void DrawShadow(CSprite*, CFrameInterface*) override    { Log("DrawShadow"); }
    void AuxUpdate(CSprite*, uintptr_t argument) override   { Log("AuxUpdate"); m_LastArgument = argument; }

    uintptr_t   m_LastArgument = 0;

private:
    void Log(const char* hook)                      { if (m_pLog) m_pLog->push_back(m_Name + "." + hook); }

    std::vector<std::string>* m_pLog;
    std::string m_Name;
    bool        m_PassUpdate;
};

// A 32-bit frame that logs the blits asked of it before drawing them.
class CLoggingFrame : public CFrame
{
public:
    struct CBlitCall
    {
        CFrameInterface*    m_Source;
        CRect               m_Destination;      // as asked, before clipping
        CBlitType*          m_Type;
    };

    int Blit(CFrameInterface* source, CRect& sourceRect, CRect& destinationRect, CBlitType* blitType) override
    {
        m_Blits.push_back({ source, destinationRect, blitType });
        return CFrame::Blit(source, sourceRect, destinationRect, blitType);
    }
    int BlitX(CBlitXParams& params) override
    {
        m_BlitXs.push_back(params);
        return CFrame::BlitX(params);
    }

    std::vector<CBlitCall>      m_Blits;
    std::vector<CBlitXParams>   m_BlitXs;
};

} // namespace spritetest
