// Helpers of the board tests: tile style sheet, HUD position, board and general object files in
// the test's working folder; the lists and every kept index put back after every test.
#pragma once

#include "AudioArray.h"
#include "BackgroundDefinition.h"
#include "BoardLayout.h"
#include "FileListList.h"
#include "FileSystem.h"
#include "FrameList.h"
#include "GeneralObjects.h"
#include "HudOptions.h"
#include "NamedGeneralObject.h"
#include "ObjectFile.h"
#include "Property.h"
#include "TestIsolation.h"
#include "TileStyleSheet.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/stat.h>

#include <string>
#include <vector>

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

// The position and board lists keep their registrations; the general objects list, which only the
// game's start registers, goes back to unregistered; every named object is looked up afresh.
inline const bool g_BoardObjectsReset = TestIsolation::AddReset([] {
    CHudPositionArray* positions = GetHudPositionArray();
    positions->GetCount();
    positions->RemoveAll();
    CBoardLayoutArray* boards = GetBoardLayoutArray();
    boards->GetCount();
    boards->RemoveAll();
    CGeneralObjectArray* general = GetGeneralObjectArray();
    general->GetCount();
    general->RemoveAll();
    GetFileListList()->Unregister(general);
    CNamedGeneralObjectBase::SForgetAll();
    ForgetHudEndOfLevelPosition();
    CAudioArray& cues = GetAudioArray();
    cues.GetCount();
    cues.RemoveAll();
    GetFileListList()->Unregister(&cues);
});

inline void WriteTextFile(const std::string& path, const std::string& text)
{
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file) << path;
    fwrite(text.data(), 1, text.size(), file);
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

// The names (without groups) of the properties the class itself declares, in their order.
inline std::vector<std::string> OwnPropertyNames(CClassInfo* record)
{
    std::vector<std::string> names;
    for (uint32_t i = record->GetInheritedCount(); i < record->GetCount(); ++i)
        names.push_back(record->GetProperty(i)->GetName());
    return names;
}

// The members of the named properties lie in the order given (the order of the class's members,
// which need not be the file order).
inline void ExpectMembersInOrder(CClassInfo* record, const std::vector<const char*>& names)
{
    uint32_t previous = 0;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        CProperty* property = record->FindProperty(name);
        ASSERT_NE(nullptr, property);
        uint32_t offset = property->GetLayoutSize() != 0 ? property->GetLayoutOffset() : property->GetValueOffset();
        EXPECT_GT(offset, previous);
        previous = offset;
    }
}

// The text form of the object's value of the named property.
inline std::string PropertyText(const CObject* object, const char* name)
{
    CProperty* property = object->GetClassInfo()->FindProperty(name);
    if (!property)
        return "<no property " + std::string(name) + ">";
    CJString text;
    property->ValueToText(object, text);
    return text.GetText();
}

// One row of a class's property table as a test expects it.
struct SExpectedProperty
{
    const char*     m_Name;
    const char*     m_Group;
    const char*     m_Default;      // the text form of the default; null: not compared (a list choice)
    const char*     m_Units;
};

// The class declares exactly the expected properties, in their order, with their groups, units and
// the object's values as the defaults.
template <size_t N>
void ExpectProperties(CClassInfo* record, const CObject* object, const SExpectedProperty (&expected)[N])
{
    std::vector<std::string> names;
    for (const SExpectedProperty& property : expected)
        names.push_back(property.m_Name);
    ASSERT_EQ(names, OwnPropertyNames(record));
    for (const SExpectedProperty& property : expected) {
        SCOPED_TRACE(property.m_Name);
        CProperty* descriptor = record->FindProperty(property.m_Name);
        ASSERT_NE(nullptr, descriptor);
        EXPECT_STREQ(property.m_Group, descriptor->GetGroupName().GetText());
        EXPECT_STREQ(property.m_Units, descriptor->GetSecondText());
        if (property.m_Default) {
            EXPECT_EQ(property.m_Default, PropertyText(object, property.m_Name));
        }
    }
}

// The object read from its text; null when it cannot be read.
inline CObject* ReadObjectText(const std::string& text)
{
    return CreateObjectFromMemory(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()));
}

inline std::string ReadTextFile(const std::string& path)
{
    std::string text;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return "<no file " + path + ">";
    char block[4096];
    size_t n;
    while ((n = fread(block, 1, sizeof(block), file)) > 0)
        text.append(block, n);
    fclose(file);
    return text;
}

// The object's stored form: its object file as the game writes it.
inline std::string WriteObjectText(CObject* object, const std::string& path = "Written.txt")
{
    if (!SaveObjectToFile(object, path.c_str(), 0))
        return "<not saved>";
    return ReadTextFile(path);
}

// "Resources/<name>.HudPosition.txt" with the given lines.
inline void WriteHudPosition(const std::string& name, const std::string& lines = "")
{
    WriteTextFile("Resources/" + name + ".HudPosition.txt", "CHudPosition\r\n{\r\n" + lines + "}\r\n");
}

// "Resources/<name>.Object.txt", an item of the general objects, holding an object of the class.
inline void WriteGeneralObject(const std::string& name, const char* className, const std::string& lines = "")
{
    WriteTextFile("Resources/" + name + ".Object.txt", std::string(className) + "\r\n{\r\n" + lines + "}\r\n");
}

// "Resources/<name>.Audio.txt": an authored cue of the audio list that names no sound.
inline void WriteCue(const std::string& name)
{
    WriteTextFile("Resources/" + name + ".Audio.txt", "CAudioSound\r\n{\r\n}\r\n");
}

// Hands every registered list its folder, as the game's start does, and gives the general
// objects, the cues and the background definitions theirs.
inline void StartGameLists()
{
    GetFileListList()->ApplyRegisteredFolders();
    GetGeneralObjectArray()->SetFolder("General Objects", "Resources", 0);
    GetAudioArray().SetFolder("Audio", "Resources", 0);
    GetBackgroundDefinitionList()->SetFolder("Background Definition", "Resources", 0);
}

// The positions of most tests: 0 "Bottom Right" (the boards' default), 1 "Special End Of Level
// Position" (with the alternate power-up offset), 2 "Top Left" (a file without values), and
// "HUD Options" with distinct power-up offsets.
inline void WriteStandardHudData()
{
    WriteHudPosition("Bottom Right", "Position=600,520\r\n");
    WriteHudPosition("Special End Of Level Position",
                     "Position=300,200\r\nUse Alternate Clear Powerup Position=1\r\n");
    WriteHudPosition("Top Left");
    WriteGeneralObject("HUD Options", "CHudOptions",
                       "Clear Powerup Position=7,8\r\nAlternate Clear Powerup Position=-5,40\r\n");
}

} // namespace BoardTestSupport
