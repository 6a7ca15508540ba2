// Interface texts and the "Local.txt" translation table.
#include "LocalizedString.h"
#include "LocalizedTextTable.h"

#include "FileSystem.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Registered before main like every interface text of the program; each is looked at by one
// test only, because a load translates them in place.
CLocalizedString g_PlayText("Play");
CLocalizedString g_BrandText("Marlowind(TM)");
// The same English word is registered twice. The second argument is the comment that tells the two
// apart, and it has to match the text in parentheses after "[END]" in the table.
CLocalizedString g_StereoSelection("Stereo", "stereo/monophonic selection");
CLocalizedString g_StereoSound("Stereo", "Stereophonic");

const char kFile[] = "Local.txt";

// Binary mode and an explicit size keep line ends and zero bytes exactly as given. A failed ASSERT
// leaves this helper but not the test that called it.
void WriteFile(const char* name, const std::string& contents)
{
    FILE* file = fopen(name, "wb");
    ASSERT_NE(nullptr, file);
    ASSERT_EQ(contents.size(), fwrite(contents.data(), 1, contents.size(), file));
    fclose(file);
}

// A file that cannot be opened reads as empty, so tests that must tell a missing file from an
// empty one call stat instead.
std::string ReadFile(const char* name)
{
    std::string contents;
    FILE* file = fopen(name, "rb");
    if (!file)
        return contents;
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof(buffer), file)) > 0)
        contents.append(buffer, count);
    fclose(file);
    return contents;
}

// Turns the string's 16-bit units into UTF-8, one unit at a time, so that results can be compared
// with plain literals. For example 0xE9 becomes C3 A9, and 0x2122 becomes E2 84 A2.
std::string Text(const CJString& text)
{
    std::string out;
    for (uint32_t i = 0; i < text.GetLength(); ++i) {
        uint16_t c = text.GetAt(i);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Lookup rewrites the string it is given, so each call starts from a fresh copy of the English
// text. With a table loaded, an unknown text is also added to the table and its file, so a call
// can change what later calls find.
std::string Translate(const char* english, const char* comment = nullptr)
{
    CJString text(english);
    g_LocalizedTextTable.Lookup(text, comment);
    return Text(text);
}

int g_CallbackCalls;

// Leaves two traces: the counter shows how often it ran, and the added "!" shows that its change
// reaches the caller's string.
int CountingCallback(CJString& text)
{
    ++g_CallbackCalls;
    text += "!";
    return 1;
}

// The table is one global object, so entries and callback are reset on both sides of a test. SetUp
// also removes the file, which lets a test prove that none was written; TearDown keeps the state
// from reaching tests that do not use this fixture.
class LocalizedTextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_LocalizedTextTable.Clear();
        g_LocalizedTextTable.SetLookupCallback(nullptr);
        g_CallbackCalls = 0;
        unlink(kFile);
    }
    void TearDown() override
    {
        g_LocalizedTextTable.Clear();
        g_LocalizedTextTable.SetLookupCallback(nullptr);
    }

    // Loads a file that must be free of errors; the messages printed meanwhile are answered.
    std::string Load(const std::string& contents)
    {
        // The file is replaced as a whole, so a test may load several times. A load may write to
        // the file too: it adds blocks for registered texts that the file lacks, and tests that
        // compare contents must read them after this call.
        WriteFile(kFile, contents);
        testing::internal::CaptureStdout();
        bool loaded = g_LocalizedTextTable.Load(kFile);
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(loaded);
        EXPECT_FALSE(g_LocalizedTextTable.HasErrors()) << output;
        return output;
    }
};

// ---------------------------------------------------------------------------------------------
// Reading the table
// ---------------------------------------------------------------------------------------------

TEST_F(LocalizedTextTest, RegisteredTextIsTranslatedByLoading)
{
    // The translation replaces what GetString returns, while GetEnglish keeps the original text.
    Load("ENGLISH: Play[END]\r\nLOCALIZED: Jouer[END]\r\n\r\n");
    EXPECT_EQ("Jouer", Text(g_PlayText.GetString()));
    EXPECT_STREQ("Play", g_PlayText.GetEnglish());
}

