// The frame build settings: four process-wide values with their start values.
#include "FrameBuildSettings.h"

namespace {

int32_t g_CompressedFrameFiles = 1;
int32_t g_NoJPEG = 0;
int32_t g_BuildLosslessOnly = 0;
int32_t g_BuildJPEGQuality = FRAME_BUILD_DEFAULT_JPEG_QUALITY;

} // namespace

void SetCompressedFrameFiles(int32_t value)     { g_CompressedFrameFiles = value; }
int32_t GetCompressedFrameFiles()               { return g_CompressedFrameFiles; }
void SetNoJPEG(int32_t value)                   { g_NoJPEG = value; }
int32_t GetNoJPEG()                             { return g_NoJPEG; }
// Flag A is the lossless-only value and flag B the JPEG quality. BuildFromSourceFile hands them to
// SaveCompiledFile as B, then A; both are int32_t, so a swapped pair would still compile.
void SetFrameBuildFlagA(int32_t value)          { g_BuildLosslessOnly = value; }
int32_t GetFrameBuildFlagA()                    { return g_BuildLosslessOnly; }
void SetFrameBuildFlagB(int32_t value)          { g_BuildJPEGQuality = value; }
int32_t GetFrameBuildFlagB()                    { return g_BuildJPEGQuality; }

// Repeats the initialisers above, so a new start value has to be entered in both places.
void ResetFrameBuildSettings()
{
    g_CompressedFrameFiles = 1;
    g_NoJPEG = 0;
    g_BuildLosslessOnly = 0;
    g_BuildJPEGQuality = FRAME_BUILD_DEFAULT_JPEG_QUALITY;
}
