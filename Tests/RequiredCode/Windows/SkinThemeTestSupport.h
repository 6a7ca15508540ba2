// Skin-theme lists in tests: theme files of the test theme class on disk, and a list emptied and
// unregistered between tests.
#pragma once

#include "FileListList.h"
#include "SkinTheme.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/stat.h>

#include <initializer_list>
#include <string>

namespace SkinThemeTestSupport {

// The theme list forgets its themes and its folder after every test.
inline const bool g_ThemeListReset = TestIsolation::AddReset([] {
    GetSkinThemeList()->GetCount();     // a pending enumeration runs now, not in a later test
    GetSkinThemeList()->RemoveAll();
    GetFileListList()->Unregister(GetSkinThemeList());
});

// Empty themes of the test theme class, one file a name, in "Resources/Skin Themes".
inline void WriteTestThemeFiles(std::initializer_list<const char*> names)
{
    mkdir("Resources", 0700);
    mkdir("Resources/Skin Themes", 0700);
    for (const char* name : names) {
        const std::string path = std::string("Resources/Skin Themes/") + name + ".JWindowSkin";
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, file) << path;
        fputs("CTestSkinTheme\r\n{\r\n}\r\n", file);
        fclose(file);
    }
}

} // namespace SkinThemeTestSupport
