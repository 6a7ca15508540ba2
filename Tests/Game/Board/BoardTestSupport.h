// Helpers of the board tests: tile style sheet files in the test's working folder, the sheet and
// frame lists and the kept "Undo" sheet put back after every test.
#pragma once

#include "FileListList.h"
#include "FileSystem.h"
#include "FrameList.h"
#include "TestIsolation.h"
#include "TileStyleSheet.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/stat.h>

#include <string>

namespace BoardTestSupport {

// The lists keep their registrations (the sheet list's folder comes from the registry at the
// game's start) but forget their items; a pending enumeration runs now, not in a later test.
inline const bool g_BoardListsReset = TestIsolation::AddReset([] {
    CTileStyleSheetArray* sheets = GetTileStyleSheetArray();
    sheets->GetCount();
    sheets->RemoveAll();
    ForgetUndoTileStyleSheet();
    CFrameList* frames = GetFramesList();
    frames->GetCount();
    frames->RemoveAll();
    GetFileListList()->Unregister(frames);
    ResetFileSystem();
    SetFrameBitDepth(8);
});

inline void WriteTextFile(const std::string& path, const std::string& text)
{
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file) << path;
    fputs(text.c_str(), file);
    fclose(file);
}

// "Resources/<name>.TileStyleSheet.txt" holding an object of the class with the given lines.
inline void WriteSheet(const std::string& name, const char* className = "CTileStyleSheet",
                       const std::string& lines = "")
{
    WriteTextFile("Resources/" + name + ".TileStyleSheet.txt",
                  std::string(className) + "\r\n{\r\n" + lines + "}\r\n");
}

// The sheets of most tests: values 0 "!Empty", 1 "Blue", 2 "Red" and 3 "Undo" (an undo sheet
// whose file holds no values), handed to the list as the game's start does.
inline void WriteStandardSheets()
{
    WriteSheet("!Empty");
    WriteSheet("Blue");
    WriteSheet("Red");
    WriteSheet("Undo", "CUndoTileStyleSheet");
    GetFileListList()->ApplyRegisteredFolders();
}

} // namespace BoardTestSupport