TEST_F(LocalizedTextTest, CommentsKeepTwoUsesOfOneWordApart)
{
    // Without the comments both entries would have the same key, "Stereo". The file holds the
    // accented letter as the single byte E9; the expected values below show it in UTF-8.
    Load("ENGLISH: Stereo[END] (stereo/monophonic selection)\n"
         "LOCALIZED: St\xE9r\xE9o[END]\n"
         "\n"
         "ENGLISH: Stereo[END] (Stereophonic)\n"
         "LOCALIZED: St\xE9r\xE9ophonique[END]\n");
    EXPECT_EQ("St\xC3\xA9r\xC3\xA9o", Text(g_StereoSelection.GetString()));
    EXPECT_EQ("St\xC3\xA9r\xC3\xA9ophonique", Text(g_StereoSound.GetString()));
}

TEST_F(LocalizedTextTest, EntriesAndTheirKeys)
{
    // One sample for several rules: keywords in either case, texts that run over a line end, a CR
    // LF inside a text that becomes a plain "\n", words after the closing mark that are dropped,
    // and separator lines made of blanks.
    Load("english: Line one\n"
         "Line two[END]\n"
         "Localized: Ligne un\r\n"
         "ligne deux[END] ignored after the mark\n"
         "  \t \n"
         "ENGLISH: Quit[END]\r\n"
         "LOCALIZED: Quitter[END]\r\n"
         "\r\n\r\n"
         "ENGLISH: Empty[END]\n"
         "LOCALIZED: [END]\n");

    EXPECT_EQ("Ligne un\nligne deux", Translate("Line one\nLine two"));
    EXPECT_EQ("Quitter", Translate("Quit"));
    // An empty translation is a valid entry and gives an empty text; it does not fall back to the
    // English one.
    EXPECT_EQ("", Translate("Empty"));
}

TEST_F(LocalizedTextTest, ManyEntriesAreSortedAndFound)
{
    // More entries than the first allocation, written in descending order.
    std::string contents;
    // Counting down from 34 to 0 puts the file in the reverse of the wanted order, and the
    // two-digit numbers make text order agree with number order.
    for (int i = 34; i >= 0; --i) {
        char block[128];
        snprintf(block, sizeof(block), "ENGLISH: Text %02d[END]\nLOCALIZED: Texte %02d[END]\n\n", i, i);
        contents += block;
    }
    Load(contents);
    // The registered texts of the program were added as well.
    ASSERT_GE(g_LocalizedTextTable.GetCount(), 35u);
    // Comparing each neighbouring pair with a strict "less than" proves two things at once: the
    // keys are sorted, and no key occurs twice.
    for (uint32_t i = 1; i < g_LocalizedTextTable.GetCount(); ++i)
        EXPECT_LT(g_LocalizedTextTable.GetPair(i - 1).m_Key.Compare(g_LocalizedTextTable.GetPair(i).m_Key), 0);
    for (int i = 0; i < 35; ++i) {
        char english[32], french[32];
        snprintf(english, sizeof(english), "Text %02d", i);
        snprintf(french, sizeof(french), "Texte %02d", i);
        EXPECT_EQ(french, Translate(english));
    }
}

TEST_F(LocalizedTextTest, SixteenBitFileIsRead)
{
    // UTF-16 big-endian with its byte-order mark: "ENGLISH: Fish[END]" / "LOCALIZED: <fish>[END]"
    // where the translation holds characters above 255.
    std::u16string text = u"ENGLISH: Fish[END]\r\nLOCALIZED: \u9B5A\u2122[END]\r\n\r\n";
    std::string bytes = "\xFE\xFF";
    for (char16_t c : text) {
        // High byte first, as the mark FE FF announces: 0x9B5A is written as 9B 5A.
        bytes += char(c >> 8);
        bytes += char(c & 0xFF);
    }
    Load(bytes);
    // Lookup is called directly here so that the 16-bit units themselves can be checked, without
    // the conversion to UTF-8.
    CJString fish("Fish");
    g_LocalizedTextTable.Lookup(fish, nullptr);
    ASSERT_EQ(2u, fish.GetLength());
    EXPECT_EQ(0x9B5A, fish.GetAt(0));
    EXPECT_EQ(0x2122, fish.GetAt(1));
}

TEST_F(LocalizedTextTest, TranslatableStringKeepsItsEnglishText)
{
    Load("ENGLISH: Out of Time[END]\nLOCALIZED: Temps \xE9" "coul\xE9[END]\n");
    CTranslatableString value;
    // The English text has to be set before Translate, which looks it up and keeps the result
    // beside it instead of overwriting it.
    value.SetEnglish("Out of Time");
    value.Translate();
    EXPECT_EQ("Out of Time", Text(value.GetEnglish()));
    EXPECT_EQ("Temps \xC3\xA9" "coul\xC3\xA9", Text(value.GetTranslated()));
}

