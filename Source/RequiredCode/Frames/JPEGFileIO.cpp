// JPEG files: libjpeg's source and destination managers over CFile, its error exit turned into
// a silent failure, decoding into 24-bit frames and encoding frames of every depth.
//
// libjpeg leaves a failing call through longjmp back to the setjmp of the function that made the
// library object. Nothing with a destructor may live in those functions or in the callbacks the
// library calls, and what they change after the setjmp lives behind a pointer, never in their
// own local variables.
#include "JPEGFileIO.h"

#include "File.h"
#include "FileFlags.h"
#include "Frame.h"
#include "MemFile.h"
#include "TGAFileIO.h"
#include "TrackedAllocator.h"

#include <setjmp.h>
#include <stdio.h>
#include <string.h>

#include <jerror.h>
#include <jpeglib.h>

namespace {

const char* const kSourcePlace = "Source/RequiredCode/JPEGFileIO";

const uint32_t kBufferSize = 4096;
// A header may announce up to 65500 x 65500 pixels in a few bytes; no picture of the system is
// near this, and a larger one is refused before anything is allocated.
const uint64_t kMaxPixels = uint64_t(1) << 25;

// ---- errors -----------------------------------------------------------------------------------

struct CJPEGErrorManager
{
    jpeg_error_mgr  m_Standard;         // first: libjpeg sees only this part
    jmp_buf         m_Return;           // where a failing library call comes back to
};

// The message is formatted as the library expects and then dropped: JPEG failures are silent.
void ExitWithoutMessage(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    longjmp(reinterpret_cast<CJPEGErrorManager*>(info->err)->m_Return, 1);
}

void SetUpErrors(CJPEGErrorManager& errors)
{
    jpeg_std_error(&errors.m_Standard);
    errors.m_Standard.error_exit = ExitWithoutMessage;
}

// ---- the source manager -----------------------------------------------------------------------

struct CJPEGSource
{
    jpeg_source_mgr m_Public;           // first: libjpeg sees only this part
    CFile*          m_pFile;
    JOCTET*         m_pBuffer;          // kBufferSize bytes from the permanent pool
    boolean         m_StartOfFile;      // no fill has happened yet
};

void InitSource(j_decompress_ptr info)
{
    reinterpret_cast<CJPEGSource*>(info->src)->m_StartOfFile = TRUE;
}

// Nothing on the first fill is an empty file; nothing later ends the image early at an
// inserted end-of-image marker.
boolean FillInputBuffer(j_decompress_ptr info)
{
    CJPEGSource* source = reinterpret_cast<CJPEGSource*>(info->src);
    uint32_t count = source->m_pFile->Read(source->m_pBuffer, kBufferSize);
    if (count == 0) {
        if (source->m_StartOfFile)
            ERREXIT(info, JERR_INPUT_EMPTY);
        source->m_pBuffer[0] = JOCTET(0xFF);
        source->m_pBuffer[1] = JOCTET(JPEG_EOI);
        count = 2;
    }
    source->m_Public.next_input_byte = source->m_pBuffer;
    source->m_Public.bytes_in_buffer = count;
    source->m_StartOfFile = FALSE;
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count)
{
    jpeg_source_mgr* source = info->src;
    if (count <= 0)
        return;
    while (count > long(source->bytes_in_buffer)) {
        count -= long(source->bytes_in_buffer);
        FillInputBuffer(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= size_t(count);
}

void TermSource(j_decompress_ptr)
{
}

void InstallSource(j_decompress_ptr info, CFile& file)
{
    CJPEGSource* source = static_cast<CJPEGSource*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(CJPEGSource)));
    source->m_pBuffer = static_cast<JOCTET*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, kBufferSize));
    source->m_pFile = &file;
    source->m_StartOfFile = TRUE;
    source->m_Public.init_source = InitSource;
    source->m_Public.fill_input_buffer = FillInputBuffer;
    source->m_Public.skip_input_data = SkipInputData;
    source->m_Public.resync_to_restart = jpeg_resync_to_restart;
    source->m_Public.term_source = TermSource;
    source->m_Public.bytes_in_buffer = 0;
    source->m_Public.next_input_byte = nullptr;
    info->src = &source->m_Public;
}

// ---- the destination manager ------------------------------------------------------------------

struct CJPEGDestination
{
    jpeg_destination_mgr m_Public;      // first: libjpeg sees only this part
    CFile*          m_pFile;
    JOCTET*         m_pBuffer;          // kBufferSize bytes from the image pool
};

