// Damaged image files: every truncation and many byte changes of valid TGA, RLA and JPEG files
// are read without reading past the bytes (the sanitizer build checks that), and headers that
// announce huge pictures in a few bytes are refused before anything is allocated.
#include "File.h"
#include "FileFlags.h"
#include "Frame.h"
#include "ImageFileTestSupport.h"
#include "JPEGFileIO.h"
#include "MemFile.h"
#include "RLAFileIO.h"
#include "TGAFileIO.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace ImageFileTestSupport;

// libjpeg reports damaged data on standard error as it goes; the loops below would fill the log.
class CQuietStandardError
{
public:
    CQuietStandardError() : m_Saved(dup(2))
    {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 2);
            close(null);
        }
    }
    ~CQuietStandardError()
    {
        if (m_Saved >= 0) {
            dup2(m_Saved, 2);
            close(m_Saved);
        }
    }

private:
    int m_Saved;
};

// The file's bytes in a block of exactly their size, so that the sanitizer sees a read past them.
uint32_t ReadExact(CFrameImageIO& reader, CFrame& frame, const Bytes& bytes, size_t size)
{
    uint8_t* block = new uint8_t[size ? size : 1];
    memcpy(block, bytes.data(), size);
    const int depth = reader.GetBitDepth(block, uint32_t(size));
    const uint32_t result = reader.Read(&frame, block, uint32_t(size), "Damaged", depth);
    delete[] block;
    return result;
}

Bytes RunLengthTGA()
{
    TgaLayout layout;
    layout.m_Width = 5;
    layout.m_Height = 3;
    layout.m_Depth = 32;
    layout.m_Type = 10;
    layout.m_IdLength = 3;
    Bytes rows = { 0x84, 1, 2, 3, 4 };
    Append(rows, { 0x01, 1, 2, 3, 4, 5, 6, 7, 8, 0x82, 9, 9, 9, 9 });
    Append(rows, { 0x04, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5 });
    return Tga(layout, rows);
}

Bytes ChannelRLA()
{
    std::vector<Bytes> scanlines;
    for (uint8_t row = 0; row < 3; ++row) {
        Bytes scanline;
        for (int block = 0; block < 4 + 4 + 4 + 1; ++block)
            Append(scanline, RlaRawBlock({ uint8_t(row + block), 7, 7, uint8_t(block) }));
        scanlines.push_back(scanline);
    }
    return Rla(RlaHeader(0, 3, 0, 2, "(Z N C)"), scanlines);
}

Bytes EncodedJPEG()
{
    CFrame frame;
    frame.Create(24, 16, 24);
    for (uint32_t i = 0; i < 24 * 16 * 3; ++i)
        frame.GetPixels()[i] = uint8_t(i * 5);
    CFile file;
    file.Attach(new (__FILE__, __LINE__) CMemFileBuf, FILE_READ | FILE_WRITE);
    EXPECT_TRUE(CJPEGFileIO::SConvertAndWrite(&frame, file, 80, 1));
    Bytes bytes(file.GetSize());
    file.Seek(0);
    file.Read(bytes.data(), uint32_t(bytes.size()));
    return bytes;
}

TEST(ImageFileDamage, EveryTruncationIsRefused)
{
    struct { const char* m_Name; CFrameImageIO* m_Reader; Bytes m_File; } cases[] = {
        { "TGA", new (__FILE__, __LINE__) CTGAFileIO, RunLengthTGA() },
        { "RLA", new (__FILE__, __LINE__) CRLAFileIO, ChannelRLA() },
    };
    for (const auto& c : cases) {
        for (size_t size = 0; size < c.m_File.size(); ++size) {
            CFrame frame;
            ASSERT_EQ(0u, ReadExact(*c.m_Reader, frame, c.m_File, size)) << c.m_Name << " cut at " << size;
        }
        CFrame whole;
        EXPECT_NE(0u, ReadExact(*c.m_Reader, whole, c.m_File, c.m_File.size())) << c.m_Name;
        delete c.m_Reader;
    }

    // A JPEG cut short ends at an inserted end marker: it may decode, at its header's size.
    CQuietStandardError quiet;
    const Bytes jpeg = EncodedJPEG();
    CJPEGFileIO reader;
    for (size_t size = 0; size < jpeg.size(); ++size) {
        CFrame frame;
        if (ReadExact(reader, frame, jpeg, size)) {
            ASSERT_EQ(24, frame.GetWidth()) << size;
            ASSERT_EQ(16, frame.GetHeight()) << size;
        }
    }
}