// ---------------------------------------------------------------------------------------------
// Look-up of texts the table does not know
// ---------------------------------------------------------------------------------------------

TEST_F(LocalizedTextTest, UnknownTextIsAppendedOnceAndFoundNextRun)
{
    std::string original = "ENGLISH: Yes[END]\r\nLOCALIZED: Oui[END]\r\n\r\n";
    Load(original);
    // The comparison base is read after the load, because the load itself has appended the
    // registered texts that this small file lacks. The later check then sees just what the
    // look-ups add.
    std::string afterLoad = ReadFile(kFile);
    ASSERT_EQ(0u, afterLoad.find(original));    // the old contents stay in front

    EXPECT_EQ("Options", Translate("Options", "main menu"));
    EXPECT_EQ("Options", Translate("Options", "main menu"));   // known now: appended once
    // The layout of an appended block: the English text with its comment in parentheses, the same
    // text as its own translation, CR LF line ends and a blank line to close.
    std::string block = "ENGLISH: Options[END] (main menu)\r\nLOCALIZED: Options[END]\r\n\r\n";
    EXPECT_EQ(afterLoad + block, ReadFile(kFile));

    // The next run finds the block; the translator's edit is what it reads.
    std::string edited = ReadFile(kFile);
    // 23 is the length of the text being replaced: 11 for "LOCALIZED: ", 7 for "Options" and 5 for
    // "[END]".
    edited.replace(edited.find("LOCALIZED: Options[END]"), 23, "LOCALIZED: R\xE9glages[END]");
    Load(edited);
    EXPECT_EQ("R\xC3\xA9glages", Translate("Options", "main menu"));
    EXPECT_EQ("Oui", Translate("Yes"));
    EXPECT_EQ(edited, ReadFile(kFile));        // every registered text was known by now
}

TEST_F(LocalizedTextTest, UnknownTextIsAppendedInSixteenBitsToASixteenBitFile)
{
    std::u16string text = u"ENGLISH: Fish[END]\r\nLOCALIZED: Poisson[END]\r\n\r\n";
    std::string bytes = "\xFE\xFF";
    for (char16_t c : text) {
        bytes += char(c >> 8);
        bytes += char(c & 0xFF);
    }
    Load(bytes);
    // The size is taken after the load, which may have appended blocks of its own; what lies
    // beyond it is the block for "Shark".
    size_t loadedSize = ReadFile(kFile).size();
    EXPECT_EQ("Shark", Translate("Shark"));

    // The new block must use the file's own form, two bytes per character with the high byte
    // first, and no second byte-order mark.
    std::string expected;
    for (char16_t c : std::u16string(u"ENGLISH: Shark[END]\r\nLOCALIZED: Shark[END]\r\n\r\n")) {
        expected += char(c >> 8);
        expected += char(c & 0xFF);
    }
    EXPECT_EQ(expected, ReadFile(kFile).substr(loadedSize));
}

TEST_F(LocalizedTextTest, FileFoundInTheDataFolderGetsTheNewTexts)
{
    mkdir("Data", 0700);
    WriteFile("Data/Local.txt", "ENGLISH: Yes[END]\nLOCALIZED: Ja[END]\n\n");
    // From here on the bare name "Local.txt" is found inside Data; SetUp has removed the one in
    // the working folder. The new text must go back to the file that was read, not to a new one in
    // the working folder.
    InitFileSystem("Data", true, true);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(g_LocalizedTextTable.Load(kFile));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ("Ja", Translate("Yes"));
    EXPECT_EQ("Shell", Translate("Shell"));
    // The folder setting is global too, so it is put back before the checks. ReadFile and stat go
    // straight to the disk and do not depend on it.
    InitFileSystem(".", true, true);

    std::string contents = ReadFile("Data/Local.txt");
    EXPECT_EQ(0u, contents.find("ENGLISH: Yes[END]\nLOCALIZED: Ja[END]\n\n"));
    EXPECT_NE(std::string::npos, contents.find("ENGLISH: Shell[END]\r\nLOCALIZED: Shell[END]\r\n\r\n"));
    struct stat info;
    EXPECT_NE(0, stat(kFile, &info));           // nothing beside the program
}