void InitDestination(j_compress_ptr info)
{
    CJPEGDestination* destination = reinterpret_cast<CJPEGDestination*>(info->dest);
    destination->m_pBuffer = static_cast<JOCTET*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, kBufferSize));
    destination->m_Public.next_output_byte = destination->m_pBuffer;
    destination->m_Public.free_in_buffer = kBufferSize;
}

boolean EmptyOutputBuffer(j_compress_ptr info)
{
    CJPEGDestination* destination = reinterpret_cast<CJPEGDestination*>(info->dest);
    if (destination->m_pFile->Write(destination->m_pBuffer, kBufferSize) != kBufferSize)
        ERREXIT(info, JERR_FILE_WRITE);
    destination->m_Public.next_output_byte = destination->m_pBuffer;
    destination->m_Public.free_in_buffer = kBufferSize;
    return TRUE;
}

void TermDestination(j_compress_ptr info)
{
    CJPEGDestination* destination = reinterpret_cast<CJPEGDestination*>(info->dest);
    const uint32_t count = kBufferSize - uint32_t(destination->m_Public.free_in_buffer);
    if (count && destination->m_pFile->Write(destination->m_pBuffer, count) != count)
        ERREXIT(info, JERR_FILE_WRITE);
}

void InstallDestination(j_compress_ptr info, CFile& file)
{
    CJPEGDestination* destination = static_cast<CJPEGDestination*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(CJPEGDestination)));
    destination->m_pFile = &file;
    destination->m_pBuffer = nullptr;
    destination->m_Public.init_destination = InitDestination;
    destination->m_Public.empty_output_buffer = EmptyOutputBuffer;
    destination->m_Public.term_destination = TermDestination;
    info->dest = &destination->m_Public;
}

// ---- decoding and encoding --------------------------------------------------------------------

struct CDecodeState
{
    jpeg_decompress_struct m_Info;
    CJPEGErrorManager   m_Errors;
    uint8_t*            m_pBlock;       // the pixels; released again on failure
    uint32_t            m_Width;
    uint32_t            m_Height;
};

bool DecodeInto(CDecodeState* state, CFile& file)
{
    j_decompress_ptr info = &state->m_Info;
    SetUpErrors(state->m_Errors);
    info->err = &state->m_Errors.m_Standard;
    state->m_pBlock = nullptr;
    if (setjmp(state->m_Errors.m_Return)) {
        jpeg_destroy_decompress(info);
        delete[] state->m_pBlock;
        state->m_pBlock = nullptr;
        return false;
    }
    jpeg_create_decompress(info);
    InstallSource(info, file);
    jpeg_read_header(info, TRUE);
    // Only grey and three-component colour come out as the row copy expects.
    const bool grey = info->num_components == 1;
    if ((!grey && info->num_components != 3) || info->jpeg_color_space == JCS_CMYK ||
        info->jpeg_color_space == JCS_YCCK ||
        uint64_t(info->image_width) * info->image_height > kMaxPixels) {
        jpeg_destroy_decompress(info);
        return false;
    }
    // Colour comes straight out as blue, green, red: the bytes of a 24-bit frame.
    info->out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_start_decompress(info);
    const uint32_t width = info->output_width;
    const uint32_t height = info->output_height;
    const size_t rowBytes = size_t(width) * 3;
    state->m_pBlock = new (kSourcePlace, __LINE__) uint8_t[rowBytes * height];
    JSAMPARRAY samples = grey ? (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                                                             width, 1)
                              : nullptr;
    while (info->output_scanline < height) {
        uint8_t* row = state->m_pBlock + rowBytes * info->output_scanline;
        if (!grey) {
            JSAMPROW rows[1] = { row };
            jpeg_read_scanlines(info, rows, 1);
            continue;
        }
        jpeg_read_scanlines(info, samples, 1);
        for (uint32_t x = 0; x < width; ++x)
            memset(row + x * 3, samples[0][x], 3);
    }
    jpeg_finish_decompress(info);
    jpeg_destroy_decompress(info);
    state->m_Width = width;
    state->m_Height = height;
    return true;
}

struct CEncodeState
{
    jpeg_compress_struct m_Info;
    CJPEGErrorManager   m_Errors;
};

