// Settings store, ".ini" import and registry emulation.
#include "OptionsFile.h"

#include "HalUnix.h"

#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace FileTestSupport;

namespace {

std::string UserPath(const std::string& relative)
{
    return std::string(GetUserDataFolder()) + "/" + relative;
}

// A value file written by hand, as a user or an older version would leave it.
void PlaceValue(const char* file, const char* section, const char* key, const std::string& text)
{
    std::string folder = UserPath(std::string("INI/") + file + "/" + section);
    ASSERT_TRUE(CreateFolderPath(folder.c_str()));
    WriteDiskFile(folder + "/" + key, text);
}

// A section name as long as a file name may be: "<it>.damaged" cannot be made.
const std::string kLongSection(NAME_MAX - 2, 'S');

// A file in the place of the section's folder that the store cannot move out of the way.
void BlockSectionForGood(const char* file, const std::string& section)
{
    ASSERT_TRUE(CreateFolderPath(UserPath(std::string("INI/") + file).c_str()));
    WriteDiskFile(UserPath(std::string("INI/") + file + "/" + section), "");
}

std::vector<std::string> FolderEntries(const std::string& path)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// An ".ini" file beside the test program, where the store imports from; removed afterwards.
class CResourceIni
{
public:
    explicit CResourceIni(const std::string& text)
    {
        char folder[PATH_MAX];
        EXPECT_TRUE(GetResourceFolder(folder, sizeof(folder)));
        m_Name = "TestImport" + std::to_string(getpid()) + ".ini";
        m_Path = std::string(folder) + "/" + m_Name;
        WriteDiskFile(m_Path, text);
    }
    ~CResourceIni() { unlink(m_Path.c_str()); }

