// Exporting a sequence for a movie tool: one bitmap per frame slot and a command file with the
// tool's command line and the line that deletes the pictures again. The command file is only
// written, never run.
#include "Sequence.h"

#include "BlitType.h"
#include "Console.h"
#include "File.h"
#include "FileFlags.h"
#include "Frame.h"
#include "FrameImageIO.h"
#include "HalUnix.h"
#include "ObjectNaming.h"

#include <limits.h>
#include <stdint.h>

namespace {

const uint32_t kExportFlags = FILE_CREATE | FILE_WRITE | FILE_ABSOLUTE | FILE_CREATE_FOLDERS;
const int kMaxPictureSide = 0xFFFF;

void Refuse(const char* what, const CJString& name)
{
    CJString text;
    text.Format("The sequence \"%s\" cannot be saved as AVI: %s. Nothing was written.", name.GetText(), what);
    ShowSystemMessage("Save As AVI", text.GetText());
}

// The folder ends up between double quotes on a command line and below the per-user folder:
// a quote or a control character would change what the line says, and so would a "%", which
// command files expand even between quotes; a ".." component would leave the export folder.
bool IsSafeToQuote(const CJString& folder)
{
    const char* text = folder.GetText();
    for (const char* p = text; *p; ++p) {
        const unsigned char c = (unsigned char)*p;
        if (c == '"' || c == '%' || c < 0x20 || c == 0x7F)
            return false;
    }
    const char* component = text;
    for (const char* p = text;; ++p) {
        if (*p == '/' || *p == 0) {
            if (p - component == 2 && component[0] == '.' && component[1] == '.')
                return false;
            if (*p == 0)
                break;
            component = p + 1;
        }
    }
    return true;
}

// The effective rate as the tool takes it: a whole number of frames per second, at least 1.
int32_t WholeFramesPerSecond(float fps)
{
    if (!(fps >= 1.0f))
        return 1;
    if (fps >= 2147483648.0f)
        return INT32_MAX;
    return int32_t(fps);
}

} // namespace

bool CSequence::SaveAsAVI()
{
    const uint32_t count = GetFrameCount();
    if (count == 0)
        return true;
    RecomputeBounds();

    CJString fileName;
    if (!AskObjectNameHooks(this, &fileName)) {
        Refuse("it belongs to no list and has no folder", CJString("?"));
        return false;
    }
    fileName.ReplaceChar('\\', '/');
    CJString sourceFolder;
    CJString sourceName;
    fileName.SplitPath(&sourceFolder, nullptr);
    sourceFolder.SplitPath(nullptr, &sourceName);
    if (sourceFolder.IsEmpty() || sourceName.IsEmpty()) {
        Refuse("its file lies in no folder", fileName);
        return false;
    }
    if (!IsSafeToQuote(sourceFolder)) {
        Refuse("its folder name holds a double quote, a \"%\", a control character or a \"..\" component",
               fileName);
        return false;
    }

    char resourceBuffer[4096];
    CJString resources;
    if (GetResourceFolder(resourceBuffer, sizeof(resourceBuffer)))
        resources = resourceBuffer;
    resources.ReplaceChar('\\', '/');
    if (!IsSafeToQuote(resources)) {
        Refuse("the program's folder name holds a double quote, a \"%\" or a control character", fileName);
        return false;
    }

    const char* userFolder = GetUserDataFolder();
    if (!userFolder || !*userFolder) {
        Refuse("there is no per-user folder", fileName);
        return false;
    }
    CJString exportFolder(userFolder);
    exportFolder.AppendPath("AVIs");
    exportFolder.AppendPath(sourceFolder);

    const int width = m_Bounds.right - m_Bounds.left;
    const int height = m_Bounds.bottom - m_Bounds.top;
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
        Refuse("its frames cover no area a picture can hold", fileName);
        return false;
    }
    CBlitType* normal = CBlitTypeList::Get().GetValue(BLIT_TYPE_NORMAL);
    if (!normal) {
        Refuse("the \"Normal\" blit type is not available", fileName);
        return false;
    }
    CFrameImageIO* writer = CFrameImageIO::SFindByExtension(".BMP");
    if (!writer) {
        Refuse("no writer for \".BMP\" pictures is registered", fileName);
        return false;
    }

    bool allWritten = true;
    for (uint32_t i = 0; i < count; ++i) {
        CFrame picture;
        picture.Create(uint32_t(width), uint32_t(height), 24);
        picture.Fill(CPixelColor(0, 0, 0, 255));
        picture.SetOffset(m_Bounds.left, m_Bounds.top);
        if (CFrame* frame = GetFrame(i))
            picture.BlitAt(frame, 0, 0, normal);
        CJString path(exportFolder);
        CJString name;
        name.Format("%04u.BMP", i);
        path.AppendPath(name);
        if (!writer->Write(&picture, path.GetText(), kExportFlags))
            allWritten = false;
    }
    delete writer;

    CJString commands;
    CJString tool(resources);
    tool.AppendPath("BMP2AVI.exe");
    commands.Format("\"%s\" -f %d -o \"../%s\"\ndel /Q \"../%s\"\n", tool.GetText(),
                    int(WholeFramesPerSecond(GetFramesPerSecond())), sourceName.GetText(), sourceName.GetText());
    CJString batchPath(exportFolder);
    batchPath.AppendPath("MakeAVI.bat");
    CFile batch;
    if (!batch.Open(batchPath.GetText(), kExportFlags))
        return false;
    const uint32_t length = commands.GetLength();
    const bool written = batch.Write(commands.GetText(), length) == length;
    if (!written)
        batch.DiscardWrites();
    const bool stored = batch.Close();
    // The movie tool is not started on this platform: the pictures and the command file stay.
    return allWritten && written && stored;
}
