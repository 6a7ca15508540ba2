// Level-set installation before the screen opens: names, questions, copies and their failures,
// with the alerts on streams of the test's own and a home folder per test.
#include "Alerts.h"
#include "HalUnix.h"
#include "LevelSetInstaller.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteWhole(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The names the game is handed of the sets installed since the last call, joined by ",".
std::string Installed()
{
    CArray<CJString> names;
    TakeInstalledLevelSetNames(names);
    std::string joined;
    for (uint32_t i = 0; i < names.GetCount(); ++i)
        joined += (i ? "," : "") + std::string(names[i].GetText());
    return joined;
}

class LevelSetInstallerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static const bool s_Registered = TestIsolation::AddReset([] {
            SetAlertStreams(nullptr, false, nullptr);
            SetAlertsAnswerYes(false);
            Installed();
        });
        (void)s_Registered;
        m_Output = tmpfile();
        m_Levels = std::string(GetUserDataFolder()) + "/Levels";
    }
    void TearDown() override
    {
        SetAlertStreams(nullptr, false, nullptr);
        SetAlertsAnswerYes(false);
        if (m_Input)
            fclose(m_Input);
        fclose(m_Output);
    }

    // The user answers on a terminal.
    void Answer(const char* typed)
    {
        m_Input = tmpfile();
        fputs(typed, m_Input);
        rewind(m_Input);
        SetAlertStreams(m_Input, true, m_Output);
    }

    std::string Shown()
    {
        fflush(m_Output);
        rewind(m_Output);
        std::string text;
        char buffer[512];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, m_Output)) > 0)
            text.append(buffer, n);
        return text;
    }

    std::vector<std::string> LevelFiles() const
    {
        std::vector<std::string> names;
        if (DIR* folder = opendir(m_Levels.c_str())) {
            while (dirent* entry = readdir(folder))
                if (entry->d_name[0] != '.' || (entry->d_name[1] && entry->d_name[1] != '.'))
                    names.push_back(entry->d_name);
            closedir(folder);
        }
        return names;
    }

    FILE* m_Input = nullptr;
    FILE* m_Output = nullptr;
    std::string m_Levels;
};