    std::string m_Name;
    std::string m_Path;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------------------------

TEST(SettingsStore, IntegerGoesToItsOwnFileUnderTheUserFolder)
{
    EXPECT_TRUE(WriteSettingInt("./Marlowind.CFG", "Options", "Screen Bit Depth", 42));
    EXPECT_EQ(ReadDiskFile(UserPath("INI/./Marlowind.CFG/Options/Screen Bit Depth")), "42");
    EXPECT_EQ(ReadSettingInt("./Marlowind.CFG", "Options", "Screen Bit Depth", 0), 42);
    EXPECT_EQ(ReadSettingInt("./Marlowind.CFG", "Options", "Screen Bit Depth", -7), 42);
    // The section's leading blanks are not part of it; names are found whatever their case.
    EXPECT_EQ(ReadSettingInt("./Marlowind.CFG", " \tOptions", "Screen Bit Depth", 0), 42);
    EXPECT_EQ(ReadSettingInt("./marlowind.cfg", "OPTIONS", "screen bit depth", 0), 42);
    EXPECT_EQ(ReadSettingInt("./Marlowind.CFG", "Options", "Missing", 9), 9);
    EXPECT_EQ(ModeOf(UserPath("INI").c_str()), 0700);
}

TEST(SettingsStore, RewritingReplacesTheValueWhateverTheCaseOfItsName)
{
    EXPECT_TRUE(WriteSettingInt("./Game.CFG", "Options", "Volume", 1));
    EXPECT_TRUE(WriteSettingInt("./game.cfg", "options", "VOLUME", 2));
    EXPECT_EQ(FolderEntries(UserPath("INI/./Game.CFG/Options")), std::vector<std::string>{ "Volume" });
    EXPECT_EQ(ReadDiskFile(UserPath("INI/./Game.CFG/Options/Volume")), "2");
    EXPECT_EQ(FolderEntries(UserPath("INI/.")), std::vector<std::string>{ "Game.CFG" });
}

TEST(SettingsStore, NumbersAreReadFromTheStartOfTheText)
{
    PlaceValue("F", "S", "Letters", "abc");
    PlaceValue("F", "S", "Empty", "");
    PlaceValue("F", "S", "Padded", "  17 apples");
    // Only the first 511 bytes count: the digits after them are not part of the number.
    PlaceValue("F", "S", "Long", std::string(510, ' ') + "7" + std::string(89, '8'));
    struct Case { const char* key; int asInt; float asFloat; };
    const Case cases[] = {
        { "Letters", 0,  0.0f },          // not a number: 0, not the default
        { "Empty",   -5, -5.5f },         // nothing stored: the default
        { "Missing", -5, -5.5f },
        { "Padded",  17, 17.0f },
        { "Long",    7,  7.0f },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadSettingInt("F", "S", c.key, -5), c.asInt) << c.key;
        EXPECT_EQ(ReadSettingFloat("F", "S", c.key, -5.5f), c.asFloat) << c.key;
    }
}

TEST(SettingsStore, BooleansAndFloatsHaveTheirTextForms)
{
    EXPECT_TRUE(WriteSettingBool("F", "S", "On", true));
    EXPECT_TRUE(WriteSettingBool("F", "S", "Off", false));
    EXPECT_EQ(ReadDiskFile(UserPath("INI/F/S/On")), "1");
    EXPECT_EQ(ReadDiskFile(UserPath("INI/F/S/Off")), "0");
    PlaceValue("F", "S", "Seven", "7");
    EXPECT_TRUE(ReadSettingBool("F", "S", "Seven", false));
    EXPECT_FALSE(ReadSettingBool("F", "S", "Off", true));
    EXPECT_TRUE(ReadSettingBool("F", "S", "Missing", true));

    EXPECT_TRUE(WriteSettingFloat("F", "S", "Half", 0.5f));
    EXPECT_EQ(ReadDiskFile(UserPath("INI/F/S/Half")), "0.500000");
    EXPECT_EQ(ReadSettingFloat("F", "S", "Half", 3.0f), 0.5f);
}

TEST(SettingsStore, StringsKeepTheDefaultOnlyWhenNothingIsStored)
{
    PlaceValue("F", "S", "Empty", "");
    char buffer[16] = "default";
    ReadSettingString("F", "S", "Missing", buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "default");
    ReadSettingString("F", "S", "Empty", buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "");

    EXPECT_TRUE(WriteSettingString("F", "S", "Name", "A rather long player name"));
    EXPECT_EQ(ReadDiskFile(UserPath("INI/F/S/Name")), "A rather long player name");
    ReadSettingString("F", "S", "Name", buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "A rather long p");             // size - 1 characters
}

TEST(SettingsStore, FlagCharacterIsRemovedAndCanBeAskedForByTheDefault)
{
    EXPECT_TRUE(WriteSettingString("F", "S\x01", "Na\x01me", "v\x01" "a\x01" "l"));
    EXPECT_EQ(ReadDiskFile(UserPath("INI/F/S/Name")), "val");
    char plain[16] = "x";
    ReadSettingString("F", "S", "\x01Name", plain, sizeof(plain));
    EXPECT_STREQ(plain, "val");
    char flagged[16] = "\x01" "d";
    ReadSettingString("F", "S", "Name", flagged, sizeof(flagged));
    EXPECT_STREQ(flagged, "\x01v\x01" "a\x01" "l");
    char tight[6] = "\x01" "d";
    ReadSettingString("F", "S", "Name", tight, sizeof(tight));
    EXPECT_STREQ(tight, "\x01v\x01" "a");                 // never more than size - 1
}

TEST(SettingsStore, WriteLeavesNoTemporaryFiles)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(WriteSettingInt("F", "S", "Key", i));
    EXPECT_EQ(FolderEntries(UserPath("INI/F/S")), std::vector<std::string>{ "Key" });
}

TEST(SettingsStore, FailedWriteIsReportedAndKeepsTheOldValue)
{
    EXPECT_TRUE(WriteSettingInt("F", "S", "Key", 5));
    // A file where the section folder should be, which cannot be set aside: its ".damaged" name
    // would be longer than a name may be. Nothing can be written below it.
    BlockSectionForGood("Blocked", kLongSection);
    EXPECT_FALSE(WriteSettingInt("Blocked", kLongSection.c_str(), "Key", 1));
    EXPECT_EQ(ReadSettingInt("Blocked", kLongSection.c_str(), "Key", -1), -1);
    EXPECT_EQ(ReadSettingInt("F", "S", "Key", 0), 5);
}

// A write that fails is told once a run: the writes after it fail alike. Writes that succeed and
// names the store refuses are no such failure.
TEST(SettingsStore, AFailedWriteIsToldOnceARun)
{
    ForgetSettingsSaveFailure();
    EXPECT_TRUE(WriteSettingInt("F", "S", "Key", 5));
    EXPECT_FALSE(WriteSettingInt("../Out", "S", "Key", 5));
    EXPECT_FALSE(TakeSettingsSaveFailedNotice());
    // A file where the section folder should be, which cannot be set aside: its ".damaged" name
    // would be longer than a name may be. Nothing can be written below it.
    BlockSectionForGood("Blocked", kLongSection);
    EXPECT_FALSE(WriteSettingInt("Blocked", kLongSection.c_str(), "Key", 1));
    EXPECT_TRUE(TakeSettingsSaveFailedNotice());
    EXPECT_FALSE(TakeSettingsSaveFailedNotice());
    EXPECT_FALSE(WriteSettingString("Blocked", kLongSection.c_str(), "Key", "again"));
    EXPECT_FALSE(TakeSettingsSaveFailedNotice()) << "told once a run";
    ForgetSettingsSaveFailure();
}