TEST_F(LocalizedTextTest, FailedAppendIsReportedAndKeepsTheFile)
{
    Load("ENGLISH: Yes[END]\nLOCALIZED: Ja[END]\n\n");
    std::string loaded = ReadFile(kFile);

    // A file-size limit at the present size makes the rewrite fail, as a full disk would.
    signal(SIGXFSZ, SIG_IGN);
    // A write beyond the limit raises SIGXFSZ, which would end the process by default. With the
    // signal ignored, the write fails with an error that the code under test can handle.
    struct rlimit saved;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
    struct rlimit limit = saved;
    // Just the soft limit is lowered; the hard limit stays, so the old value can be restored
    // without special rights.
    limit.rlim_cur = loaded.size();
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limit));
    testing::internal::CaptureStdout();
    std::string reef = Translate("Reef");
    std::string output = testing::internal::GetCapturedStdout();
    // The limit applies to each file the process writes, so it is lifted as soon as the look-up
    // and its messages are done.
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_EQ("Reef", reef);
    EXPECT_NE(std::string::npos, output.find("Could not add a new text to \"Local.txt\"")) << output;
    // The failure must cost nothing but the new block: the caller still gets the English text, and
    // the file keeps its former contents to the byte.
    EXPECT_EQ(loaded, ReadFile(kFile));
}

TEST_F(LocalizedTextTest, WithoutTableOnlyTheCallbackRuns)
{
    // No table is loaded here. "Hello" passes through the callback and comes back with its "!";
    // the empty text must not reach the callback, which is why the count stays at 1.
    g_LocalizedTextTable.SetLookupCallback(CountingCallback);
    EXPECT_EQ("Hello!", Translate("Hello"));
    EXPECT_EQ("", Translate(""));               // an empty text is left alone
    EXPECT_EQ(1, g_CallbackCalls);
    struct stat info;
    EXPECT_NE(0, stat(kFile, &info));           // nothing is written without a table
}

TEST_F(LocalizedTextTest, MissingFileLeavesEnglishAndAppliesTheTrademarkSign)
{
    g_LocalizedTextTable.SetLookupCallback(ReplaceTrademarkText);
    // The load reports failure, yet the registered text still gets its callback: "(TM)" turns into
    // the single character 0x2122, E2 84 A2 in UTF-8.
    EXPECT_FALSE(g_LocalizedTextTable.Load(kFile));
    EXPECT_FALSE(g_LocalizedTextTable.IsLoaded());
    EXPECT_EQ("Marlowind\xE2\x84\xA2", Text(g_BrandText.GetString()));
    struct stat info;
    EXPECT_NE(0, stat(kFile, &info));
}

TEST(ReplaceTrademarkText, CountsAndReplacesEveryMark)
{
    // The match is exact in case, so "(tm)" stays. In "((TM)TM)" the inner mark is replaced once;
    // the brackets and letters left around the new sign do not count as another mark.
    struct Case { const char* text; int count; const char* expected; };
    const Case cases[] = {
        { "Marlowind(TM)", 1, "Marlowind\xE2\x84\xA2" },
        { "(TM) and (TM)", 2, "\xE2\x84\xA2 and \xE2\x84\xA2" },
        { "No mark (tm)", 0, "No mark (tm)" },
        { "((TM)TM)", 1, "(\xE2\x84\xA2TM)" },
    };
    for (const Case& c : cases) {
        CJString text(c.text);
        EXPECT_EQ(c.count, ReplaceTrademarkText(text)) << c.text;
        EXPECT_EQ(c.expected, Text(text)) << c.text;
    }
}

// ---------------------------------------------------------------------------------------------
// Placeholder check and error reports
// ---------------------------------------------------------------------------------------------

std::string Report(int line, const std::string& message, const std::string& english)
{
    // Builds the whole expected message, with the lead-in printed twice. Tests compare it
    // literally, so wording, double spaces and spelling have to stay as the program prints them.
    // The closing sentence is left out when an error belongs to no English text.
    std::string text = "SYSTEM MESSAGE: Error in localization text ... Error in localization text at line " +
                       std::to_string(line) + ".  " + message;
    if (!english.empty())
        text += "  The problem occured in the line with english text of \"" + english + "\"";
    return text + "\n";
}

std::string Missing(const std::string& token)
{
    return "Bad Localization.  Localized version of the string is missing the \"" + token + "\" token";
}

