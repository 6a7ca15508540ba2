// Process-wide settings of how frames are compiled and stored: whether compiled frames and
// sequences use the compressed forms, whether colour may be stored as JPEG at all, and, while one
// frame builds itself from its source image, whether it must stay lossless and at which JPEG
// quality it may be stored. Start-up and single frames change them without knowing the frame
// classes. Main thread only.
#pragma once

#include <stdint.h>

// Compressed frame files: 1 at start. On, compiled frames use the compressed "FRAME" form and
// compiled sequences the "SEQUENCE" form; off, the per-depth forms.
void        SetCompressedFrameFiles(int32_t value);
int32_t     GetCompressedFrameFiles();

// No JPEG: 0 at start. Non-zero keeps JPEG coding out of every compressed frame.
void        SetNoJPEG(int32_t value);
int32_t     GetNoJPEG();

// Lossless-only for the frame being built: 0 at start.
void        SetFrameBuildFlagA(int32_t value);
int32_t     GetFrameBuildFlagA();

// JPEG quality for the frame being built: 65 at start.
void        SetFrameBuildFlagB(int32_t value);
int32_t     GetFrameBuildFlagB();

const int32_t FRAME_BUILD_DEFAULT_JPEG_QUALITY = 65;

// All four back to their values at start. Test runs call it between tests; the game never does.
void        ResetFrameBuildSettings();
