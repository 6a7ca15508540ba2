// The places of a named frame's cache file and object file.
#include "FrameCacheFiles.h"

#include "File.h"
#include "FileFlags.h"
#include "FileSystem.h"
#include "Frame.h"
#include "HalUnix.h"
#include "Object.h"
#include "ObjectFile.h"

#include <string.h>
#include <unistd.h>

namespace {

const uint32_t kWriteFlags = FILE_WRITE | FILE_CREATE | FILE_CREATE_FOLDERS;
// Per-user paths are absolute, so file calls that take flags need these for them; data names go
// without.
const uint32_t kUserFlags = FILE_ABSOLUTE_PATH_FLAGS;

// Both separators count on every platform, so "..\x" is caught just as "../x" is.
bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// No leading separator and no ".." part.
bool StaysBelow(const char* text)
{
    // A null folder means no folder; the path makers below put an empty string in its place.
    if (!text)
        return true;
    if (IsSeparator(text[0]))
        return false;
    // Looks at one part at a time, up to the next separator or the end. "a/../b" passes "a" and is
    // refused at ".."; "a..b" and "..." pass, since only a part of exactly two dots climbs. The
    // empty part in "a//b" passes too.
    const char* part = text;
    for (;;) {
        size_t length = strcspn(part, "/\\");
        if (length == 2 && part[0] == '.' && part[1] == '.')
            return false;
        if (!part[length])
            return true;
        part += length + 1;
    }
}

} // namespace

// The name must not be empty, while the folder may be null or empty.
bool IsSafeFrameName(const char* folder, const char* name)
{
    return name && *name && StaysBelow(folder) && StaysBelow(name);
}

// Without a per-user folder the path comes back empty, which callers must test before they use it.
void MakeUserCopyPath(CJString& path, const char* dataName)
{
    const char* user = GetUserDataFolder();
    if (!user || !*user) {
        path.Empty();
        return;
    }
    path.MakePath(user, dataName);
}

void MakeCompiledFramePath(CJString& path, const char* folder, const char* name)
{
    path.Format("%s/%s/%s.Frame", GetCacheFolderName(), folder ? folder : "", name ? name : "");
}

void MakeFrameObjectPath(CJString& path, const char* folder, const char* name)
{
    path.Format("%s/%s.txt", folder ? folder : "", name ? name : "");
}

ECompiledFrameTarget OpenCompiledFrameForWriting(CFile& file, const char* folder, const char* name, CJString& userPath)
{
    userPath.Empty();
    if (!IsSafeFrameName(folder, name))
        return COMPILED_FRAME_NOT_OPENED;
    CJString path;
    MakeCompiledFramePath(path, folder, name);
    // Filled before either open is tried, so the caller has it even when the data cache takes the
    // file. FindCompiledFrame prefers a per-user copy, so an older one left there would hide what
    // was just written to the data cache.
    MakeUserCopyPath(userPath, path.GetText());
    if (file.Open(path.GetText(), kWriteFlags))
        return COMPILED_FRAME_IN_DATA;
    if (!userPath.IsEmpty() && file.Open(userPath.GetText(), kWriteFlags | kUserFlags))
        return COMPILED_FRAME_IN_USER_FOLDER;
    return COMPILED_FRAME_NOT_OPENED;
}

// The order decides which copy counts: an archived one hides both loose ones, and a per-user one
// hides the data cache. The flags are set only for the per-user path and have to travel with it
// into later file calls. With nothing found, path is empty and flags is 0.
ECompiledFrameLocation FindCompiledFrame(const char* folder, const char* name, CJString& path, uint32_t& flags)
{
    flags = 0;
    path.Empty();
    if (!IsSafeFrameName(folder, name))
        return COMPILED_FRAME_NOWHERE;
    CJString dataName;
    MakeCompiledFramePath(dataName, folder, name);
    if (IsFileInArchive(dataName.GetText())) {
        path = dataName;
        return COMPILED_FRAME_ARCHIVED;
    }
    CJString userPath;
    MakeUserCopyPath(userPath, dataName.GetText());
    if (!userPath.IsEmpty() && PathExists(userPath.GetText())) {
        path = userPath;
        flags = kUserFlags;
        return COMPILED_FRAME_USER_CACHE;
    }
    if (DataPathExists(dataName.GetText(), 0)) {
        path = dataName;
        return COMPILED_FRAME_DATA_CACHE;
    }
    return COMPILED_FRAME_NOWHERE;
}

bool OpenCompiledFrameForReading(CFile& file, const char* folder, const char* name)
{
    CJString path;
    uint32_t flags = 0;
    switch (FindCompiledFrame(folder, name, path, flags)) {
    case COMPILED_FRAME_ARCHIVED:
        // Restricted to archives, so that a loose file of the same name cannot be opened in place
        // of the one found.
        return file.Open(path.GetText(), FILE_READ | FILE_ARCHIVES_ONLY);
    case COMPILED_FRAME_USER_CACHE:
    case COMPILED_FRAME_DATA_CACHE:
        return file.Open(path.GetText(), FILE_READ | flags);
    default:
        return false;
    }
}

// Works on both loose copies, because removing only the per-user one would bring the data copy
// back into use. An archived copy stays and is still found afterwards.
bool DeleteCompiledFrame(const char* folder, const char* name)
{
    if (!IsSafeFrameName(folder, name))
        return false;
    CJString dataName;
    MakeCompiledFramePath(dataName, folder, name);
    bool deleted = false;
    CJString userPath;
    MakeUserCopyPath(userPath, dataName.GetText());
    if (!userPath.IsEmpty() && PathExists(userPath.GetText()))
        deleted = DeleteFile(userPath.GetText(), kUserFlags);
    // The call stands left of the || so that it runs even when the per-user copy has already been
    // deleted.
    if (DataPathExists(dataName.GetText(), 0))
        deleted = DeleteFile(dataName.GetText(), 0) || deleted;
    return deleted;
}

// The order is the reverse of the loose cache files: a per-user object file is read only when
// loading from the data folder gives no object.
CObject* LoadFrameObjectFile(const char* folder, const char* name, uint32_t loadFlags)
{
    if (!IsSafeFrameName(folder, name))
        return nullptr;
    CJString path;
    MakeFrameObjectPath(path, folder, name);
    // The data folder first, its archives included.
    if (CObject* object = LoadObjectFromFile(path.GetText(), loadFlags, false, nullptr, false))
        return object;
    CJString userPath;
    MakeUserCopyPath(userPath, path.GetText());
    if (!userPath.IsEmpty() && PathExists(userPath.GetText()))
        return LoadObjectFromFile(userPath.GetText(), loadFlags | kUserFlags, false, nullptr, false);
    return nullptr;
}

// The per-user folder is tried only after the data folder has refused the write, so one successful
// call writes one file.
bool SaveFrameObjectFile(CObject* object, const char* folder, const char* name, uint32_t loadFlags)
{
    if (!IsSafeFrameName(folder, name))
        return false;
    CJString path;
    MakeFrameObjectPath(path, folder, name);
    if (SaveObjectToFile(object, path.GetText(), loadFlags | FILE_CREATE_FOLDERS))
        return true;
    CJString userPath;
    MakeUserCopyPath(userPath, path.GetText());
    return !userPath.IsEmpty() &&
           SaveObjectToFile(object, userPath.GetText(), loadFlags | FILE_CREATE_FOLDERS | kUserFlags);
}