// A file where a folder of the store should be ("INI" itself, a settings file's folder, a section,
// the registry's folder or a key) hides every value below it: reads give defaults and every write
// fails. It is set aside whole under a free name, said once on standard error as what it is, and
// told to the player as the damaged place of the setting that met it; the next write makes the
// folders again. Before, the player was told that the settings' folder could not be written or
// the disk was full, and the registry said nothing at all.
TEST(SettingsStore, AFileWhereAFolderOfTheStoreShouldBeIsSetAsideAndTold)
{
    struct CCase
    {
        const char* m_Blocker;      // under the user folder
        const char* m_Kind;         // "settings" or "registry"
        bool        m_Registry;
        bool        m_ReadFirst;    // met by a read, else by a write
    };
    const CCase cases[] = {
        { "INI", "settings", false, true },
        { "INI", "settings", false, false },
        { "INI/Blocked", "settings", false, true },
        { "INI/Blocked/S", "settings", false, false },
        { "Registry", "registry", true, false },
        { "Registry", "registry", true, true },
        { "Registry/K", "registry", true, false },
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(std::string(test.m_Blocker) + (test.m_ReadFirst ? ", read first" : ", written first"));
        ForgetSettingsSaveFailure();
        std::filesystem::remove_all(UserPath("INI"));
        std::filesystem::remove_all(UserPath("Registry"));
        const std::string path = UserPath(test.m_Blocker);
        ASSERT_TRUE(CreateFolderPath(path.substr(0, path.rfind('/')).c_str()));
        WriteDiskFile(path, "the user's own");

        testing::internal::CaptureStderr();
        if (test.m_ReadFirst) {
            if (test.m_Registry) {
                bool ok = true;
                EXPECT_TRUE(RegistryReadString("K", "Key", &ok).IsEmpty());
                EXPECT_FALSE(ok);
            } else {
                EXPECT_EQ(7, ReadSettingInt("Blocked", "S", "Key", 7));
            }
        }
        if (test.m_Registry)
            EXPECT_TRUE(RegistryWriteString("K", "Key", "3"));
        else
            EXPECT_TRUE(WriteSettingInt("Blocked", "S", "Key", 3));
        const std::string said = testing::internal::GetCapturedStderr();
        if (test.m_Registry)
            EXPECT_STREQ("3", RegistryReadString("K", "Key").GetText()) << "its folders are made again";
        else
            EXPECT_EQ(3, ReadSettingInt("Blocked", "S", "Key", 7)) << "its folders are made again";

        const std::string setAside = path + ".damaged";
        EXPECT_NE(std::string::npos, said.find(std::string("The ") + test.m_Kind + " folder \"" + path +
                                               "\" is damaged and was not read: it is a file, not a folder. "
                                               "It was renamed \"" + setAside + "\"")) << said;
        EXPECT_EQ(1u, std::count(said.begin(), said.end(), '\n')) << "said once: " << said;
        EXPECT_EQ("the user's own", ReadDiskFile(setAside)) << "set aside, not deleted";

        CJString setting, shownAside;
        ASSERT_TRUE(TakeSettingDamagedNotice(setting, shownAside));
        EXPECT_STREQ("Key", setting.GetText());
        EXPECT_EQ(setAside, shownAside.GetText());
        EXPECT_FALSE(TakeSettingsSaveFailedNotice()) << "no save failed";
        unlink(setAside.c_str());
    }
    ForgetSettingsSaveFailure();
}