TEST_F(LocalizedTextTest, PlaceholderCheck)
{
    // A placeholder counts together with its bracketed name. In the first case the English text
    // needs "%d[LevelNumber]" and "%d"; the translation has the named one, which does not stand in
    // for the plain one, so "%d" is reported. A "%" followed by a blank, a full stop or a comma is
    // ordinary text.
    struct Case { const char* english; const char* translation; std::vector<std::string> missing; };
    const Case cases[] = {
        { "Level %d[LevelNumber] of %d", "Niveau %d[LevelNumber]", { "%d" } },
        { "Level %d[LevelNumber] of %d", "%d sur %d[LevelNumber]", {} },
        { "%d of %d[LevelNumber]", "%d[LevelNumber] de %d", {} },       // order is free
        { "%s and %s", "%s et", { "%s" } },                             // used twice, needed twice
        { "%s", "%s %s %d", {} },                                       // extras are accepted
        { "100% sure", "s\xFBr", {} },
        { "50%.", "cinquante", {} },
        { "a%, b", "a", {} },
        { "Done 100%", "Fini", { "%" } },                               // a final "%" stands for itself
        { "%d[Name] and %d[Name]", "%d[Name]", { "%d[Name]" } },
    };
    // The complete output is compared, so an unexpected message fails a case just as a missing one
    // does. Each missing token gets its own report, in the order listed.
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        g_LocalizedTextTable.CheckTokens(7, c.english, c.translation);
        std::string expected;
        for (const std::string& token : c.missing)
            expected += Report(7, Missing(token), c.english);
        EXPECT_EQ(expected, testing::internal::GetCapturedStdout()) << c.english;
    }

    // A name without its closing bracket is an error of the English text itself. The given line
    // number, here -1, is printed unchanged, and the check returns with the error recorded instead
    // of ending the process.
    testing::internal::CaptureStdout();
    g_LocalizedTextTable.CheckTokens(-1, "Bad %d[Name", "x");
    EXPECT_EQ(Report(-1, "Bad string to be localized.  No closing ]", "Bad %d[Name"),
              testing::internal::GetCapturedStdout());
    EXPECT_TRUE(g_LocalizedTextTable.HasErrors());
}

TEST_F(LocalizedTextTest, PlaceholderCheckCanBeSwitchedOff)
{
    // The switch is global, so it is set back at the end for the tests that expect the check to
    // run.
    g_bCheckLocalizationTokens = 0;
    testing::internal::CaptureStdout();
    g_LocalizedTextTable.CheckTokens(3, "Level %d", "Niveau");
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    g_bCheckLocalizationTokens = 1;
}

TEST_F(LocalizedTextTest, LookUpChecksTranslatedPlaceholdersWithoutStopping)
{
    // Loaded unchecked, so that the broken translation reaches a look-up.
    g_bCheckLocalizationTokens = 0;
    // With the check on, this load would end the process, since the translation lacks the plain
    // "%d".
    Load("ENGLISH: Level %d[LevelNumber] of %d[END]\nLOCALIZED: Niveau %d[LevelNumber][END]\n");
    g_bCheckLocalizationTokens = 1;
    CJString text("Level %d[LevelNumber] of %d");
    testing::internal::CaptureStdout();
    // The look-up still delivers the faulty translation and merely reports it. The message carries
    // -1 in place of a line of the file.
    g_LocalizedTextTable.TranslateInPlace(text, nullptr);
    EXPECT_EQ("Niveau %d[LevelNumber]", Text(text));
    EXPECT_EQ(Report(-1, Missing("%d"), "Level %d[LevelNumber] of %d"), testing::internal::GetCapturedStdout());
}

// Runs a load that must end the process, with its messages on standard error for the matcher.
void LoadAndDie(const std::string& contents)
{
    WriteFile(kFile, contents);
    // The death test matches standard error alone, while the table prints to standard output, so
    // descriptor 1 is pointed at descriptor 2 first.
    dup2(2, 1);
    g_LocalizedTextTable.Load(kFile);
    fprintf(stderr, "the load returned\n");
    // A load that returns ends with code 3, which differs from the expected 255 and so fails the
    // test.
    exit(3);
}

using LocalizedTextDeathTest = LocalizedTextTest;

