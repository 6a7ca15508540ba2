// CSequence: compiled sequence files. One compressed block holds the sequence's object text and
// its frame table; one 32-bit sheet in the compressed frame form follows with every present
// frame side by side.
#include "Sequence.h"

#include "BlitType.h"
#include "Debug.h"
#include "HalUnix.h"
#include "Console.h"
#include "Compress.h"
#include "Console.h"
#include "File.h"
#include "FileFlags.h"
#include "FileSystem.h"
#include "Frame.h"
#include "FrameBuildSettings.h"
#include "FrameCacheFiles.h"
#include "FrameFilter.h"
#include "MemFile.h"
#include "ObjectStream.h"
#include "SequenceFrameInfoList.h"
#include "VirtualArray.h"

namespace {

// Stores a built sequence in one cache file and turns such a file back into frames for the current
// screen depth. SaveCompiled lays the frames out in a row, writes the texts and then the sheet;
// LoadCompiled finds the file and hands it to ReadCompiledContents, which must read the parts in
// that same order. SMakeCompiledPath gives the name they share, and SFindCompiled settles which
// copy counts. Absent frames keep their place in the table both ways, so frame numbers survive.
const char kSourcePlace[] = "Source/RequiredCode/SequenceCompiled";

// Prints a message and nothing more. The rebuild it announces follows from the false its callers
// return, on which LoadOrBuild goes on to build.
void ReportUnreadable(const char* path, const char* what)
{
    CJString text;
    text.Format("The compiled sequence \"%s\" could not be read (%s); the sequence is built again", path, what);
    DebugPrint(text.GetText());
}

// Whether a frame's rectangle is one the writer could have stored: not inverted and inside the
// sheet (which also keeps it within the 16-bit sizes of a frame). An empty rectangle is a frame
// without pixels.
bool IsInsideSheet(const CFrameInfo& info, CFrame& sheet)
{
    // Right and bottom are exclusive, so they may equal the sheet's size: in a sheet 64 wide, a
    // frame from 32 to 64 passes and one from 32 to 65 does not.
    return info.m_Left >= 0 && info.m_Top >= 0 && info.m_Left <= info.m_Right && info.m_Top <= info.m_Bottom
        && info.m_Right <= sheet.GetWidth() && info.m_Bottom <= sheet.GetHeight();
}

} // namespace

void CSequence::SMakeCompiledPath(CJString& path, const char* folder, const char* name)
{
    CJString cacheFolder;
    cacheFolder.MakePath(GetCacheFolderName(), folder);
    path.Format("%s/%s.Sequence", cacheFolder.GetText(), name);
}

const char* CSequence::GetCompiledTypeName()
{
    if (GetCompressedFrameFiles())
        return "SEQUENCE";
    switch (GetFrameBitDepth()) {
    case 8:  return "seq";
    case 16: return "seq16";
    case 24: return "seq24";
    case 32: return "seq32";
    // Any other depth has no type name, so callers must expect null.
    default: return nullptr;
    }
}

// The compiled file is read from a mounted archive first, then from the per-user cache, then from
// the data cache; flags and path name it for the file-time tests.
ECompiledSequenceLocation CSequence::SFindCompiled(const char* folder, const char* name, CJString& path,
                                                   uint32_t& flags)
{
    CJString dataPath;
    SMakeCompiledPath(dataPath, folder, name);
    flags = 0;
    // This order decides which copy wins when several exist. The flags must go with the path: a
    // per-user path is absolute and is opened with FILE_ABSOLUTE, the others without it.
    if (IsFileInArchive(dataPath.GetText())) {
        path = dataPath;
        return COMPILED_SEQUENCE_ARCHIVED;
    }
    CJString userPath;
    MakeUserCopyPath(userPath, dataPath.GetText());
    if (userPath.IsNotEmpty() && CanOpenFile(userPath.GetText(), FILE_ABSOLUTE)) {
        path = userPath;
        flags = FILE_ABSOLUTE;
        return COMPILED_SEQUENCE_USER_CACHE;
    }
    if (CanOpenFile(dataPath.GetText(), 0)) {
        path = dataPath;
        return COMPILED_SEQUENCE_DATA_CACHE;
    }
    // The path is filled in even when nothing was found and then names the place in the data
    // cache.
    path = dataPath;
    return COMPILED_SEQUENCE_NOWHERE;
}

// Removes both loose copies, not just the one in use. SFindCompiled prefers the per-user copy
// while writing tries the data cache first, so a per-user copy left behind would hide a newly
// written file.
bool CSequence::SDeleteCompiled(const char* folder, const char* name)
{
    CJString dataPath, userPath;
    SMakeCompiledPath(dataPath, folder, name);
    MakeUserCopyPath(userPath, dataPath.GetText());
    bool deleted = false;
    if (userPath.IsNotEmpty() && CanOpenFile(userPath.GetText(), FILE_ABSOLUTE))
        deleted = DeleteFile(userPath.GetText(), FILE_ABSOLUTE) || deleted;
    // An archived file can be found under the same path; the archive test keeps the deletion to
    // loose files.
    if (CanOpenFile(dataPath.GetText(), 0) && !IsFileInArchive(dataPath.GetText()))
        deleted = DeleteFile(dataPath.GetText(), 0) || deleted;
    return deleted;
}

