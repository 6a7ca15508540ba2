// Recorded drawing streams replayed onto 8-, 16- and 32-bit frames: every recorded call with
// fuzzed coordinates, colours, widths and blit alphas (extreme and non-finite values included),
// the stream then cut short or its last header damaged, as a replay may meet it.
#include "FuzzSupport.h"

#include "BatchedProxyFrame.h"
#include "BlitType.h"
#include "ColorTables.h"
#include "Frame.h"
#include "MemFile.h"
#include "Palette.h"

#include <vector>

namespace {

// Reads fixed-size values from the input; past its end every value is 0.
class CInput
{
public:
    CInput(const uint8_t* data, size_t size) : m_Data(data), m_Size(size), m_At(0) {}

    bool        AtEnd() const       { return m_At >= m_Size; }
    uint8_t     Byte()              { return m_At < m_Size ? m_Data[m_At++] : 0; }
    int32_t     Int()
    {
        uint32_t value = 0;
        // The first byte ends up highest: 00 00 01 02 gives 258. When the input runs out midway
        // the missing low bytes are 0, so a lone last byte 01 gives 16777216.
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | Byte();
        return int32_t(value);
    }
    float       Float()
    {
        // The four bytes are taken as the bits of the float, not converted from an integer, so
        // infinities and NaNs can occur: 7F 80 00 00 is positive infinity.
        const uint32_t bits = uint32_t(Int());
        float value;
        memcpy(&value, &bits, 4);
        return value;
    }
    CRect       Rect()
    {
        // The edges are taken as they come and never sorted, so left may lie beyond right, and
        // right minus left may not fit in 32 bits.
        CRect rect;
        rect.left = Int();
        rect.top = Int();
        rect.right = Int();
        rect.bottom = Int();
        return rect;
    }
    CPixelColor Color()
    {
        // Initialisers in one declaration run left to right, while function arguments have no
        // fixed order. Reading into locals first keeps a given input meaning the same colour with
        // every compiler.
        const uint8_t red = Byte(), green = Byte(), blue = Byte(), alpha = Byte();
        return CPixelColor(red, green, blue, alpha);
    }

private:
    const uint8_t*  m_Data;
    size_t          m_Size;
    size_t          m_At;
};

struct CScene
{
    CScene()
    {
        CBlitType::SInitTables();
        CColorTable palette;
        palette.Allocate(COLOR_TABLE_PALETTE);
        for (uint32_t i = 0; i < 256; ++i)
            palette.SetEntry(i, uint8_t(i * 7), uint8_t(i * 13), uint8_t(255 - i));
        SetGamePalette(palette);
        CreateLookupTable(GetColorToIndex555Table(), &GetGamePalette(), COLOR_TABLE_555, 1, 255);
        m_Remap.Allocate(COLOR_TABLE_REMAP);
        for (uint32_t i = 0; i < 256; ++i)
            m_Remap.GetData()[i] = uint8_t(255 - i);
        const int depths[] = { 8, 16, 24, 32 };
        for (int d = 0; d < 4; ++d) {
            m_Sources[d].Create(7, 5, uint32_t(depths[d]));
            // The stride counts pixels here, hence the factor of bytes per pixel, and the fill
            // takes in any padding at the row ends. Values wrap at 256: byte 7 is 260, stored as
            // 4.
            for (uint32_t i = 0; i < m_Sources[d].GetStride() * 5 * uint32_t(depths[d] / 8); ++i)
                m_Sources[d].GetPixels()[i] = uint8_t(i * 37 + 1);
            m_Sources[d].SetOffset(-3, -2);
        }
    }

    CFrame          m_Sources[4];
    CColorTable     m_Remap;
};

void Record(CBatchedProxyFrame& proxy, CInput& input, CScene& scene)
{
    for (int calls = 0; calls < 64 && !input.AtEnd(); ++calls) {
        switch (input.Byte() % 7) {
        case 0: {
            CFrame& source = scene.m_Sources[input.Byte() % 4];
            CBlitTypeList& types = CBlitTypeList::Get();
            const uint32_t count = types.GetCount();
            // An empty list would make the remainder a division by zero, so the count is tested
            // first; no input byte is used up then.
            CBlitType* type = count ? types.GetValue(input.Byte() % count) : nullptr;
            if (!type)
                break;
            // The type sits in a shared list that outlives this input. Its alpha is put back
            // straight after the call, or the next input's result could depend on this one.
            const float alpha = type->GetAlpha();
            type->SetAlpha(float(input.Byte()) / 255.0f);
            const int32_t x = input.Int(), y = input.Int();
            proxy.BlitAt(&source, x, y, type);
            type->SetAlpha(alpha);
            break;
        }
        case 1:
            proxy.ClearRect(input.Rect());
            break;
        case 2: {
            const CRect rect = input.Rect();
            proxy.FillRect(rect, input.Color());
            break;
        }
        case 3: {
            const int32_t x0 = input.Int(), y0 = input.Int(), x1 = input.Int(), y1 = input.Int();
            proxy.DrawLine(x0, y0, x1, y1, input.Color());
            break;
        }
        case 4: {
            const float x0 = input.Float(), y0 = input.Float(), x1 = input.Float(), y1 = input.Float();
            const float width = input.Float();
            proxy.DrawAntiAliasedLine(x0, y0, x1, y1, input.Color(), width);
            break;
        }
        case 5: {
            const int32_t x = input.Int(), y = input.Int();
            proxy.SetPixel(x, y, input.Color());
            break;
        }
        case 6:
            proxy.FillRectBlend(input.Rect(), scene.m_Remap);
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Start();
    static CScene s_Scene;
    CInput input(data, size);
    // The low three bits pick the ending: 1 or 7 adds the end marker, 2 cuts the stream, 3 adds
    // the marker and then cuts, 5 adds it and flips bits in its header, and 0, 4 or 6 leaves the
    // stream whole but unmarked.
    const uint8_t damage = input.Byte();
    CBatchedProxyFrame recorder;
    Record(recorder, input, s_Scene);
    if (damage & 1)
        recorder.WriteEndMarker();
    CMemFileBuf& recorded = recorder.GetRecordStream();
    // A copy, so that the damage below leaves the recorder alone and the three depths replay the
    // same bytes.
    std::vector<uint8_t> stream(recorded.GetData(), recorded.GetData() + recorded.GetDataSize());
    // Cut short anywhere, or the end record's marker damaged (the stream then ends at its last
    // whole record).
    if ((damage & 6) == 2 && !stream.empty())
        stream.resize(size_t(input.Int() & 0x7FFFFFFF) % stream.size());
    else if ((damage & 7) == 5 && stream.size() >= CBatchedProxyFrame::kHeaderSize)
        stream[stream.size() - 4] ^= 0x5A;

    for (int depth : { 8, 16, 32 }) {
        CFrame target;
        target.Create(40, 30, uint32_t(depth));
        target.Clear();
        CBatchedProxyFrame replay(&target);
        replay.GetRecordStream().Write(stream.data(), uint32_t(stream.size()));
        replay.Replay();
    }
    return 0;
}