// The alias gives the suite a name ending in "DeathTest", which makes googletest run it before the
// ordinary suites, while the fixture stays the same. One load must show all three errors, so
// reading has to go on after the first two.
TEST_F(LocalizedTextDeathTest, EveryErrorIsShownThenTheProcessEnds)
{
    const std::string contents =
        "ENGLISH: Play[END]\n"          // 1
        "LOCALIZED: Jouer[END]\n"       // 2
        "\n"                            // 3
        "Hello\n"                       // 4  stray line
        "ENGLISH: Two\n"                // 5  no [END] before the next entry
        "ENGLISH: Three[END]\n"         // 6
        "LOCALIZED: Trois[END]\n"       // 7
        "ENGLISH: Level %d[END]\n"      // 8
        "LOCALIZED: Niveau[END]\n";     // 9  placeholder missing
    // The stray line belongs to no entry, so its report has no English text.
    const std::string first = Report(4, "Was expecting to find a line starting with \"ENGLISH: \" but instead "
                                        "found \"Hello\".  ", "");
    const std::string second = Report(6, "Found the begining of a new line before the previous line was properly "
                                         "terminated.  The previous line is mising a proper \"[END]\".", "Two");
    const std::string third = Report(9, Missing("%d"), "Level %d");
    // The messages contain brackets, dots and parentheses that a regular expression would
    // interpret, so each gets a backslash. The "(.|\n)*" between them allows other output, line
    // ends included, but fixes the order of the three.
    auto escape = [](std::string text) {
        std::string out;
        for (char c : text) {
            if (strchr("\\^$.|?*+()[]{}", c))
                out += '\\';
            out += c;
        }
        return out;
    };
    EXPECT_EXIT(LoadAndDie(contents), testing::ExitedWithCode(255),
                escape(first) + "(.|\n)*" + escape(second) + "(.|\n)*" + escape(third));
}

TEST_F(LocalizedTextDeathTest, EntryCutOffByTheEndOfTheFile)
{
    EXPECT_EXIT(LoadAndDie("ENGLISH: Play[END]\nLOCALIZED: Jouer[END]\nENGLISH: Quit[END]\n"),
                testing::ExitedWithCode(255),
                "at line 3\\.  Was expecting to find a line starting with \"LOCALIZED: \" but instead found "
                "\"ENGLISH: Quit\\[END\\]\"");
    EXPECT_EXIT(LoadAndDie("ENGLISH: Play[END]\nLOCALIZED: Jouer\nmore"), testing::ExitedWithCode(255),
                "at line 3\\.  Could not find the \"\\[END\\]\" in the localized version of the string\"");
    EXPECT_EXIT(LoadAndDie("ENGLISH: Play\nand more"), testing::ExitedWithCode(255),
                "Could not find the \"\\[END\\]\" in the english version of the string\"");
}

TEST_F(LocalizedTextDeathTest, DamagedFileIsReportedNotCrashedOn)
{
    std::string garbage;
    // A fixed seed gives the same 5000 bytes on each run, so a failure can be repeated. The
    // unsigned product wraps around by definition, and the top byte is used because the low bits
    // of such a generator repeat after short cycles.
    uint32_t seed = 12345;
    for (int i = 0; i < 5000; ++i) {
        seed = seed * 1103515245u + 12345u;
        garbage += char(seed >> 24);
    }
    // The tail adds damage that random bytes would hardly produce: an empty English text, a lone
    // "%", a name bracket left open across a line end, and a last line without a line end.
    garbage += "\nENGLISH: [END]\nLOCALIZED: %[END]\nENGLISH: %d[X\n[END]\nLOCALIZED: [END]";
    // Requiring an exit code also rules out a crash, since a process ended by a signal does not
    // count as exited.
    EXPECT_EXIT(LoadAndDie(garbage), testing::ExitedWithCode(255), "Error in localization text at line");
    // A zero byte ends the text of its line: here it hides the "[END]" of the translation.
    static const char kZeros[] = "ENGLISH: A[END]\nLOCALIZED: B\0[END]\n";
    // Passing the size keeps the zero byte inside the text and drops just the terminator; built
    // from the pointer alone, the string would stop after "B".
    EXPECT_EXIT(LoadAndDie(std::string(kZeros, sizeof(kZeros) - 1)), testing::ExitedWithCode(255),
                "Could not find the \"\\[END\\]\" in the localized version");
}