bool CSequence::SaveCompiled(const char* folder, const char* name, int32_t jpegQuality, bool lossLess, bool wasRLE)
{
    // The frame table, and the size of the sheet.
    CSequenceFrameInfoList list;
    list.ResetToDefaults();
    list.m_WasRLE = wasRLE ? 1 : 0;
    list.m_Flags = m_Flags;
    list.m_BlitType = uint32_t(m_BlitTypeIndex);
    list.m_FPS = m_FramesPerSecond;
    int32_t x = 0, totalWidth = 0, greatestHeight = 0;
    for (uint32_t i = 0; i < m_SlotCount; ++i) {
        CFrame* frame = m_ppFrames[i];
        if (!frame) {
            // The null entry holds the slot's place, so entry i of the table still belongs to
            // frame i.
            list.AddInfo(nullptr);
            continue;
        }
        CRect bounds;
        frame->GetBounds(bounds);
        int32_t w = bounds.right - bounds.left;
        int32_t h = bounds.bottom - bounds.top;
        CFrameInfo* info = new (kSourcePlace, __LINE__) CFrameInfo;
        // Frames stand left to right along the top edge: widths 30, 20 and 25 start at 0, 30 and
        // 50 and make a sheet 75 wide, as high as the tallest frame.
        info->m_Left = x;
        info->m_Top = 0;
        info->m_Right = x + w;
        info->m_Bottom = h;
        info->m_UpperLeftXOffset = frame->GetXOffset();
        info->m_UpperLeftYOffset = frame->GetYOffset();
        list.AddInfo(info);
        x += w;
        if (h > greatestHeight)
            greatestHeight = h;
        if (x > totalWidth)
            totalWidth = x;
    }

    // The two object texts in memory.
    CMemFileBuf* text = new (kSourcePlace, __LINE__) CMemFileBuf;
    CObjectStream textStream;
    textStream.Attach(text, FILE_READ | FILE_WRITE, true);
    // The sequence's text goes before the table's, and ReadCompiledContents reads them back in
    // this order.
    WriteObjectAscii(this, textStream, true);
    WriteObjectAscii(&list, textStream, true);

    // Through a temporary file: a failed write leaves no partial compiled file behind.
    CFile file;
    CJString userPath;
    if (!OpenCompiledForWriting(file, folder, name, userPath))
        return false;
    CZLibCompressor compressor;
    bool ok = compressor.WriteBlock(file, text->GetData(), text->GetDataSize(), 9);
    // A sheet without area is left out. The reader works out from the rectangles alone whether one
    // follows, so the two conditions have to agree.
    if (ok && totalWidth > 0 && greatestHeight > 0) {
        CFrame sheet;
        sheet.Create(uint32_t(totalWidth), uint32_t(greatestHeight), 32);
        CBlitType* normal = GetNormalBlitType();
        for (uint32_t i = 0; i < m_SlotCount; ++i) {
            CFrameInfo* info = list.GetInfo(i);
            // Drawing adds the frame's own offset, so it is subtracted here to put the pixels
            // exactly into their rectangle. With left 30 and offset -12 the frame is drawn at 42,
            // and its pixels begin at 30.
            if (info && normal)
                sheet.BlitAt(m_ppFrames[i], info->m_Left - info->m_UpperLeftXOffset,
                             info->m_Top - info->m_UpperLeftYOffset, normal);
        }
        ok = sheet.WriteCompressedFrame(file, jpegQuality, lossLess ? 1 : 0);
    }
    if (!ok)
        file.DiscardWrites();
    // Close stands first so that the file is closed even after a failed write; with ok on the left
    // it would be skipped.
    bool stored = file.Close() && ok;
    if (!stored) {
        CJString path;
        SMakeCompiledPath(path, folder, name);
        CJString message;
        message.Format("The compiled sequence \"%s\" could not be written", path.GetText());
        DebugPrint(message.GetText());
    }
    return stored;
}