// The settings file's folder is named "./<name>.CFG" by the program: the player and standard
// error are shown its paths without the "./", for a file standing for its folder and for a value
// that is no file.
TEST(SettingsStore, PathsOfTheProgramsSettingsFileAreShownWithoutTheDot)
{
    ForgetSettingsSaveFailure();
    ASSERT_TRUE(CreateFolderPath(UserPath("INI").c_str()));
    WriteDiskFile(UserPath("INI/Marlowind.CFG"), "the user's own");
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, ReadSettingInt("./Marlowind.CFG", "Options", "Full Screen", 1));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("renamed \"" + UserPath("INI/Marlowind.CFG.damaged") + "\"")) << said;
    CJString setting, setAside;
    ASSERT_TRUE(TakeSettingDamagedNotice(setting, setAside));
    EXPECT_STREQ("Full Screen", setting.GetText());
    EXPECT_EQ(UserPath("INI/Marlowind.CFG.damaged"), setAside.GetText());
    EXPECT_TRUE(WriteSettingInt("./Marlowind.CFG", "Options", "Full Screen", 0));
    EXPECT_EQ(0, ReadSettingInt("./Marlowind.CFG", "Options", "Full Screen", 1));
    ForgetSettingsSaveFailure();

    // A value of that file that is no file to read: the same.
    const std::string value = UserPath("INI/Marlowind.CFG/Options/Display FPS");
    ASSERT_TRUE(CreateFolderPath(value.c_str()));
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, ReadSettingInt("./Marlowind.CFG", "Options", "Display FPS", 0));
    const std::string valueSaid = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, valueSaid.find("\"" + value + "\" was renamed \"" + value + ".damaged\"")) << valueSaid;
    EXPECT_EQ(std::string::npos, valueSaid.find("/./")) << valueSaid;
    ASSERT_TRUE(TakeSettingDamagedNotice(setting, setAside));
    EXPECT_EQ(value + ".damaged", setAside.GetText());
    rmdir((value + ".damaged").c_str());
    ForgetSettingsSaveFailure();
}

// What lies under a value's name and cannot be read as its file -- a folder that may hold the
// user's own things, a pipe that would wait for a writer for ever, a link to a file that is gone --
// is set aside whole, never deleted, by the read or the write that meets it: reads give the
// default, the next write stores the value, and the player is told once a run. Before, every
// start fell back to the default without a word and every write of the value failed.
TEST(SettingsStore, AValueThatIsNoFileToReadIsSetAsideAndTold)
{
    struct CCase
    {
        const char* m_What;
        void      (*m_Make)(const std::string& path);
        const char* m_Reason;       // a piece of the reason standard error gives
        bool        m_ReadFirst;    // met by a read, else by a write
    };
    const CCase cases[] = {
        { "a folder", [](const std::string& path) {
              ASSERT_TRUE(CreateFolderPath(path.c_str()));
              WriteDiskFile(path + "/Mine.txt", "the user's own");
          }, "it is a folder, not a file", true },
        { "a folder met by a write", [](const std::string& path) {
              ASSERT_TRUE(CreateFolderPath(path.c_str()));
              WriteDiskFile(path + "/Mine.txt", "the user's own");
          }, "it is a folder, not a file", false },
        { "a pipe", [](const std::string& path) { ASSERT_EQ(0, mkfifo(path.c_str(), 0600)); },
          "not an ordinary file", true },
        { "a link to nothing", [](const std::string& path) { ASSERT_EQ(0, symlink("Gone/Value", path.c_str())); },
          "a link to \"Gone/Value\", where there is no file", true },
    };
    const std::string section = UserPath("INI/F/S");
    // A key with a "/" is stored escaped; the player is told its own name.
    const std::string value = section + "/Screen%2FSize";
    const std::string setAside = value + ".damaged";
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.m_What);
        ForgetSettingsSaveFailure();
        ASSERT_TRUE(CreateFolderPath(section.c_str()));
        test.m_Make(value);

        testing::internal::CaptureStderr();
        if (test.m_ReadFirst) {
            EXPECT_EQ(7, ReadSettingInt("F", "S", "Screen/Size", 7));
            char text[16] = "default";
            ReadSettingString("F", "S", "Screen/Size", text, sizeof(text));
            EXPECT_STREQ("default", text) << "no value is there any more";
        }
        EXPECT_TRUE(WriteSettingInt("F", "S", "Screen/Size", 3));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(3, ReadSettingInt("F", "S", "Screen/Size", 7));
        EXPECT_NE(std::string::npos, said.find("The setting \"Screen/Size\" is damaged")) << said;
        EXPECT_NE(std::string::npos, said.find(test.m_Reason)) << said;
        EXPECT_NE(std::string::npos, said.find("renamed \"" + setAside + "\"")) << said;
        EXPECT_EQ(1u, std::count(said.begin(), said.end(), '\n')) << "said once: " << said;

        struct stat kept;
        EXPECT_EQ(0, lstat(setAside.c_str(), &kept)) << "set aside, not deleted";
        if (S_ISDIR(kept.st_mode)) {
            EXPECT_EQ("the user's own", ReadDiskFile(setAside + "/Mine.txt"));
        }

        CJString setting, shownAside;
        ASSERT_TRUE(TakeSettingDamagedNotice(setting, shownAside));
        EXPECT_STREQ("Screen/Size", setting.GetText());
        EXPECT_EQ(setAside, shownAside.GetText());
        EXPECT_FALSE(TakeSettingDamagedNotice(setting, shownAside)) << "told once a run";
        EXPECT_FALSE(TakeSettingsSaveFailedNotice()) << "no save failed";

        unlink((setAside + "/Mine.txt").c_str());
        rmdir(setAside.c_str());
        unlink(setAside.c_str());
        unlink(value.c_str());
    }
    ForgetSettingsSaveFailure();
}