TEST_F(LocalizedTextTest, BlankLinesAreNotErrors)
{
    // Load already fails the test on recorded errors. The search makes sure that no error text was
    // printed either, while other messages remain allowed.
    std::string output = Load("\r\n \t\n\nENGLISH: Play[END]\nLOCALIZED: Jouer[END]\n\n\n   \n");
    EXPECT_EQ(std::string::npos, output.find("Error in localization text")) << output;
}

TEST(LocalizedText, ControlCodesAndDebugDisplay)
{
    // Code 3 at the start counts as a control code, and its neighbour 4 does not. The escape ends
    // before the "x", which is no hex digit.
    EXPECT_TRUE(CLocalizedTextTable::StartsWithControlCode(CJString("\x03x")));
    EXPECT_FALSE(CLocalizedTextTable::StartsWithControlCode(CJString("\x04x")));
    EXPECT_FALSE(IsLocalizationDebugDisplayOn());
}

} // namespace

// ---- interface texts of the text operations ----------------------------------------------

// The five pieces are interface texts: a loaded table translates them, and a table that lacks
// them gets their blocks, with the translator's comments, for the next edit.
TEST(JStringTime, TimePiecesAreTranslatedInterfaceTexts)
{
    // Two of the five pieces are given. ":" serves as separator twice, and the comment limits this
    // entry to the one between minutes and seconds.
    const std::string table = "ENGLISH: d[END] (\"d\" is short for the days)\r\nLOCALIZED: j[END]\r\n\r\n"
                              "ENGLISH: :[END] (Minutes:Seconds separator)\r\nLOCALIZED: '[END]\r\n\r\n";
    FILE* file = fopen("Local.txt", "wb");
    ASSERT_NE(nullptr, file);
    fwrite(table.data(), 1, table.size(), file);
    fclose(file);
    testing::internal::CaptureStdout();
    const bool loaded = g_LocalizedTextTable.Load("Local.txt");
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    ASSERT_FALSE(g_LocalizedTextTable.HasErrors()) << output;

    CJString text;
    // 90061 is 86400 + 3600 + 60 + 1: one day, one hour, one minute and a second that is not
    // shown. The ":" here separates hours and minutes, so it stays untranslated.
    CJString::FormatDuration(90061, text);
    EXPECT_STREQ("1j 1:01m", text.GetText());
    CJString::FormatDuration(65, text);
    EXPECT_STREQ("1'05", text.GetText());
    // 3725 is 1 hour, 2 minutes and 5 seconds, which shows both separators side by side: the first
    // unchanged, the second translated.
    CJString::FormatClockTime(3725, text);
    EXPECT_STREQ("01:02'05", text.GetText());

    std::string contents;
    file = fopen("Local.txt", "rb");
    ASSERT_NE(nullptr, file);
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof(buffer), file)) > 0)
        contents.append(buffer, count);
    fclose(file);
    // The load must have appended the three pieces that the table lacks, each with its comment,
    // since that comment is what keeps the two ":" entries apart.
    for (const char* block : {"ENGLISH: :[END] (Hours:Minutes separator)\r\nLOCALIZED: :[END]\r\n",
                              "ENGLISH: m[END] (suffix indicating minutes)\r\nLOCALIZED: m[END]\r\n",
                              "ENGLISH: s[END] (suffix indicating seconds)\r\nLOCALIZED: s[END]\r\n"})
        EXPECT_NE(std::string::npos, contents.find(block)) << block;

    // The texts stay translated for the rest of the process (a load translates whatever they
    // hold): translate them back for any test that runs after this one in the same process.
    const std::string back = "ENGLISH: j[END] (\"d\" is short for the days)\r\nLOCALIZED: d[END]\r\n\r\n"
                             "ENGLISH: '[END] (Minutes:Seconds separator)\r\nLOCALIZED: :[END]\r\n\r\n";
    // The English side now holds "j" and "'", because the look-up goes by what the texts contain
    // at present; the comments stay the same as they are part of the key.
    file = fopen("Local.txt", "wb");
    ASSERT_NE(nullptr, file);
    fwrite(back.data(), 1, back.size(), file);
    fclose(file);
    testing::internal::CaptureStdout();
    g_LocalizedTextTable.Load("Local.txt");
    testing::internal::GetCapturedStdout();
    // Clear comes after the load: it drops the table but leaves the texts as the load has set
    // them. The last check confirms that "d" is back.
    g_LocalizedTextTable.Clear();
    CJString::FormatDuration(90061, text);
    EXPECT_STREQ("1d 1:01m", text.GetText());
}