TEST(ImageFileDamage, ChangedBytesNeverReadPastTheFile)
{
    CQuietStandardError quiet;
    std::mt19937 generator(1234);
    // No TGA here: a changed packet may run past its row, which is fatal by design.
    struct { const char* m_Name; CFrameImageIO* m_Reader; Bytes m_File; bool m_AimAtRLAFields; } cases[] = {
        { "RLA", new (__FILE__, __LINE__) CRLAFileIO, ChannelRLA(), true },
        { "JPEG", new (__FILE__, __LINE__) CJPEGFileIO, EncodedJPEG(), false },
    };
    for (const auto& c : cases) {
        for (int round = 0; round < 1500; ++round) {
            Bytes changed = c.m_File;
            const int changes = 1 + int(generator() % 4);
            for (int i = 0; i < changes; ++i) {
                // The RLA header's fields that matter lie in its first 20 bytes, and the table and
                // scanlines after the header; aim there half of the time.
                size_t at = generator() % changed.size();
                if (c.m_AimAtRLAFields && (generator() & 1))
                    at = (generator() & 1) ? generator() % 20 : 740 + generator() % (changed.size() - 740);
                changed[at] = uint8_t(generator());
            }
            CFrame frame;
            if (ReadExact(*c.m_Reader, frame, changed, changed.size())) {
                ASSERT_NE(nullptr, frame.GetPixels()) << c.m_Name << " round " << round;
            }
        }
        delete c.m_Reader;
    }
}

TEST(ImageFileDamage, HugePicturesAnnouncedInFewBytesAreRefused)
{
    // An RLA of 40,001 x 40,001 pixels whose rows all share one scanline of repeat runs.
    const uint32_t side = 40001;
    Bytes runs;
    for (uint32_t left = side; left > 0;) {
        const uint32_t count = left < 128 ? left : 128;
        Append(runs, { uint8_t(count - 1), 5 });
        left -= count;
    }
    Bytes scanline;
    for (int block = 0; block < 4; ++block)
        Append(scanline, RlaBlock(runs));
    Bytes rla = RlaHeader(-20000, 20000, -20000, 20000, "");
    const uint32_t scanlineAt = uint32_t(rla.size() + 4 * side);
    for (uint32_t row = 0; row < side; ++row)
        PutBE32(rla, scanlineAt);
    Append(rla, scanline);
    CFrame frame;
    EXPECT_EQ(0u, DecodeRLA(&frame, rla.data(), uint32_t(rla.size())));
    EXPECT_EQ(nullptr, frame.GetPixels());

    // A JPEG whose frame header says 65,500 x 65,500.
    Bytes jpeg = EncodedJPEG();
    size_t at = 0;
    while (at + 1 < jpeg.size() && !(jpeg[at] == 0xFF && jpeg[at + 1] == 0xC0))
        ++at;
    ASSERT_LT(at + 9, jpeg.size()) << "no baseline frame header";
    for (size_t i : { at + 5, at + 7 }) {
        jpeg[i] = 0xFF;
        jpeg[i + 1] = 0xDC;
    }
    CJPEGFileIO reader;
    CFrame big;
    EXPECT_EQ(0u, ReadExact(reader, big, jpeg, jpeg.size()));
    EXPECT_EQ(nullptr, big.GetPixels());
}

} // namespace