// A value file the user may not read is set aside like the others. Root reads every file, so the
// case holds only for another user.
TEST(SettingsStore, AValueFileThatMayNotBeReadIsSetAside)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may read a file of mode 0; the test needs a user that file permissions bind";
    ForgetSettingsSaveFailure();
    PlaceValue("F", "S", "Key", "42");
    const std::string value = UserPath("INI/F/S/Key");
    ASSERT_EQ(0, chmod(value.c_str(), 0));
    testing::internal::CaptureStderr();
    EXPECT_EQ(7, ReadSettingInt("F", "S", "Key", 7));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("Permission denied")) << said;
    EXPECT_EQ(0, ModeOf(value + ".damaged"));
    EXPECT_TRUE(WriteSettingInt("F", "S", "Key", 3));
    EXPECT_EQ(3, ReadSettingInt("F", "S", "Key", 7));
    CJString setting, setAside;
    EXPECT_TRUE(TakeSettingDamagedNotice(setting, setAside));
    chmod((value + ".damaged").c_str(), 0600);
    ForgetSettingsSaveFailure();
}

// ---------------------------------------------------------------------------------------------
// Names that must not leave the store
// ---------------------------------------------------------------------------------------------

TEST(SettingsStore, SectionsAndKeysStayInsideTheStore)
{
    struct Case { const char* section; const char* key; const char* stored; };
    const Case cases[] = {
        { "..",       "x",            "INI/F/%2E%2E/x" },
        { ".",        "x",            "INI/F/%2E/x" },
        { "S",        "../../../Out", "INI/F/S/..%2F..%2F..%2FOut" },
        { "S",        "a\\b",         "INI/F/S/a%5Cb" },
        { "a/b",      "..",           "INI/F/a%2Fb/%2E%2E" },
        { "S",        "100%",         "INI/F/S/100%" },              // ordinary: unchanged
        { "S",        "%2F",          "INI/F/S/%252F" },
        { "S",        "Screen Width", "INI/F/S/Screen Width" },
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(WriteSettingString("F", c.section, c.key, c.key)) << c.key;
        EXPECT_EQ(ReadDiskFile(UserPath(c.stored)), c.key) << c.stored;
        char buffer[64] = "";
        ReadSettingString("F", c.section, c.key, buffer, sizeof(buffer));
        EXPECT_STREQ(buffer, c.key);
    }
    EXPECT_EQ(FolderEntries(UserPath("")), std::vector<std::string>{ "INI" });
    EXPECT_EQ(FolderEntries(UserPath("INI")), std::vector<std::string>{ "F" });
}

TEST(SettingsStore, EscapingIsReversible)
{
    const char* names[] = { "..", ".", "...", "a/b\\c", "%", "%%25", "%2E", "%2e", "100% sure",
                            "%2F%5C", ".hidden", "plain name" };
    std::vector<std::string> escapedNames;
    for (const char* name : names) {
        char escaped[64], back[64];
        ASSERT_TRUE(EscapeSettingName(name, escaped, sizeof(escaped))) << name;
        EXPECT_EQ(strchr(escaped, '/'), nullptr);
        EXPECT_EQ(strchr(escaped, '\\'), nullptr);
        EXPECT_STRNE(escaped, "..");
        EXPECT_STRNE(escaped, ".");
        ASSERT_TRUE(UnescapeSettingName(escaped, back, sizeof(back))) << escaped;
        EXPECT_STREQ(back, name) << escaped;
        escapedNames.push_back(escaped);
    }
    std::sort(escapedNames.begin(), escapedNames.end());
    EXPECT_EQ(std::adjacent_find(escapedNames.begin(), escapedNames.end()), escapedNames.end());

    char buffer[4];
    EXPECT_FALSE(EscapeSettingName("", buffer, sizeof(buffer)));
    EXPECT_FALSE(EscapeSettingName("a/b", buffer, sizeof(buffer)));   // "a%2Fb" does not fit
}

