// Helpers of the proxy frame tests: a drawing surface that writes every call it receives into a
// log as one line of text, with answers the test chooses.
#pragma once

#include "BlitType.h"
#include "FrameInterface.h"

#include <stdio.h>
#include <string>
#include <vector>

namespace ProxyTestSupport {

// Builds a rectangle in a single expression, so tests can pass one straight to a const reference
// parameter. A Blit argument still needs a named variable, because a temporary does not bind to a
// non-const reference.
inline CRect Rect(int l, int t, int r, int b)
{
    CRect rect;
    rect.Set(l, t, r, b);
    return rect;
}

inline std::string Text(const CRect& r)
{
    // Four 32-bit integers take at most 11 characters each, so with braces, commas and the
    // terminator the text needs 50 of the 64 characters.
    char text[64];
    snprintf(text, sizeof text, "{%d,%d,%d,%d}", r.left, r.top, r.right, r.bottom);
    return text;
}

inline std::string Text(const CPixelColor& c)
{
    char text[64];
    // Prints the four channels only. Neither the flags nor the 16-bit value appear, so two colours
    // that differ just in those give the same text; BlitX adds the tint's flags separately for
    // that reason.
    snprintf(text, sizeof text, "(%d,%d,%d,%d)", c.m_Red, c.m_Green, c.m_Blue, c.m_Alpha);
    return text;
}

inline std::string Text(float f)
{
    char text[32];
    // %g drops trailing zeros and keeps six significant digits: 3.0f becomes "3" and 1.25f becomes
    // "1.25". Floats that differ only beyond the sixth digit look equal in the log.
    snprintf(text, sizeof text, "%g", double(f));
    return text;
}

// Logs each drawing call; queries answer the fields below and log nothing, so that a log holds
// only what was drawn. Blit and BlitX leave a mark on what they are given by reference.
class CLoggingFrame : public CFrameInterface
{
public:
    int Blit(CFrameInterface* source, CRect& sourceRect, CRect& destinationRect, CBlitType* blitType) override
    {
        // The line must be written before the marks below are made, or the log would show the
        // altered rectangles instead of those received. A blit type is logged only when it is not
        // the expected one; with no expectation set, null is the one that matches.
        m_Log.push_back("Blit " + Name(source) + " " + Text(sourceRect) + " " + Text(destinationRect) +
                        (blitType == m_ExpectedBlitType ? "" : " other-type"));
        m_BlitTypeOnCall = blitType;
        // The alpha is read during the call because a caller may change it just for the blit and
        // restore it afterwards, when a test could no longer see it. Without a blit type the value
        // is -1.
        m_AlphaOnCall = blitType ? blitType->GetAlpha() : -1.0f;
        sourceRect.left += 100;             // the mark
        destinationRect.bottom += 200;
        return m_BlitResult;
    }
    int BlitX(CBlitXParams& params) override
    {
        m_Log.push_back("BlitX " + Text(params.m_X) + " " + Text(params.m_Y) + " " + Text(params.m_Tint) +
                        " flags " + std::to_string(params.m_Tint.m_Flags));
        // Overwrites whatever rectangle the caller set, so a test can tell that its own params
        // object reached this frame and not a copy.
        params.m_DestRect = Rect(1, 2, 3, 4);
        return m_BlitResult;
    }
    int RenderShape2D(CShape2D&, CBlitXParams& params) override
    {
        // The shape parameter is unnamed and leaves no trace in the log; only position and tint
        // are recorded. The result is a fixed 1 and does not follow m_BlitResult.
        m_Log.push_back("RenderShape2D " + Text(params.m_X) + " " + Text(params.m_Y) + " " + Text(params.m_Tint));
        return 1;
    }
    void Clear() override                                   { m_Log.push_back("Clear"); }
    void ClearRect(const CRect& rect) override              { m_Log.push_back("ClearRect " + Text(rect)); }
    void Fill(const CPixelColor& color) override            { m_Log.push_back("Fill " + Text(color)); }
    void FillBytes(uint8_t value) override                  { m_Log.push_back("FillBytes " + std::to_string(value)); }
    void FillRect(const CRect& rect, const CPixelColor& color) override
    {
        m_Log.push_back("FillRect " + Text(rect) + " " + Text(color));
    }
    int GetBitsPerPixel() override                          { return 32; }
    int GetBytesPerPixel() override                         { return 4; }
    uint8_t* GetPixelsForWrite(const CRect& area) override
    {
        // Logged although it returns a pointer, so a test that counts lines has to include it. The
        // plain pixel getters below add nothing to the log.
        m_Log.push_back("GetPixelsForWrite " + Text(area));
        return m_Bytes + 5;
    }
    uint8_t* GetPixels() override                           { return m_Bytes; }
    uint8_t* GetPlane1Pixels() override                     { return m_Bytes + 1; }
    uint8_t* GetPlane2Pixels() override                     { return m_Bytes + 2; }
    uint8_t* GetPlane3Pixels() override                     { return m_Bytes + 3; }
    uint8_t* GetPlane4Pixels() override                     { return m_Bytes + 4; }
    void GetBounds(CRect& bounds) override                  { bounds = m_Bounds; }
    void ReservedHook() override                            { m_Log.push_back("ReservedHook"); }
    uint32_t GetFormat() override                           { return 0x1234; }
    // Size and offsets are worked out from m_Bounds, so a test that changes the bounds changes all
    // four answers together. Stride and the two Log2 values are fixed and do not follow.
    int GetHeight() override                                { return m_Bounds.GetHeight(); }
    int GetStride() override                                { return 77; }
    uint8_t GetWidthLog2() override                         { return 6; }
    uint8_t GetHeightLog2() override                        { return 5; }
    int GetXOffset() override                               { return m_Bounds.left; }
    int GetYOffset() override                               { return m_Bounds.top; }
    int GetWidth() override                                 { return m_Bounds.GetWidth(); }
    uint32_t* GetPlane0RowOffsets() override                { return m_Rows; }
    uint32_t* GetPlane1RowOffsets() override                { return m_Rows + 1; }
    uint32_t* GetPlane2RowOffsets() override                { return m_Rows + 2; }
    uint32_t* GetPlane3RowOffsets() override                { return m_Rows + 3; }
    // Plane n answers m_Rows + n, and 4 is the last index of the five-element array. Another plane
    // would need a larger array.
    uint32_t* GetPlane4RowOffsets() override                { return m_Rows + 4; }
    void DrawLine(int x0, int y0, int x1, int y1, const CPixelColor& color) override
    {
        m_Log.push_back("DrawLine " + std::to_string(x0) + "," + std::to_string(y0) + " " + std::to_string(x1) +
                        "," + std::to_string(y1) + " " + Text(color));
    }
    void DrawAntiAliasedLine(float x0, float y0, float x1, float y1, const CPixelColor& color, float width) override
    {
        m_Log.push_back("DrawAntiAliasedLine " + Text(x0) + "," + Text(y0) + " " + Text(x1) + "," + Text(y1) + " " +
                        Text(color) + " w" + Text(width));
    }
    uint32_t GetPixel(int x, int y) override
    {
        // GetPixel, GetPixelColor and IsOpaqueAt are logged too, because their coordinates are
        // what a forwarding test has to compare. Their answers are constants that do not depend on
        // the position.
        m_Log.push_back("GetPixel " + std::to_string(x) + "," + std::to_string(y));
        return 0xABCD;
    }
    bool GetPixelColor(int x, int y, CPixelColor& color) override
    {
        m_Log.push_back("GetPixelColor " + std::to_string(x) + "," + std::to_string(y));
        color.SetComponents(9, 8, 7, 6);
        return true;
    }
    void SetPixel(int x, int y, const CPixelColor& color) override
    {
        m_Log.push_back("SetPixel " + std::to_string(x) + "," + std::to_string(y) + " " + Text(color));
    }
    bool IsOpaqueAt(int x, int y) override
    {
        m_Log.push_back("IsOpaqueAt " + std::to_string(x) + "," + std::to_string(y));
        return true;
    }
    void FillRectBlend(const CRect& rect, const CColorTable& remap) override
    {
        // Tables are compared by address, not by content, so an equal copy of the expected table
        // is still logged as "other-table".
        m_Log.push_back("FillRectBlend " + Text(rect) + (&remap == m_ExpectedRemap ? "" : " other-table"));
    }
    CColorTable* GetPalette() override                      { return m_Palette; }
    // Answers 1 even while m_Palette is null. The non-zero values here and in the reserved queries
    // stand out against the zeros a proxy gives by itself.
    int HasPalette() override                               { return 1; }
    int ReservedQuery1() override                           { return 11; }
    int ReservedQuery2() override                           { return 12; }
    int ReservedQuery3() override                           { return 13; }
    int ReservedQuery4() override                           { return 14; }
    uint32_t GetMemoryUsage() override                      { return 1000; }