bool CSequence::LoadCompiled(const char* folder, const char* name)
{
    CJString path;
    uint32_t flags = 0;
    if (SFindCompiled(folder, name, path, flags) == COMPILED_SEQUENCE_NOWHERE)
        return false;
    CFile file;
    if (!file.Open(path.GetText(), flags | FILE_READ | FILE_LOAD_INTO_MEMORY))
        return false;

    // The text read below sets properties of this sequence, and the guard keeps those changes from
    // starting a save and rebuild through OnPropertyChanged.
    bool previousGuard = SSetChangeGuard(true);
    CJString& source = GetReferencingSource();
    CJString savedSource = source;
    source = path;
    // The old frames are dropped only once the file is open, so a missing or unopenable file
    // leaves the sequence as it was.
    ClearFrames();
    bool ok = ReadCompiledContents(file, path.GetText());
    source = savedSource;
    SSetChangeGuard(previousGuard);
    file.Close();
    // A read can fail after part of the sequence was set up; clearing leaves no frames behind for
    // the caller to mistake for a loaded sequence.
    if (!ok)
        ClearFrames();
    return ok;
}

bool CSequence::ReadCompiledContents(CFile& file, const char* path)
{
    CZLibCompressor compressor;
    uint32_t textSize = 0;
    uint8_t* textBytes = compressor.ReadBlock(file, &textSize);
    if (!textBytes) {
        ReportUnreadable(path, "no readable block");
        return false;
    }
    CMemFileBuf* text = new (kSourcePlace, __LINE__) CMemFileBuf;
    // The block's memory passes to the memory file here, so it is not freed separately on the
    // return paths below.
    text->AttachOwned(textBytes, textSize);
    CObjectStream textStream;
    textStream.Attach(text, FILE_READ, true);
    CSequenceFrameInfoList list;
    if (!ReadObjectAscii(this, textStream) || !ReadObjectAscii(&list, textStream)) {
        ReportUnreadable(path, "its text");
        return false;
    }
    // The values of the list take precedence over those of the text.
    m_BlitTypeIndex = int32_t(list.m_BlitType);
    m_Flags = list.m_Flags;
    m_FramesPerSecond = list.m_FPS;

    // The writer stores a sheet only when the frames cover some pixels; without one every slot
    // comes back absent.
    uint32_t count = list.GetInfoCount();
    int32_t sheetWidth = 0, sheetHeight = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (CFrameInfo* info = list.GetInfo(i)) {
            if (info->m_Right > sheetWidth)
                sheetWidth = info->m_Right;
            if (info->m_Bottom > sheetHeight)
                sheetHeight = info->m_Bottom;
        }
    }
    if (sheetWidth <= 0 || sheetHeight <= 0) {
        AllocateFrameSlots(count);
        RecomputeBounds();
        return true;
    }
    CFrame sheet;
    if (!sheet.ReadCompiled(file)) {
        ReportUnreadable(path, "its frame sheet");
        return false;
    }
    // Every rectangle is checked before the first frame is made, so CopyRect below never reads
    // outside the sheet and a bad entry adds no frames.
    for (uint32_t i = 0; i < count; ++i) {
        const CFrameInfo* info = list.GetInfo(i);
        if (info && !IsInsideSheet(*info, sheet)) {
            ReportUnreadable(path, "a frame rectangle outside its sheet");
            return false;
        }
    }
    // One compiled file serves every screen depth: depth and run-length encoding happen here.
    CFrameFilter chain;
    chain.AddFilter((m_Flags & SEQUENCE_DO_DITHER) ? FRAME_FILTER_CHANGE_BIT_DEPTH_DITHER
                                                   : FRAME_FILTER_CHANGE_BIT_DEPTH);
    if (list.m_WasRLE)
        chain.AddFilter(FRAME_FILTER_RLE);
    for (uint32_t i = 0; i < count; ++i) {
        CFrameInfo* info = list.GetInfo(i);
        if (!info) {
            // An absent frame is added as null, so those after it keep their index.
            AddFrame(nullptr, false, false);
            continue;
        }
        CFrame* frame = new (kSourcePlace, __LINE__) CFrame;
        CRect rect;
        rect.Set(info->m_Left, info->m_Top, info->m_Right, info->m_Bottom);
        frame->CopyRect(&sheet, rect);
        chain.ApplyAll(frame);
        // The offset is set after the filters, so the stored value stands whatever the copy or a
        // filter did to it.
        frame->SetOffset(info->m_UpperLeftXOffset, info->m_UpperLeftYOffset);
        AddFrame(frame, false, false);
    }
    return true;
}

// Tries the data cache first and the per-user cache only when that cannot be opened for writing.
// userPath is filled in either case, so it does not tell which of the two was opened.
bool CSequence::OpenCompiledForWriting(CFile& file, const char* folder, const char* name, CJString& userPath)
{
    CJString dataPath;
    SMakeCompiledPath(dataPath, folder, name);
    MakeUserCopyPath(userPath, dataPath.GetText());
    if (file.Open(dataPath.GetText(), FILE_CREATE | FILE_WRITE | FILE_CREATE_FOLDERS))
        return true;
    return userPath.IsNotEmpty()
           && file.Open(userPath.GetText(), FILE_ABSOLUTE | FILE_CREATE | FILE_WRITE | FILE_CREATE_FOLDERS);
}