TEST(SettingsStore, FileNamesThatClimbOutAreRefused)
{
    const char* files[] = { "../Out.CFG", "./../Out.CFG", "a/../../Out", "/tmp/Out.CFG", "..\\Out" };
    for (const char* file : files) {
        EXPECT_FALSE(WriteSettingInt(file, "S", "K", 1)) << file;
        EXPECT_EQ(ReadSettingInt(file, "S", "K", -1), -1) << file;
    }
    EXPECT_FALSE(WriteSettingInt("F", "", "K", 1));
    EXPECT_FALSE(WriteSettingInt("F", "S", "", 1));
    EXPECT_FALSE(WriteSettingInt("F", " ", "K", 1));       // nothing left of the section
    EXPECT_TRUE(WriteSettingInt("F", "S", "K", 1));
    EXPECT_EQ(FolderEntries(UserPath("INI")), std::vector<std::string>{ "F" });
    EXPECT_EQ(FolderEntries(UserPath("INI/F")), std::vector<std::string>{ "S" });
    EXPECT_EQ(FolderEntries(UserPath("")), std::vector<std::string>{ "INI" });
}

// ---------------------------------------------------------------------------------------------
// ".ini" import and the accessor
// ---------------------------------------------------------------------------------------------

TEST(SettingsImport, StoresOnlyWellFormedValuesOfASection)
{
    CResourceIni ini("Orphan = 3\r\n"
                     "[ Sound ]\r\n"
                     "Volume = 80\n"
                     "; note\n"
                     "Broken\n"
                     "=5\n"
                     "\n"
                     "[Unclosed\n"
                     "Music=on  \n"
                     "[Video]\r"
                     "  Width\t=  1024 x 768\r\n"
                     "[Long]\n" + std::string(600, 'k') + "=1\n"
                     "After=2");
    ImportIniFile(ini.m_Name.c_str());
    std::string file = "INI/" + ini.m_Name;
    EXPECT_EQ(FolderEntries(UserPath(file)), (std::vector<std::string>{ "Long", "Sound", "Video" }));
    // "Music" follows a section line without its bracket, so it still belongs to " Sound".
    EXPECT_EQ(FolderEntries(UserPath(file + "/Sound")), (std::vector<std::string>{ "Music", "Volume" }));
    EXPECT_EQ(ReadSettingInt(ini.m_Name.c_str(), "Sound", "Volume", 0), 80);
    EXPECT_EQ(ReadSettingInt(ini.m_Name.c_str(), " Sound", "Volume", 0), 80);
    EXPECT_EQ(ReadDiskFile(UserPath(file + "/Sound/Music")), "on");
    EXPECT_EQ(ReadDiskFile(UserPath(file + "/Video/Width")), "1024 x 768");
    EXPECT_EQ(FolderEntries(UserPath(file + "/Long")), std::vector<std::string>{ "After" });
}

// A zero byte ends a line's text where it stands: a section line of nothing but
// "[" and a zero is no section, and the values after it stay where they were.
TEST(SettingsImport, ZeroByteRightAfterTheBracketIsNoSection)
{
    CResourceIni ini(std::string("[Good]\nA=1\n[\0\nB=2\n[\0]\nC=3\n", 26));
    ImportIniFile(ini.m_Name.c_str());
    std::string file = "INI/" + ini.m_Name;
    EXPECT_EQ(FolderEntries(UserPath(file)), std::vector<std::string>{ "Good" });
    EXPECT_EQ(FolderEntries(UserPath(file + "/Good")), (std::vector<std::string>{ "A", "B", "C" }));
}

TEST(SettingsImport, MissingFileDoesNothing)
{
    ImportIniFile("NoSuchFile.ini");
    EXPECT_TRUE(FolderEntries(UserPath("INI")).empty());
}

TEST(SettingsImport, AccessorImportsItsFileAndReadsThroughIt)
{
    CResourceIni ini("[Channel]\nAdditional Levels URL=https://example.org/levels\n");
    COptionsFile channel(ini.m_Name.c_str(), "Channel");
    CJString url("none");
    channel.ReadString("Additional Levels URL", url);
    EXPECT_STREQ(url.GetText(), "https://example.org/levels");
    CJString missing("kept");
    channel.ReadString("Missing", missing);
    EXPECT_STREQ(missing.GetText(), "kept");

    // Shipped values overwrite stored ones each time an accessor is made for the file.
    EXPECT_TRUE(channel.WriteString("Additional Levels URL", CJString("changed")));
    COptionsFile again(ini.m_Name.c_str(), "Channel");
    again.ReadString("Additional Levels URL", url);
    EXPECT_STREQ(url.GetText(), "https://example.org/levels");
}