    // Compares addresses only and never follows the pointer. While m_ExpectedSource is null, a
    // null source is named "source" and a real one "other".
    std::string Name(CFrameInterface* frame) const          { return frame == m_ExpectedSource ? "source" : "other"; }
    std::string Joined() const
    {
        // Every line ends in a newline, the last one included, so a single call gives "Clear\n"
        // and an empty log gives an empty string. Comparing two results checks the order of the
        // calls as well as their text.
        std::string all;
        for (const auto& line : m_Log)
            all += line + "\n";
        return all;
    }

    // Grows with every logged call and is not emptied by any method here, so a test that wants a
    // fresh log clears it or uses a new frame.
    std::vector<std::string> m_Log;
    CRect               m_Bounds = Rect(0, 0, 100, 50);
    int                 m_BlitResult = 1;
    // The expected pointers are only compared, never owned or freed. They have to be set before
    // the first drawing call, because the verdict is written into the line at that moment.
    CFrameInterface*    m_ExpectedSource = nullptr;
    CBlitType*          m_ExpectedBlitType = nullptr;
    // Holds the blit type of the latest Blit alone; each further call overwrites it together with
    // m_AlphaOnCall.
    CBlitType*          m_BlitTypeOnCall = nullptr;
    const CColorTable*  m_ExpectedRemap = nullptr;
    CColorTable*        m_Palette = nullptr;
    float               m_AlphaOnCall = -1.0f;     // the blit type's alpha while the last Blit ran
    // Exists to provide distinct addresses: the getters hand out offsets 0 to 5, and no drawing
    // call here writes to it.
    uint8_t             m_Bytes[8] = {};
    uint32_t            m_Rows[5] = {};
};

} // namespace ProxyTestSupport