// Rows of width x 3 bytes in the given order: JCS_RGB, or JCS_EXT_BGR for a frame's own bytes.
bool EncodeFrom(CEncodeState* state, CFile& file, const uint8_t* pixels, uint32_t width, uint32_t height,
                int quality, J_COLOR_SPACE order)
{
    j_compress_ptr info = &state->m_Info;
    SetUpErrors(state->m_Errors);
    info->err = &state->m_Errors.m_Standard;
    if (setjmp(state->m_Errors.m_Return)) {
        jpeg_destroy_compress(info);
        return false;
    }
    jpeg_create_compress(info);
    InstallDestination(info, file);
    info->image_width = width;
    info->image_height = height;
    info->input_components = 3;
    info->in_color_space = order;
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, TRUE);
    jpeg_start_compress(info, TRUE);
    while (info->next_scanline < height) {
        JSAMPROW rows[1] = { const_cast<JSAMPLE*>(pixels + size_t(info->next_scanline) * width * 3) };
        jpeg_write_scanlines(info, rows, 1);
    }
    jpeg_finish_compress(info);
    jpeg_destroy_compress(info);
    return true;
}

bool Encode(CFile& file, const uint8_t* pixels, uint32_t width, uint32_t height, int quality, J_COLOR_SPACE order)
{
    if (!pixels || width == 0 || height == 0)
        return false;
    CEncodeState state;
    return EncodeFrom(&state, file, pixels, width, height, quality, order);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CJPEGFileIO
// ---------------------------------------------------------------------------------------------

CJPEGFileIO::CJPEGFileIO()
{
}

CJPEGFileIO::~CJPEGFileIO()
{
}

uint8_t* CJPEGFileIO::SDecode(CFile& file, uint32_t& width, uint32_t& height)
{
    CDecodeState state;
    if (!DecodeInto(&state, file))
        return nullptr;
    width = state.m_Width;
    height = state.m_Height;
    return state.m_pBlock;
}

bool CJPEGFileIO::SReadFromFile(CFrame* frame, CFile& file)
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t* block = SDecode(file, width, height);
    if (!block)
        return false;
    frame->FreePixels();
    frame->SetSize(width, height);
    frame->SetPlane(0, block, nullptr);
    frame->SetBitDepth(24);
    frame->ResetGeometry(width, true);
    return true;
}

bool CJPEGFileIO::SEncode(CFile& file, const uint8_t* pixels, uint32_t width, uint32_t height, int quality)
{
    return Encode(file, pixels, width, height, quality, JCS_RGB);
}

bool CJPEGFileIO::SConvertAndWrite(CFrame* frame, CFile& file, int quality, int mode)
{
    if (mode != 1 || !frame || !frame->GetPixels())
        return false;
    const uint32_t width = uint32_t(frame->GetWidth());
    const uint32_t height = uint32_t(frame->GetHeight());
    if (frame->GetBitsPerPixel() == 24 && (frame->GetFormat() & FRAME_LAYOUT_MASK) == FRAME_LAYOUT_PLAIN &&
        frame->GetPlane0RowOffsets() && uint32_t(frame->GetStride()) == width)
        return Encode(file, frame->GetPixels(), width, height, quality, JCS_EXT_BGR);
    CFrame copy;
    if (!CopyFrameWithNormalBlit(frame, copy, 24))
        return false;
    return Encode(file, copy.GetPixels(), width, height, quality, JCS_EXT_BGR);
}

bool CJPEGFileIO::Write(CFrame* frame, const char* path, uint32_t openFlags)
{
    return SaveJPEGFrame(frame, path, 90, openFlags | FILE_CREATE | FILE_WRITE, 1);
}

uint32_t CJPEGFileIO::Read(CFrame* frame, const uint8_t* bytes, uint32_t size, const char*, int)
{
    if (!bytes)
        return 0;
    CFile file;
    // The memory file only reads the borrowed bytes; it never writes or frees them.
    file.Attach(new (kSourcePlace, __LINE__) CMemFileBuf(const_cast<uint8_t*>(bytes), size, false), FILE_READ);
    return SReadFromFile(frame, file) ? uint32_t(frame->GetWidth()) : 0;
}

bool LoadJPEGFrame(CFrame* frame, const char* path, uint32_t openFlags)
{
    CFile file;
    return file.Open(path, openFlags | FILE_READ) && CJPEGFileIO::SReadFromFile(frame, file);
}

bool SaveJPEGFrame(CFrame* frame, const char* path, int quality, uint32_t openFlags, int mode)
{
    CFile file;
    if (!file.Open(path, openFlags))
        return false;
    const bool written = CJPEGFileIO::SConvertAndWrite(frame, file, quality, mode);
    if (!written)
        file.DiscardWrites();
    const bool stored = file.Close();
    return written && stored;
}