TEST(OptionsFile, BindsFileAndSection)
{
    EXPECT_STREQ(GetOptionsFile().GetFile(), "./Config.INI");
    EXPECT_STREQ(GetOptionsFile().GetSection(), "Options");
    EXPECT_STREQ(COptionsFile::GetConfigIniPath().GetText(), "./Config.INI");
    EXPECT_STREQ(COptionsFile::GetConfigFilePath("Marlowind", true).GetText(), "./Marlowind.CFG");
    EXPECT_STREQ(COptionsFile::GetConfigFilePath("Marlowind", false).GetText(), "MarlowindCD.INI");

    COptionsFile options;
    options.SetFile("./Marlowind.CFG");
    EXPECT_TRUE(options.WriteInt("Screen Width", 1024));
    EXPECT_TRUE(options.WriteBool("Full Screen", true));
    EXPECT_TRUE(options.WriteFloat("Music Volume", 0.25f));
    EXPECT_EQ(ReadSettingInt("./Marlowind.CFG", "Options", "Screen Width", 0), 1024);
    EXPECT_EQ(options.ReadInt("Screen Width", 0), 1024);
    EXPECT_TRUE(options.ReadBool("Full Screen", false));
    EXPECT_EQ(options.ReadFloat("Music Volume", 1.0f), 0.25f);
    EXPECT_TRUE(options.WriteStringIn("Editor", "Last", CJString("Reef")));
    EXPECT_EQ(ReadDiskFile(UserPath("INI/./Marlowind.CFG/Editor/Last")), "Reef");

    options.SetSection("Other");
    EXPECT_EQ(options.ReadInt("Screen Width", -1), -1);
    options.SetFile(std::string(300, 'x').c_str());
    EXPECT_EQ(strlen(options.GetFile()), 255u);
}

// Values the program cannot run on give way to the default or the nearest limit, each said once
// on standard error; usable and missing values say nothing. The store keeps what it held.
TEST(OptionsFile, CheckedReadsReplaceWhatCannotBeUsed)
{
    struct CCase {
        const char* m_Stored;       // null: no value stored
        bool        m_Clamp;
        int         m_Expected;
        bool        m_Said;
    };
    const CCase cases[] = {
        { nullptr, false, 32, false },
        { "24", false, 24, false },
        { " 16\r\n", false, 16, false },
        { "65", false, 32, true },
        { "abc", false, 32, true },
        { "12abc", false, 32, true },
        { "99999999999999999999", false, 32, true },
        { "-8", false, 32, true },
        { "4000", true, 64, true },
        { "-4000", true, 8, true },
        { "abc", true, 32, true },
    };
    COptionsFile options;
    options.SetFile("./Checked.CFG");
    for (const CCase& test : cases) {
        if (test.m_Stored)
            PlaceValue("./Checked.CFG", "Options", "Depth", test.m_Stored);
        else
            unlink(UserPath("INI/./Checked.CFG/Options/Depth").c_str());
        testing::internal::CaptureStderr();
        EXPECT_EQ(test.m_Expected, options.ReadCheckedInt("Depth", 32, 8, 64, test.m_Clamp))
            << (test.m_Stored ? test.m_Stored : "(none)");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(test.m_Said, said.find("The setting \"Depth\" holds") != std::string::npos) << said;
        if (test.m_Said) {
            EXPECT_NE(std::string::npos, said.find(std::to_string(test.m_Expected) + " is used instead")) << said;
        }
        if (test.m_Stored) {
            EXPECT_EQ(test.m_Stored, ReadDiskFile(UserPath("INI/./Checked.CFG/Options/Depth")));
        }
    }

    struct CFloatCase {
        const char* m_Stored;
        float       m_Expected;
        bool        m_Said;
    };
    const CFloatCase floats[] = {
        { "1.25", 1.25f, false }, { "0", 1.0f, true }, { "7.5", 1.5f, true },
        { "nan", 1.2f, true }, { "inf", 1.2f, true }, { "1e39", 1.2f, true }, { "bright", 1.2f, true },
    };
    for (const CFloatCase& test : floats) {
        PlaceValue("./Checked.CFG", "Options", "Brightness", test.m_Stored);
        testing::internal::CaptureStderr();
        EXPECT_EQ(test.m_Expected, options.ReadCheckedFloat("Brightness", 1.2f, 1.0f, 1.5f, true)) << test.m_Stored;
        EXPECT_EQ(test.m_Said, testing::internal::GetCapturedStderr().find("Brightness") != std::string::npos)
            << test.m_Stored;
    }
}