TEST_F(LevelSetInstallerTest, OnlyTheQztExtensionInAnyCaseIsALevelSet)
{
    struct { const char* path; bool levelSet; } const cases[] = {
        {"/home/a/Set.qzt", true}, {"Set.QZT", true}, {"dir.v2/Set.Qzt", true},
        {"Set.qzt.bak", false},   {"Setqzt", false},  {"", false}, {".qzt", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.levelSet, IsLevelSetPath(c.path)) << c.path;
}

TEST_F(LevelSetInstallerTest, AYesCopiesByteForByteUnderTheDecodedName)
{
    std::string bytes = "QZT";
    for (int i = 0; i < 10000; ++i)
        bytes += char(i * 7);
    WriteWhole("My%20Levels.qzt", bytes);
    Answer("\n");                           // the default button

    InstallLevelSet("My%20Levels.qzt");
    EXPECT_EQ(bytes, ReadWhole(m_Levels + "/My Levels.qzt"));
    EXPECT_EQ(std::vector<std::string>{"My Levels.qzt"}, LevelFiles());   // no temporary left
    EXPECT_EQ("Marlowind\nWould you like to install the level set \"My Levels\"?\n[Y/n] "
              "Marlowind\nThe level set \"My Levels\" has been installed.\n",
              Shown());
    EXPECT_EQ("My Levels", Installed()) << "the game drops progress kept under the name";
    EXPECT_EQ("", Installed()) << "handed out once";

    // Offered again (another case of the same name): no question.
    fclose(m_Input);
    m_Input = nullptr;
    fclose(m_Output);
    m_Output = tmpfile();
    SetAlertStreams(nullptr, false, m_Output);
    WriteWhole("MY LEVELS.qzt", "other");
    InstallLevelSet("MY LEVELS.qzt");
    EXPECT_EQ("Marlowind\nThe level set \"MY LEVELS\" is already installed.\n", Shown());
    EXPECT_EQ(bytes, ReadWhole(m_Levels + "/My Levels.qzt"));
    EXPECT_EQ("", Installed()) << "a set already there keeps its players' progress";
}

TEST_F(LevelSetInstallerTest, AnswersOtherThanYesInstallNothingAndSayNothingMore)
{
    WriteWhole("Set.qzt", "data");
    for (const char* typed : {"n\n", "no\n", "maybe\n", ""}) {     // "" is the end of input
        if (m_Input)
            fclose(m_Input);
        Answer(typed);
        InstallLevelSet("Set.qzt");
        EXPECT_TRUE(LevelFiles().empty()) << typed;
    }
    // Not a terminal: the answer is No without reading.
    SetAlertStreams(nullptr, false, m_Output);
    InstallLevelSet("Set.qzt");
    EXPECT_TRUE(LevelFiles().empty());
    EXPECT_EQ(std::string::npos, Shown().find("installed."));
    // "--yes" answers for the user.
    SetAlertsAnswerYes(true);
    InstallLevelSet("Set.qzt");
    EXPECT_EQ("data", ReadWhole(m_Levels + "/Set.qzt"));
}

// The installed test reads "\\" as a separator: a name holding one could never be seen as
// installed, so it is refused before the question, every time, and nothing is copied.
TEST_F(LevelSetInstallerTest, NamesTheInstalledTestCannotSeeAreRefused)
{
    SetAlertsAnswerYes(true);
    for (const char* name : { "Deep\\Set.qzt", "..\\Up.qzt", "Odd%20\\.qzt" }) {
        SCOPED_TRACE(name);
        WriteWhole(name, "data");
        for (int attempt = 0; attempt < 2; ++attempt) {
            fclose(m_Output);
            m_Output = tmpfile();
            SetAlertStreams(nullptr, false, m_Output);
            InstallLevelSet(name);
            const std::string shown = Shown();
            EXPECT_NE(std::string::npos, shown.find("cannot be installed")) << shown;
            EXPECT_EQ(std::string::npos, shown.find("has been installed")) << shown;
            EXPECT_TRUE(LevelFiles().empty());
        }
        unlink(name);
    }
    // A plain name beside them still installs, once.
    WriteWhole("Plain.qzt", "data");
    InstallLevelSet("Plain.qzt");
    InstallLevelSet("Plain.qzt");
    EXPECT_EQ(std::vector<std::string>{"Plain.qzt"}, LevelFiles());
}

TEST_F(LevelSetInstallerTest, AnUnreadableSourceIsNamedAndCreatesNothing)
{
    Answer("y\n");
    InstallLevelSet("/nowhere/Gone.qzt");
    EXPECT_NE(std::string::npos, Shown().find("Could not open \"/nowhere/Gone.qzt\" for reading!"));
    EXPECT_TRUE(LevelFiles().empty());
}

TEST_F(LevelSetInstallerTest, AFailedCopyIsReportedAndLeavesNoFile)
{
    // A folder opens for reading but cannot be read: the copy fails after the target was made.
    mkdir("Folder.qzt", 0700);
    Answer("yes\n");
    InstallLevelSet("Folder.qzt");
    const std::string shown = Shown();
    EXPECT_NE(std::string::npos, shown.find("Copy of \"Folder.qzt\" to \"" + m_Levels + "/Folder.qzt\" failed!"))
        << shown;
    EXPECT_TRUE(LevelFiles().empty());
    EXPECT_EQ("", Installed()) << "nothing was installed";
}

TEST_F(LevelSetInstallerTest, ADestinationThatCannotBeWrittenIsNamed)
{
    WriteWhole("Set.qzt", "data");
    WriteWhole(m_Levels, "a file where the folder should be");
    Answer("y\n");
    InstallLevelSet("Set.qzt");
    EXPECT_NE(std::string::npos, Shown().find("Could not open \"" + m_Levels + "/Set.qzt\" for writing!"));
    EXPECT_EQ("a file where the folder should be", ReadWhole(m_Levels));
}

} // namespace

// A level set to open is never switch text, whatever its name holds; the "--data" pair is not
// either; every other argument is, in its order.
TEST(SwitchArgumentsTest, LevelSetPathsAndTheDataPairStayOutOfTheSwitchText)
{
    struct {
        std::vector<const char*> arguments;
        int skip;
        const char* text;
    } const cases[] = {
        { { "marlowind", "/home/a/My BuildAllData set.qzt" }, 0, "" },
        { { "marlowind", "/SkipMovies", "/tmp/BuildAllData X.QZT", "/NoJPEG" }, 0, "/SkipMovies /NoJPEG" },
        { { "marlowind", "--data", "/tmp/BuildAllData tree", "BuildAllData" }, 1, "BuildAllData" },
        { { "marlowind", "/ScreenWidth", "1024", "--data", "d" }, 3, "/ScreenWidth 1024" },
        { { "marlowind", "BuildAllData" }, 0, "BuildAllData" },
    };
    for (const auto& c : cases) {
        const CJString text = JoinSwitchArguments(int(c.arguments.size()), c.arguments.data(), c.skip);
        EXPECT_STREQ(c.text, text.GetText());
    }
    const char* const withSet[] = { "marlowind", "/levels/My BuildAllData set.qzt" };
    SetCommandLine(JoinSwitchArguments(2, withSet, 0).GetText());
    EXPECT_FALSE(HasCommandLineSwitch("BuildAllData"));
    SetCommandLine("");
}
