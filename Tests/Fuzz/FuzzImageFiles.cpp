// Source image files as frame building loads them: TGA, RLA, BMP and JPEG files read through
// their format's reader and the default chain of loaded frames (the first byte chooses the
// format and the frame bit depth), then drawn through every blit type.
#include "FuzzDrawSupport.h"
#include "FuzzSupport.h"

#include "FrameImageIO.h"
#include "JPEGFileIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Start();
    if (size < 1)
        return 0;
    static const char* const s_Extensions[4] = { ".TGA", ".RLA", ".BMP", ".JPG" };
    static const uint32_t s_Depths[4] = { 8, 16, 24, 32 };
    const char* extension = s_Extensions[data[0] & 3];
    SetFrameBitDepth(s_Depths[(data[0] >> 2) & 3]);
    ++data;
    --size;
    fuzz::SetUpDrawingTables();
    CJString path;
    path.Format("Fuzz%s", extension);
    fuzz::WriteBytes(path.GetText(), data, size);
    CFrameImageIO* io = extension[1] == 'J' ? new (__FILE__, __LINE__) CJPEGFileIO
                                            : CFrameImageIO::SFindByExtension(extension);
    if (!io)
        abort();
    io->m_Path = path;
    try {
        CFrame frame;
        if (io->LoadFrame(&frame, nullptr, 0))
            fuzz::DrawEverywhere(frame);
    } catch (const CFatalExit&) {
    }
    delete io;
    return 0;
}