TEST(OptionsFile, WideTextTravelsInItsEscapedForm)
{
    COptionsFile options;
    const uint16_t wide[] = { 'A', 500, 0 };
    EXPECT_TRUE(options.WriteString("Player", CJString(wide)));
    EXPECT_EQ(ReadDiskFile(UserPath("INI/./Config.INI/Options/Player")), "UNICODE-HEX<004101F4>");
    CJString back("default");
    options.ReadString("Player", back);
    ASSERT_TRUE(back.IsWide());
    EXPECT_EQ(back.GetLength(), 2u);
    EXPECT_EQ(back.GetAt(1), 500);

    // A long default survives a missing value whole.
    CJString longDefault(std::string(400, 'd').c_str());
    options.ReadString("Missing", longDefault);
    EXPECT_EQ(longDefault.GetLength(), 400u);
}

// ---------------------------------------------------------------------------------------------
// Registry emulation
// ---------------------------------------------------------------------------------------------

TEST(Registry, KeyPathBecomesFolders)
{
    EXPECT_TRUE(RegistryWriteString("SOFTWARE\\A\\B", "InstallPath", "/opt/marlowind"));
    EXPECT_EQ(ReadDiskFile(UserPath("Registry/SOFTWARE/A/B/InstallPath")), "/opt/marlowind");
    bool ok = false;
    EXPECT_STREQ(RegistryReadString("software\\a\\b", "installpath", &ok).GetText(), "/opt/marlowind");
    EXPECT_TRUE(ok);
    EXPECT_TRUE(RegistryKeyExists("SOFTWARE\\A"));
    EXPECT_FALSE(RegistryKeyExists("SOFTWARE\\C"));
    RegistryCreateKey("SOFTWARE\\C\\D");
    EXPECT_TRUE(RegistryKeyExists("SOFTWARE\\C\\D"));
}

TEST(Registry, EmptyStringAndMissingValues)
{
    EXPECT_FALSE(RegistryWriteString("K", "Empty", ""));
    EXPECT_EQ(ReadDiskFile(UserPath("Registry/K/Empty")), "");
    bool ok = false;
    EXPECT_TRUE(RegistryReadString("K", "Empty", &ok).IsEmpty());
    EXPECT_TRUE(ok);
    EXPECT_TRUE(RegistryReadString("K", "Missing", &ok).IsEmpty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(RegistryReadInt("K", "Missing", &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(RegistryReadString("K", "Missing").IsEmpty());
}

// The registry's values live in the same kind of file: a pipe under a value's name, which a read
// would wait on for ever, is set aside and the value written afresh.
TEST(Registry, AValueThatIsNoFileToReadIsSetAside)
{
    ForgetSettingsSaveFailure();
    ASSERT_TRUE(CreateFolderPath(UserPath("Registry/K").c_str()));
    ASSERT_EQ(0, mkfifo(UserPath("Registry/K/InstallPath").c_str(), 0600));
    testing::internal::CaptureStderr();
    bool ok = true;
    EXPECT_TRUE(RegistryReadString("K", "InstallPath", &ok).IsEmpty());
    EXPECT_FALSE(ok);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("not an ordinary file")) << said;
    EXPECT_TRUE(RegistryWriteString("K", "InstallPath", "/games"));
    EXPECT_STREQ("/games", RegistryReadString("K", "InstallPath").GetText());
    struct stat kept;
    ASSERT_EQ(0, lstat(UserPath("Registry/K/InstallPath.damaged").c_str(), &kept));
    EXPECT_TRUE(S_ISFIFO(kept.st_mode));
    ForgetSettingsSaveFailure();
}

TEST(Registry, IntegersAreDecimalText)
{
    EXPECT_TRUE(RegistryWriteInt("K", "Count", -12));
    EXPECT_EQ(ReadDiskFile(UserPath("Registry/K/Count")), "-12");
    bool ok = false;
    EXPECT_EQ(RegistryReadInt("K", "Count", &ok), -12);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(RegistryWriteString("K", "Text", "abc"));
    EXPECT_EQ(RegistryReadInt("K", "Text", &ok), 0);
    EXPECT_FALSE(ok);
}

TEST(Registry, NamesStayInsideTheRegistryFolder)
{
    EXPECT_TRUE(RegistryWriteString("..\\..\\..\\Out", "..", "x"));
    EXPECT_EQ(ReadDiskFile(UserPath("Registry/%2E%2E/%2E%2E/%2E%2E/Out/%2E%2E")), "x");
    EXPECT_TRUE(RegistryWriteString("K", "a/b", "y"));
    EXPECT_EQ(ReadDiskFile(UserPath("Registry/K/a%2Fb")), "y");
    EXPECT_EQ(FolderEntries(UserPath("")), std::vector<std::string>{ "Registry" });
}
