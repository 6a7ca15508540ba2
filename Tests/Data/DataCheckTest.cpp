// The shipped data set: the packed archive beside the game passes every check, each kind of
// damage to a copy of it is caught and named, and the data tool builds the same bytes every time
// and refuses sources that lack an item the others name.
#include "DataCheck.h"
#include "ZipPack.h"
#include "DataLists.h"

#include "BoardLayout.h"
#include "ClassInfo.h"
#include "Property.h"
#include "Tile.h"
#include "Frame.h"
#include "TGAFileIO.h"

#include <gtest/gtest.h>

#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The three paths come from macros set when the tests are compiled. The archive is the packed file
// that the game loads, the sources are what the tool reads, and the tool is the program that
// RunTool starts.
const std::string kArchive = MARLOWIND_DATA_ZIP;
const std::string kSources = MARLOWIND_DATA_SOURCES;
const std::string kTool = MARLOWIND_DATA_TOOL;

// Puts each problem on a line of its own for the failure messages of the tests. An empty list
// gives an empty text.
std::string JoinProblems(const std::vector<std::string>& problems)
{
    std::string text;
    for (const std::string& problem : problems)
        text += problem + "\n";
    return text;
}

// Looks for the text as a plain, case-sensitive part of any problem, so a test can name just the
// stable part of a message. An empty list never matches, whatever the text. An empty text matches
// as soon as there is one problem, so the callers must pass real words.
bool AnyProblemMentions(const std::vector<std::string>& problems, const std::string& text)
{
    for (const std::string& problem : problems)
        if (problem.find(text) != std::string::npos)
            return true;
    return false;
}

// The callback of nftw in ~CScratch. It hands back the result of remove, and a value other than 0
// ends the walk. remove deletes a folder only when it is empty, so the walk has to visit the
// contents first.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

// A temporary folder, removed with everything in it.
class CScratch
{
public:
    // Each object owns one folder, which its destructor deletes. It must not be copied, or the
    // first copy to die would take the folder away from the other. The damage test holds it by
    // unique_ptr to pass it along.
    CScratch()
    {
        // A writable array rather than a string literal, because mkdtemp writes the name it chose
        // over the six X characters.
        char pattern[] = "/tmp/marlowind-data-test-XXXXXX";
        // When no folder can be made the path is empty. The nftw call of the destructor then fails
        // on the empty path and removes nothing.
        m_Path = mkdtemp(pattern) ? pattern : "";
    }
    // FTW_DEPTH visits the contents of a folder before the folder itself, which RemoveEntry needs.
    // FTW_PHYS does not follow symbolic links, so nothing outside the folder is reached. 16 limits
    // the folders held open at once.
    ~CScratch()         { nftw(m_Path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }
    std::string m_Path;
};

// Reads the shipped archive afresh for each caller, so a test may change the entries it gets.
std::vector<SZipEntry> ShippedEntries()
{
    std::vector<SZipEntry> entries;
    std::string error;
    // EXPECT and not ASSERT, since ASSERT cannot stand in a function that returns a value. After a
    // failed read the caller still gets a list, so the tests check its size before they use it.
    EXPECT_TRUE(ReadStoredZip(kArchive, entries, error)) << kArchive << ": " << error;
    return entries;
}

// Answers the first entry with exactly this name, or null. The pointer leads into the vector, so
// push_back or erase makes it invalid. The damages that add entries therefore copy what they find
// before they add.
SZipEntry* Find(std::vector<SZipEntry>& entries, const std::string& name)
{
    for (SZipEntry& entry : entries)
        if (entry.m_Name == name)
            return &entry;
    return nullptr;
}

// Replaces the first occurrence only. In a board layout that is the cell (0, 0), which is why the
// damages of single cells name that cell. The text is matched byte for byte, so tabs, "\r\n" and
// the odd spellings of property names must stand as they do in the data.
void ReplaceText(SZipEntry* entry, const std::string& from, const std::string& to)
{
    // ASSERT leaves this function only; the calling damage runs on with the entry unchanged, and
    // the test is already marked as failed.
    ASSERT_NE(nullptr, entry);
    std::string text(entry->m_Data.begin(), entry->m_Data.end());
    const size_t at = text.find(from);
    // A text that is not found fails the test here. Without this, a row whose text no longer fits
    // the data would hand over an undamaged archive, and the failure would seem to lie with the
    // checker.
    ASSERT_NE(std::string::npos, at) << from;
    text.replace(at, from.size(), to);
    entry->m_Data.assign(text.begin(), text.end());
}

// Repaints a picture of the archive pixel by pixel (red, green, blue, alpha) and stores it back as
// the data tool's writer does: run-length rows of 32 bits from the bottom up.
void RepaintPicture(SZipEntry* entry, const std::function<void(uint8_t*)>& repaint)
{
    ASSERT_NE(nullptr, entry);
    CFrame frame;
    // Decoded to 32 bits whatever the stored depth, so each pixel below is four bytes and the
    // repaint can rely on having an alpha.
    ASSERT_TRUE(DecodeTGA(&frame, entry->m_Data.data(), uint32_t(entry->m_Data.size()), entry->m_Name.c_str(), nullptr, 32));
    const uint32_t width = frame.GetWidth(), height = frame.GetHeight();
    // The 18-byte TGA header. Type 10 is run-length coded true colour, bytes 12 to 15 are width
    // and height with the low byte first, and byte 16 is the bits per pixel. Byte 17 stays 0,
    // which puts the first stored row at the bottom. A width of 800 (0x0320) gives the bytes 0x20
    // and 0x03.
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 10;
    bytes[12] = uint8_t(width), bytes[13] = uint8_t(width >> 8), bytes[14] = uint8_t(height), bytes[15] = uint8_t(height >> 8);
    bytes[16] = 32;
    // A run-length packet costs one byte beside the pixels it holds, so even a row of single-pixel
    // packets takes 5 bytes a pixel. Room for 8 a pixel is enough for any row.
    std::vector<uint8_t> row(width * 4), coded(width * 8);
    // The decoded picture has its top row first and the file its bottom row first, so the rows are
    // walked backwards. The test comes before the decrement takes effect, so the unsigned y runs
    // from height - 1 down to 0 without wrapping past it.
    for (uint32_t y = height; y-- > 0;) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* pixel = frame.GetPixels() + (size_t(y) * width + x) * 4;
            repaint(pixel);
            // TGA stores blue, green, red, alpha while the decoded pixel is red, green, blue,
            // alpha, so the first and third bytes change places.
            row[x * 4] = pixel[2], row[x * 4 + 1] = pixel[1], row[x * 4 + 2] = pixel[0], row[x * 4 + 3] = pixel[3];
        }
        const uint32_t count = EncodeTGARow(row.data(), width, 4, coded.data());
        // Only the first count bytes of the buffer belong to this row; the rest is left over from
        // rows before.
        bytes.insert(bytes.end(), coded.begin(), coded.begin() + count);
    }
    // Only the picture entry changes. The compiled copy of it under "Cache/" keeps the old pixels.
    entry->m_Data = bytes;
}

// A repaint that gives every pixel one colour and keeps its alpha.
std::function<void(uint8_t*)> Flat(uint8_t red, uint8_t green, uint8_t blue)
{
    // Captured by value, because the function object is called after Flat has returned. The fourth
    // byte is not touched, so the picture keeps its silhouette and a check of its colour is the
    // one to notice.
    return [=](uint8_t* pixel) { pixel[0] = red, pixel[1] = green, pixel[2] = blue; };
}

// Runs the data tool; answers its exit status, its output in *output.
int RunTool(const std::string& sources, const std::string& staging, const std::string& archive, std::string* output)
{
    // The log lies beside the staging folder, not in it, so it cannot mix with what the tool puts
    // there. The folder that holds both must exist already.
    const std::string log = staging + ".log";
    const pid_t child = fork();
    if (child == 0) {
        // Standard output goes to the log and standard error is made a copy of it, so one file
        // holds both streams in the order they were written.
        if (!freopen(log.c_str(), "wb", stdout) || dup2(fileno(stdout), 2) < 0)
            _exit(3);
        // execl comes back only when it could not start the tool. The cast makes the closing null
        // a pointer, which a function with a variable number of arguments needs.
        execl(kTool.c_str(), kTool.c_str(), sources.c_str(), staging.c_str(), archive.c_str(), (char*)nullptr);
        // _exit ends the child without running the exit handlers or flushing the buffers it
        // inherited from the test program. The statuses 3 and 4 tell a failed log from a failed
        // start.
        _exit(4);
    }
    int status = 0;
    // The tool has finished writing once this returns, so the log below is complete.
    waitpid(child, &status, 0);
    if (output) {
        // Cleared first, so a string used for several runs holds the output of the last one only.
        output->clear();
        if (FILE* file = fopen(log.c_str(), "rb")) {
            char block[4096];
            size_t count;
            while ((count = fread(block, 1, sizeof(block), file)) > 0)
                output->append(block, count);
            fclose(file);
        }
    }
    // A tool ended by a signal answers -1. The tests that expect a refusal accept any status but
    // 0, so they also look for the reason in the output.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened gives an empty vector, the same as an empty file. Callers that
// compare two results must rule that out first.
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* file = fopen(path.c_str(), "rb")) {
        // An int, so that the byte 0xFF stays different from EOF, which is negative.
        int c;
        while ((c = fgetc(file)) != EOF)
            bytes.push_back(uint8_t(c));
        fclose(file);
    }
    return bytes;
}

} // namespace

TEST(DataArchiveTest, TheShippedArchivePassesEveryCheck)
{
    struct stat info;
    // Checked ahead of the rest so that an unbuilt archive is reported as such, and not as a
    // failure of the engine to start over it.
    ASSERT_EQ(0, stat(kArchive.c_str(), &info)) << "no " << kArchive << ": build the data target";
    // The whole set of rules runs here on undamaged data. The damage test below relies on this: if
    // the shipped archive had a problem of its own, that problem could stand in for the one a
    // damage should cause.
    const std::vector<std::string> problems = RunDataCheckInChild(kArchive);
    EXPECT_TRUE(problems.empty()) << JoinProblems(problems);
}

TEST(DataArchiveTest, HoldsStoredSortedEntriesWithLicencesAndNoFolders)
{
    std::vector<SZipEntry> entries = ShippedEntries();
    ASSERT_FALSE(entries.empty());
    // Sorts a copy and compares it name by name with the original. This proves the order of the
    // archive by the same function that the damage test uses to put its entries in order.
    std::vector<SZipEntry> sorted = entries;
    std::string error;
    EXPECT_TRUE(SortZipEntries(sorted, error)) << error;
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(sorted[i].m_Name, entries[i].m_Name);
        // Folder entries of a zip end in a slash. back() needs a name that is not empty.
        EXPECT_NE('/', entries[i].m_Name.back()) << "a folder entry";
    }
    // Sources, compiled caches, object texts, fonts and licences.
    for (const char* name : { "Resources/!None.TGA", "Resources/!None.txt", "Cache/Resources/!None.Frame",
                              "Resources/!default.ttf", "Resources/Fonts/Small Blue.FONT.TXT",
                              "Resources/Brinewick.JWindowSkin", "Licences/DejaVu fonts.txt",
                              "Licences/Quicksand font.txt" })
        EXPECT_NE(nullptr, Find(entries, name)) << name;
}

// Each row damages a copy of the shipped archive; the check must fail and name the damage.
TEST(DataArchiveTest, EveryKindOfDamageIsCaughtAndNamed)
{
    // One row of the table. Each row gets its own copy of the shipped entries, so the rows do not
    // affect one another and may stand in any order.
    struct SDamage
    {
        // Shown in the failure trace, so it should tell the rows apart.
        const char* m_What;
        // May add, remove, rename or change entries freely. The entries are sorted again
        // afterwards, so a damage need not care where it puts a new one.
        std::function<void(std::vector<SZipEntry>&)> m_Damage;
        // A part of the text that one of the problems must hold; further problems do no harm.
        // Several rows stop just before a measured number ("is only"), so that they do not depend
        // on the exact figure.
        const char* m_Named;
    };
    const SDamage kDamages[] = {
        { "the window texture removed",
          [](std::vector<SZipEntry>& e) {
              // remove_if moves the entries to keep to the front and erase cuts off the rest. The
              // slash before and the dot after the name catch all files of the item, whatever
              // their folder and extension, but no item whose name is merely longer.
              e.erase(std::remove_if(e.begin(), e.end(), [](const SZipEntry& x) {
                          return x.m_Name.find("/Window Texture.") != std::string::npos; }), e.end());
          },
          "Window Texture" },
        { "a forbidden file", [](std::vector<SZipEntry>& e) { e.push_back(SZipEntry{ "Local.txt", { 'x' } }); },
          "Local.txt" },
        { "the second card of the beaten-set screen narrower than the first",
          [](std::vector<SZipEntry>& e) {
              // Both cards start at x 150. With 500 across the first ends at 650, and with 460 the
              // second ends at 610, which are the figures in the expected text.
              ReplaceText(Find(e, "Resources/Beat Level Set Part 2.FOO"), "Size=500,200", "Size=460,200");
          },
          "the cards of \"Beat Level Set\" (x 150 to 650) and \"Beat Level Set Part 2\" (x 150 to 610) do not line up" },
        { "an end-of-level panel under an empty title plate",
          [](std::vector<SZipEntry>& e) {
              ReplaceText(Find(e, "Resources/End Of Level Stats Part 1.FOO"), "Skin Theme=Brinewick Card",
                          "Skin Theme=Brinewick");
          },
          "\"End Of Level Stats Part 1\": a panel without a title is drawn under an empty title plate" },
        { "an unlocked fish's button that hides its icon",
          [](std::vector<SZipEntry>& e) {
              // Only the bytes are copied; the entry keeps its name. The archive then has every
              // file it needs, and the fault lies in the picture alone.
              Find(e, "Resources/Fish Buttons/Fish Button Active.TGA")->m_Data =
                  Find(e, "Resources/Fish Buttons/Fish Button Inactive.TGA")->m_Data;
          },
          "\"Fish Button Active\" covers the unlocked kind's icon" },
        { "a TGA not written by WriteTGA",
          [](std::vector<SZipEntry>& e) { Find(e, "Resources/File Icon.TGA")->m_Data.push_back(0); },
          "Resources/File Icon.TGA" },
        { "a window font without the toolkit's arrows",
          [](std::vector<SZipEntry>& e) {
              // The character U+25B2 is the triangle pointing up. The other font file is one that
              // the data also holds, so the font still loads and the check gets as far as its
              // characters.
              ReplaceText(Find(e, "Resources/Fonts/Small Blue.FONT.TXT"), "!default.ttf", "Quicksand-Bold.ttf");
          },
          "U+25B2" },
        { "a frame without its object file, which loading writes",
          [](std::vector<SZipEntry>& e) {
              e.erase(std::remove_if(e.begin(), e.end(), [](const SZipEntry& x) {
                          return x.m_Name == "Resources/File Icon.txt"; }), e.end());
          },
          "loading wrote" },
        { "a font text not in the engine's own form",
          [](std::vector<SZipEntry>& e) {
              // Family and colour are those of the shipped font, as the rows that replace them
              // show. So neither the missing arrows nor a poor contrast is what this row is about,
              // only the form of the text.
              const std::string terse = "CFont\r\n{\r\n\tFont Family=!default.ttf\r\n\tGenerated Color=22,52,104,255\r\n"
                                        "\tPoint Size=12\r\n}\r\n";
              Find(e, "Resources/Fonts/Small Blue.FONT.TXT")->m_Data.assign(terse.begin(), terse.end());
          },
          "Small Blue.FONT.TXT: not in the engine's own text form" },
        { "sequence properties (an item folder's file) not in the engine's own form",
          [](std::vector<SZipEntry>& e) {
              // The name carries the group "Image/", which the engine's reader does not count as
              // part of a property name; SourceLinesTheReaderDoesNotPlaceAreFound below has the
              // same case.
              const std::string terse = "CSequence\r\n{\r\n\tImage/Blended With Black=0\r\n}\r\n";
              Find(e, "Resources/-!None/Properties.txt")->m_Data.assign(terse.begin(), terse.end());
          },
          "Properties.txt: not in the engine's own text form" },
        { "a frame sorted before the placeholder",
          [](std::vector<SZipEntry>& e) {
              // Copies, not pointers, because the push_back calls below may move the whole vector.
              SZipEntry picture = *Find(e, "Resources/!None.TGA"), cache = *Find(e, "Cache/Resources/!None.Frame");
              SZipEntry object = *Find(e, "Resources/!None.txt");
              // "!" sorts before "N", so "!!Early" comes ahead of "!None" and takes its place as
              // item 0. Picture, cache and object text are all renamed, so the new frame lacks no
              // file of its own.
              picture.m_Name = "Resources/!!Early.TGA";
              cache.m_Name = "Cache/Resources/!!Early.Frame";
              object.m_Name = "Resources/!!Early.txt";
              e.push_back(picture);
              e.push_back(cache);
              e.push_back(object);
          },
          "item 0 of the list \"Frames\"" },
        { "a caption band too dark for the window font",
          [](std::vector<SZipEntry>& e) {
              // The window font is a dark blue (22,52,104). A darker band therefore takes away its
              // contrast.
              RepaintPicture(Find(e, "Resources/Editor UI/Textures/Window Title Tile.TGA"), Flat(40, 110, 135));
          },
          "on the caption band Resources/Editor UI/Textures/Window Title Tile.TGA" },
        { "a dimmed caption band too dark for the window font",
          [](std::vector<SZipEntry>& e) {
              // Windows out of focus have a band of their own, with its own check. The grey is
              // still too dark under the dark blue font.
              RepaintPicture(Find(e, "Resources/Editor UI/Textures/Inactive Window Title Tile.TGA"), Flat(100, 120, 130));
          },
          "on the caption band Resources/Editor UI/Textures/Inactive Window Title Tile.TGA" },
        { "tool tips filled as dark as their text",
          [](std::vector<SZipEntry>& e) {
              // The fill changes from a pale cream to a dark blue-green close to the dark text on
              // it.
              ReplaceText(Find(e, "Resources/Brinewick.JWindowSkin"), "Background Color=250,244,220",
                          "Background Color=20,60,80");
          },
          "the skin theme \"Brinewick\": its tool tips' text has a contrast ratio of only" },
        { "a window font too pale for its panel",
          [](std::vector<SZipEntry>& e) {
              // The reverse of the band rows: here the text is made pale while the panel under it
              // stays as it is.
              ReplaceText(Find(e, "Resources/Fonts/Small Blue.FONT.TXT"), "Generated Color=22,52,104", "Generated Color=140,170,190");
          },
          "contrast ratio" },
        { "a text on a statistics panel in the white HUD font",
          [](std::vector<SZipEntry>& e) {
              // The line before the font is part of the searched text. It ties the change to the
              // text "Time", since other texts of the panel may use the same font line.
              ReplaceText(Find(e, "Resources/End Of Level Stats Part 2a.FOO"),
                          "Text String=Time\r\n\t\t\tText Font=Fonts/Panel Text",
                          "Text String=Time\r\n\t\t\tText Font=Fonts/HUD White");
          },
          "End Of Level Stats Part 2a: the text \"Time\" lies on a window in the font \"Fonts/HUD White\"" },
        { "a title on a panel that takes the set's font, the white HUD font",
          [](std::vector<SZipEntry>& e) {
              // One pointer serves both replacements, because ReplaceText changes the data of the
              // entry and does not move the entry.
              SZipEntry* set = Find(e, "Resources/Beat Level Set.FOO");
              // This is the font of the set as a whole, told apart by the line that follows it.
              ReplaceText(set, "\tText Font=Fonts/Panel Text\r\n\tFrame To Preview On",
                          "\tText Font=Fonts/HUD White\r\n\tFrame To Preview On");
              // The title now names no font of its own and falls back on that of the set. The
              // expected text therefore names "Fonts/HUD White", though the title says
              // "Fonts/!None".
              ReplaceText(set, "Text String=Congratulations!\r\n\t\t\tText Font=Fonts/Panel Title",
                          "Text String=Congratulations!\r\n\t\t\tText Font=Fonts/!None");
          },
          "Beat Level Set: the text \"Congratulations!\" lies on a window in the font \"Fonts/HUD White\"" },
        { "a theme that leaves out its window font",
          [](std::vector<SZipEntry>& e) {
              // The whole line goes, with its tabs and line end, so the property is absent and not
              // merely empty.
              ReplaceText(Find(e, "Resources/Brinewick.JWindowSkin"), "\t\tGeneral Font=Fonts/Small Blue\r\n", "");
          },
          "\"General Font\" names no font" },
        { "a second item ending in a name the code asks for",
          [](std::vector<SZipEntry>& e) {
              // The code asks for fonts by the end of their names. "Fonts/Big White" and
              // "Fonts/Old/Big White" both end in "Big White", which makes the request ambiguous.
              SZipEntry copy = *Find(e, "Resources/Fonts/Big White.FONT.TXT");
              copy.m_Name = "Resources/Fonts/Old/Big White.FONT.TXT";
              e.push_back(copy);
          },
          "\"Big White\" ends 2 items" },
        { "the window font moved out of the fonts' own folder",
          [](std::vector<SZipEntry>& e) {
              // The entry is renamed in place. A search by the end of the name still finds the
              // font, but under another full name than the one expected.
              Find(e, "Resources/Fonts/Small Blue.FONT.TXT")->m_Name = "Resources/Fonts/Window/Small Blue.FONT.TXT";
          },
          "resolves as \"Fonts/Window/Small Blue\"" },
        { "two tile kinds with one picture",
          [](std::vector<SZipEntry>& e) {
              // The same bytes under two names give the same shape and the same hue. This row
              // looks for the message about shapes, the next one for the message about hues.
              Find(e, "Resources/Tiles/T5 Sea Glass.TGA")->m_Data = Find(e, "Resources/Tiles/T1 Coral Starfish.TGA")->m_Data;
          },
          "\"Tiles/T1 Coral Starfish\" and \"Tiles/T5 Sea Glass\" have shapes too alike" },
        { "two tile kinds of one colour",
          [](std::vector<SZipEntry>& e) {
              // Equal pictures have a hue distance of 0, which is the number at the end of the
              // expected text.
              Find(e, "Resources/Tiles/T5 Sea Glass.TGA")->m_Data = Find(e, "Resources/Tiles/T1 Coral Starfish.TGA")->m_Data;
          },
          "\"Tiles/T1 Coral Starfish\" and \"Tiles/T5 Sea Glass\" have hues only 0" },
        { "a tile picture that fills its box",
          [](std::vector<SZipEntry>& e) {
              Find(e, "Resources/Tiles/T3 Moon Pearl.TGA")->m_Data = Find(e, "Resources/Brinewick/Button Glass.TGA")->m_Data;
          },
          "T3 Moon Pearl.TGA is not 40 x 40" },
        { "the undo tile's sheet of the plain class",
          [](std::vector<SZipEntry>& e) {
              // An item passes when its class is the required one or derives from it. The plain
              // class is neither, so the sheet fails although it is present under the right name.
              ReplaceText(Find(e, "Resources/Tiles/Undo.TileStyleSheet.txt"), "CUndoTileStyleSheet", "CTileStyleSheet");
          },
          "\"Undo\" of the list \"Tile Style Sheets\" is not a CUndoTileStyleSheet" },
        { "a picture sorting inside the run of boxes",
          [](std::vector<SZipEntry>& e) {
              // "Box05a" sorts between "Box05" and "Box06". Counted from "Box01" as 0, "Box05" is
              // 4, the new picture is 5 and "Box06" moves on to 6, which breaks the rule that the
              // boxes lie next to each other in the list.
              SZipEntry picture = *Find(e, "Resources/Board/Box01.TGA"), object = *Find(e, "Resources/Board/Box01.txt");
              SZipEntry cache = *Find(e, "Cache/Resources/Board/Box01.Frame");
              picture.m_Name = "Resources/Board/Box05a.TGA";
              object.m_Name = "Resources/Board/Box05a.txt";
              cache.m_Name = "Cache/Resources/Board/Box05a.Frame";
              e.push_back(picture);
              e.push_back(object);
              e.push_back(cache);
          },
          "the picture \"Box06\" is not entry 5 after \"Box01\"" },
        { "a box that lets the scenery through",
          [](std::vector<SZipEntry>& e) {
              // The overlay is made to be seen through, so a box with its picture no longer covers
              // what is behind it.
              Find(e, "Resources/Board/Strong Box03.TGA")->m_Data = Find(e, "Resources/Board/lockedOverlay.TGA")->m_Data;
          },
          "Strong Box03.TGA does not hide its cell" },
        { "a missing rim",
          [](std::vector<SZipEntry>& e) {
              // The name between slash and dot removes the files of this rim and leaves the
              // fifteen others, "Edge 01" to "Edge 15", in place.
              e.erase(std::remove_if(e.begin(), e.end(), [](const SZipEntry& x) {
                          return x.m_Name.find("/Edge 16.") != std::string::npos; }), e.end());
          },
          // The shipped boards name the rim, so the engine's own not-found stop may name it first.
          "Edge 16\"" },
        { "a sound the code plays by name left out",
          [](std::vector<SZipEntry>& e) {
              e.erase(std::remove_if(e.begin(), e.end(), [](const SZipEntry& x) {
                          return x.m_Name == "Resources/Cold Chains.wav"; }), e.end());
          },
          // The rules name its cue, so the engine's own not-found stop names it first.
          "\"Cold Chains\"" },
        { "a sound clipping at full scale",
          [](std::vector<SZipEntry>& e) {
              // The samples start after the 44-byte header of a plain WAV file. Dividing by 4 and
              // doubling gives about half of the data, rounded to an even offset, so the write
              // hits the start of a 16-bit sample. For 1000 bytes of data that is 500, so the
              // bytes 544 and 545.
              std::vector<uint8_t>& b = Find(e, "Resources/UI/Button Action.wav")->m_Data;
              b[44 + (b.size() - 44) / 4 * 2] = 0xFF;
              // The high byte comes second. 0xFF and 0x7F make 0x7FFF, which is 32767, the largest
              // value a 16-bit sample can hold.
              b[45 + (b.size() - 44) / 4 * 2] = 0x7F;
          },
          "Button Action.wav: peaks at 32767" },
        { "a sound that starts with a click",
          [](std::vector<SZipEntry>& e) {
              std::vector<uint8_t>& b = Find(e, "Resources/Player Error.wav")->m_Data;
              // The bytes 46 and 47 are the second 16-bit value of the sound. They become 0x4000,
              // half of full scale, right where a fade-in should still be near silence.
              b[46] = 0x00;
              b[47] = 0x40;
          },
          "Player Error.wav: no 5 ms fade" },
        { "a sound with a longer format chunk",
          [](std::vector<SZipEntry>& e) { Find(e, "Resources/UI/Button Flip.wav")->m_Data[16] = 18; },
          "Button Flip.wav: not a canonical WAV" },
        { "a music track of another length",
          [](std::vector<SZipEntry>& e) { Find(e, "Music/track02.ogg")->m_Data = Find(e, "Music/Theme.ogg")->m_Data; },
          "the music tracks are not of one length" },
        { "music in mono",
          [](std::vector<SZipEntry>& e) {
              // The data begins with an Ogg page: 27 fixed bytes, the last of which counts the
              // entries of the table behind them, and then the first packet. In a Vorbis
              // identification packet byte 11 is the number of channels. With one table entry this
              // is byte 27 + 1 + 11 = 39.
              std::vector<uint8_t>& b = Find(e, "Music/AMB Ocean Waves.ogg")->m_Data;
              b[27 + b[26] + 11] = 1;
          },
          "AMB Ocean Waves.ogg is not 44.1 kHz stereo" },
        { "the menu music left out",
          [](std::vector<SZipEntry>& e) {
              e.erase(std::remove_if(e.begin(), e.end(), [](const SZipEntry& x) { return x.m_Name == "Music/Theme.ogg"; }),
                      e.end());
          },
          "the music Music/Theme.ogg is missing" },
        { "a game event left silent",
          [](std::vector<SZipEntry>& e) {
              // "!None" is the placeholder, an item that exists. Loading accepts it, and it is up
              // to the check to see that the event plays nothing.
              ReplaceText(Find(e, "Resources/Brinewick Rules.Object.txt"), "Game Over=Effects/Level Failed", "Game Over=!None");
          },
          "\"Brinewick Rules\" names no cue for \"Game Over\"" },
        { "an escalation of one step",
          [](std::vector<SZipEntry>& e) {
              // Builds the lines for the steps 2 to 8 as one block, which must stand in the rules
              // in just this order to be found. Step 1 stays.
              std::string rest;
              for (int i = 2; i <= 8; ++i)
                  rest += "\t\tProgress=Effects/Progress " + std::to_string(i) + "\r\n";
              ReplaceText(Find(e, "Resources/Brinewick Rules.Object.txt"), rest, "");
              // The count has to agree with the single line that is left, so that the list is well
              // formed and its length is the only fault.
              ReplaceText(Find(e, "Resources/Brinewick Rules.Object.txt"), "Item Count=8", "Item Count=1");
          },
          "a \"Progress List\" of 1 cues" },
        { "an extra life for no points",
          [](std::vector<SZipEntry>& e) {
              ReplaceText(Find(e, "Resources/Brinewick Rules.Object.txt"), "Points Need To Earn Extra Life=50000",
                          "Points Need To Earn Extra Life=0");
          },
          "\"Points Need To Earn Extra Life\" of 0" },
        { "the end-of-level HUD place left out",
          [](std::vector<SZipEntry>& e) {
              e.erase(std::remove_if(e.begin(), e.end(), [](const SZipEntry& x) {
                          return x.m_Name.find("Special End Of Level Position") != std::string::npos; }), e.end());
          },
          "\"Special End Of Level Position\" of the list \"HUD Positions\" is missing" },
        { "a board whose top-left cell lost its spawn point",
          [](std::vector<SZipEntry>& e) {
              // The change leaves nothing to drop tiles into the top-left cell. The next row but
              // one makes the same change and looks for its other effect.
              ReplaceText(Find(e, "Resources/Board Layouts/Standard 01.BoardLayout.txt"), "Is Spawn Point=1", "Is Spawn Point=0");
          },
          "\"Board Layouts/Standard 01\": the cell (0, 0) cannot be filled" },
        { "a board edited after it was marked completed",
          [](std::vector<SZipEntry>& e) {
              // The checksum in the layout was taken with the spawn point in place, so any later
              // change to a cell makes it differ from the one computed anew.
              ReplaceText(Find(e, "Resources/Board Layouts/Standard 01.BoardLayout.txt"), "Is Spawn Point=1", "Is Spawn Point=0");
          },
          "Standard 01\": \"Has Been Completed With CRC\" is not the layout's checksum" },
        { "the template of new level sets shipped as completed",
          [](std::vector<SZipEntry>& e) {
              // The template is the board that must not carry a checksum; see the last parameter
              // of CheckBoardLayout. A value other than 0 marks it as completed.
              ReplaceText(Find(e, "Resources/Board Layouts/Template.BoardLayout.txt"), "Has Been Completed With CRC=0",
                          "Has Been Completed With CRC=3832420510");
          },
          "\"Board Layouts/Template\": ships as completed" },
        { "a board with too little time for its boxes",
          [](std::vector<SZipEntry>& e) {
              // The property is in minutes, so 2 gives 120 s. The board has 7 x 7 = 49 cells to
              // break, and 49 x 2.5 s is 122.5 s, just over. Exactly 2 minutes still satisfies the
              // separate rule of the next row.
              ReplaceText(Find(e, "Resources/Board Layouts/Standard 01.BoardLayout.txt"), "Time to play=5", "Time to play=2");
          },
          "Standard 01\": 120 s for 49 box breaks, under 2.5 s a break" },
        { "a board of under 2 minutes",
          [](std::vector<SZipEntry>& e) {
              // 1.5 minutes are 90 s. This also breaks the rule of 2.5 s a break, but the row asks
              // for the message about the minimum.
              ReplaceText(Find(e, "Resources/Board Layouts/Standard 01.BoardLayout.txt"), "Time to play=5", "Time to play=1.5");
          },
          "Standard 01\": \"Time to play\" is under 2 minutes" },
        { "a triple lock",
          [](std::vector<SZipEntry>& e) {
              // The board is level 30, where locks are allowed, so the number of locks is what is
              // wrong and not their presence.
              ReplaceText(Find(e, "Resources/Board Layouts/Standard 30.BoardLayout.txt"), "Locked=2", "Locked=3");
          },
          "has \"Locked\" 3; 0 to 2 are allowed" },
        { "a cell shipped holding a tile",
          [](std::vector<SZipEntry>& e) {
              // The first cell of the file gets a real tile kind, one that the data holds, so the
              // name resolves and the board loads.
              ReplaceText(Find(e, "Resources/Board Layouts/Standard 02.BoardLayout.txt"), "TileStyle=!None",
                          "TileStyle=Tiles/T1 Coral Starfish");
          },
          "Standard 02\": the cell (0, 0) holds a tile" },
        { "a cell left out of the start fill",
          [](std::vector<SZipEntry>& e) {
              ReplaceText(Find(e, "Resources/Board Layouts/Standard 02.BoardLayout.txt"), "Is PreFilled=1", "Is PreFilled=0");
          },
          "Standard 02\": the cell (0, 0) is not \"Is PreFilled\"" },
        { "scenery on a playable cell",
          [](std::vector<SZipEntry>& e) {
              ReplaceText(Find(e, "Resources/Board Layouts/Standard 02.BoardLayout.txt"), "Background Art=!None",
                          "Background Art=Board/Edge 01");
          },
          "Standard 02\": the cell (0, 0) is playable and has \"Background Art\"" },
        { "a rim that does not fit its neighbours",
          [](std::vector<SZipEntry>& e) {
              // The other rim exists too. The check works out from the neighbours which rim
              // belongs in the cell and reports both names.
              ReplaceText(Find(e, "Resources/Board Layouts/Standard 12.BoardLayout.txt"), "Background Art=Board/Edge 13",
                          "Background Art=Board/Edge 16");
          },
          "shows \"Board/Edge 16\", not the rim \"Edge 13\" of its neighbours" },
        { "a board reaching under the HUD",
          [](std::vector<SZipEntry>& e) {
              // 13 columns in place of 7, while the number of rows stays within the limit.
              ReplaceText(Find(e, "Resources/Board Layouts/Standard 01.BoardLayout.txt"), "Size=7,7", "Size=13,7");
          },
          "Standard 01\": 13 x 7 cells" },
        { "a lock before level 10",
          [](std::vector<SZipEntry>& e) {
              // The number in the name of the board is its level, counted from 1, so this lock
              // comes five levels too early.
              ReplaceText(Find(e, "Resources/Board Layouts/Standard 05.BoardLayout.txt"), "Locked=0", "Locked=1");
          },
          "level 5 of \"Standard\": locks come in at level 10" },
        { "the standard set one board short",
          [](std::vector<SZipEntry>& e) {
              // The last board leaves the list and the count goes down with it. The set then reads
              // correctly and is merely one short.
              ReplaceText(Find(e, "Resources/Board Sets/Standard.QZT"), "\t\tBoard=Board Layouts/Standard 60\r\n", "");
              ReplaceText(Find(e, "Resources/Board Sets/Standard.QZT"), "Item Count=60", "Item Count=59");
          },
          "the level set \"Standard\" has 59 boards, not 60" },
        { "the standard set locked behind another",
          [](std::vector<SZipEntry>& e) {
              // The line end is part of the searched text, so it matches only where nothing
              // follows the equals sign.
              ReplaceText(Find(e, "Resources/Board Sets/Standard.QZT"), "Set Required To Unlock=\r\n",
                          "Set Required To Unlock=Board Sets/Deep Water\r\n");
          },
          "a new player could not play at once" },
        { "the user-made set shipped as plain text without its boards",
          [](std::vector<SZipEntry>& e) {
              // This row and the next make the same change. The set can still be read as plain
              // text, which is how the check comes to count its boards; here the count is looked
              // for.
              const std::string text = "CBoardSetUserMade\r\n{\r\n\tDisplay Name=Deep Water\r\n}\r\n";
              Find(e, "Resources/Board Sets/Deep Water.QZT")->m_Data.assign(text.begin(), text.end());
          },
          "\"Deep Water\" has 0 boards, not 20" },
        { "the user-made set not a compressed block",
          [](std::vector<SZipEntry>& e) {
              // Here the form of the file is looked for: the user-made set has to ship as a
              // compressed block.
              const std::string text = "CBoardSetUserMade\r\n{\r\n\tDisplay Name=Deep Water\r\n}\r\n";
              Find(e, "Resources/Board Sets/Deep Water.QZT")->m_Data.assign(text.begin(), text.end());
          },
          "Resources/Board Sets/Deep Water.QZT is not a compressed block" },
        { "an opaque completed-box colour",
          [](std::vector<SZipEntry>& e) {
              // The fourth number is the alpha. 120 lets the scene show through and 255 hides it.
              ReplaceText(Find(e, "Resources/HUD Options.Object.txt"), "Completed Box Background Color=12,44,60,120",
                          "Completed Box Background Color=12,44,60,255");
          },
          "\"Completed Box Background Color\" is not translucent" },
        { "a net that recharges in no time (a division by zero)",
          [](std::vector<SZipEntry>& e) {
              // "Minumum" is how the property is spelt in the data. The searched text has to keep
              // that spelling.
              ReplaceText(Find(e, "Resources/HUD Options.Object.txt"), "Minumum Seconds For Net To Recharge=2",
                          "Minumum Seconds For Net To Recharge=0");
          },
          "a time the HUD divides by is not above 0" },
        { "an escalation scale that never hides",
          [](std::vector<SZipEntry>& e) {
              ReplaceText(Find(e, "Resources/HUD Options.Object.txt"), "Progress Frame Retract Amount=60",
                          "Progress Frame Retract Amount=0");
          },
          "the \"Progress Scale\" shows at escalation 0" },
        { "the net cursor left out",
          [](std::vector<SZipEntry>& e) {
              ReplaceText(Find(e, "Resources/HUD Options.Object.txt"), "Clear Cursor=HUD/Net Cursor", "Clear Cursor=!None");
          },
          "\"HUD Options\" names no picture for \"Clear Cursor\"" },
        { "an overlay that does not show the lives",
          [](std::vector<SZipEntry>& e) {
              // "%d[Lives]" is the place where the overlay puts the number. The new text still
              // reads "Lives" but shows no count.
              ReplaceText(Find(e, "Resources/HUD Overlay.FOO"), "Text String=Lives %d[Lives]", "Text String=Lives");
          },
          "the \"Frame Overlay\" set does not write %d[Lives]" },
        { "the score written over the scene instead of the HUD panel",
          [](std::vector<SZipEntry>& e) {
              // Moves the text from the lower right of the screen to its upper left, away from the
              // panel it should stand on.
              ReplaceText(Find(e, "Resources/HUD Overlay.FOO"), "Text Bounds Left=658,454", "Text Bounds Left=8,74");
          },
          "the HUD overlay text \"%d[Score]\" does not stand on the panel at \"Bottom Right\"" },
        { "the end-of-level HUD place off the screen",
          [](std::vector<SZipEntry>& e) {
              // 700 across and 500 down still lies on the 800 x 600 screen. It is the HUD drawn
              // from that place that runs over the edge.
              ReplaceText(Find(e, "Resources/HUD Positions/Special End Of Level Position.HudPosition.txt"), "Position=650,140",
                          "Position=700,500");
          },
          "the HUD at \"HUD Positions/Special End Of Level Position\" leaves the 800 x 600 screen" },
        { "the end-of-level HUD over the statistics",
          [](std::vector<SZipEntry>& e) {
              // Only 50 to the left of the shipped place, so the HUD stays on the screen and
              // covers a statistics panel instead.
              ReplaceText(Find(e, "Resources/HUD Positions/Special End Of Level Position.HudPosition.txt"), "Position=650,140",
                          "Position=600,140");
          },
          "the HUD at \"Special End Of Level Position\" covers a panel of \"End Of Level Stats Part 2a\"" },
        { "the untested-level notice left out",
          [](std::vector<SZipEntry>& e) {
              e.erase(std::remove_if(e.begin(), e.end(), [](const SZipEntry& x) { return x.m_Name == "Resources/Untested Level.FOO"; }),
                      e.end());
          },
          "\"Untested Level\" of the list \"Frame Overlay Options\" is missing" },
        { "the HUD's tuning left out",
          [](std::vector<SZipEntry>& e) {
              e.erase(std::remove_if(e.begin(), e.end(), [](const SZipEntry& x) { return x.m_Name == "Resources/HUD Options.Object.txt"; }),
                      e.end());
          },
          "\"HUD Options\" of the list \"General Objects\" is missing" },
        { "a loading screen striped under the loading bar",
          [](std::vector<SZipEntry>& e) {
              // An 800 x 600 picture of black and white rows, in the writer's own run-length form.
              std::vector<uint8_t>& b = Find(e, "Resources/Loading Screen.TGA")->m_Data;
              // Starts the file over with an empty header. b is a reference, so the entry of the
              // archive is rewritten directly.
              b.assign(18, 0);
              b[2] = 10;
              // 800 is 0x0320 and 600 is 0x0258, stored with the low byte first as 0x20, 0x03,
              // 0x58, 0x02.
              b[12] = uint8_t(800 & 0xFF), b[13] = uint8_t(800 >> 8), b[14] = uint8_t(600 & 0xFF), b[15] = uint8_t(600 >> 8);
              b[16] = 32;
              std::vector<uint8_t> row(800 * 4), coded(800 * 8);
              // Odd rows are white and even rows black, the strongest contrast possible from one
              // row to the next.
              for (int y = 599; y >= 0; --y) {
                  std::fill(row.begin(), row.end(), uint8_t(y % 2 ? 255 : 0));
                  // The fill has set the alpha along with the colours. It goes back to 255 here,
                  // or the black rows would be fully transparent.
                  for (size_t x = 3; x < row.size(); x += 4)
                      row[x] = 255;
                  const uint32_t count = EncodeTGARow(row.data(), 800, 4, coded.data());
                  b.insert(b.end(), coded.begin(), coded.begin() + count);
              }
          },
          "the \"Loading Screen\" picture is not calm under the loading bar" },
        { "a board effect naming an animation the data lacks",
          [](std::vector<SZipEntry>& e) {
              // The property name is spelt this way in the data. Only its value is damaged, by one
              // missing letter.
              ReplaceText(Find(e, "Resources/Board Effects.Object.txt"), "Gem Matched Sequecne=Effects/Gem Matched",
                          "Gem Matched Sequecne=Effects/Gem Matchd");
          },
          // A name its list lacks stops the engine with its data message, which the check reports.
          "\"Effects/Gem Matchd\" which should be in the \"Sequences\" list" },
        { "a particle generator the board effects name left out",
          [](std::vector<SZipEntry>& e) {
              e.erase(std::remove_if(e.begin(), e.end(), [](const SZipEntry& x) {
                          return x.m_Name == "Resources/Particle Generators/Box Splinters.PGen.txt"; }), e.end());
          },
          "\"Particle Generators/Box Splinters\" which should be in the \"Particle Generators\" list" },
        { "a match without an animation",
          [](std::vector<SZipEntry>& e) {
              // No name at all, unlike the misspelt one two rows above. The engine does not stop
              // here, so the expected text is the check's own.
              ReplaceText(Find(e, "Resources/Board Effects.Object.txt"), "Gem Matched Sequecne=Effects/Gem Matched",
                          "Gem Matched Sequecne=");
          },
          "\"Board Effects\": \"Gem Matched Sequecne\" names no animation" },
        { "a broken crate without particles",
          [](std::vector<SZipEntry>& e) {
              ReplaceText(Find(e, "Resources/Board Effects.Object.txt"), "Box Destroyed Particles=Particle Generators/Box Splinters",
                          "Box Destroyed Particles=");
          },
          "\"Box Destroyed Particles\" names no particle generator" },
        { "a particle naming an animation the data lacks",
          [](std::vector<SZipEntry>& e) {
              // The generator itself is found. The fault lies one step further on, in the
              // animation that its particles use.
              ReplaceText(Find(e, "Resources/Particle Generators/Match Bubbles.PGen.txt"), "Particle Type=Particles/Glint",
                          "Particle Type=Particles/Glimt");
          },
          "\"Particles/Glimt\" which should be in the \"Sequences\" list" },
        { "a particle generator that throws nothing",
          [](std::vector<SZipEntry>& e) {
              ReplaceText(Find(e, "Resources/Particle Generators/Lock Glints.PGen.txt"), "Particles=6", "Particles=0");
          },
          "\"Particle Generators/Lock Glints\" makes no particles" },
        { "an effect that does not fade out",
          [](std::vector<SZipEntry>& e) {
              // The last frame gets the picture of the third, which is still well visible, so the
              // effect would vanish at a stroke.
              Find(e, "Resources/Effects/-Gem Matched/0012.TGA")->m_Data = Find(e, "Resources/Effects/-Gem Matched/0003.TGA")->m_Data;
          },
          "(\"Effects/Gem Matched\") does not fade out by its last frame" },
        { "an effect with a frame missing",
          [](std::vector<SZipEntry>& e) {
              // A frame from the middle, so the numbering of the sequence has a gap and not just
              // an earlier end.
              e.erase(std::remove_if(e.begin(), e.end(), [](const SZipEntry& x) {
                          return x.m_Name == "Resources/Effects/-Lock Removed/0005.TGA"; }), e.end());
          },
          "(\"Effects/Lock Removed\") has no picture Resources/Effects/-Lock Removed/0005.TGA" },
        { "the editor's rims starting one late",
          [](std::vector<SZipEntry>& e) {
              // The editor takes the rims as a run from the first one named. Starting at "Edge
              // 02", sixteen pictures would reach past "Edge 16".
              ReplaceText(Find(e, "Resources/Board Effects.Object.txt"), "First Box Edge=Board/Edge 01", "First Box Edge=Board/Edge 02");
          },
          "are not \"Edge 01\" to \"Edge 16\"" },
        { "no picture on the selected cell",
          [](std::vector<SZipEntry>& e) {
              ReplaceText(Find(e, "Resources/Board Effects.Object.txt"), "Tile Selected=Board/Tile Selected", "Tile Selected=");
          },
          "\"Board Effects\": \"Tile Selected\" names no picture" },
        { "the particle generators' placeholder left out",
          [](std::vector<SZipEntry>& e) {
              // The leading "!" sorts the placeholder to the front. Without it some real generator
              // becomes item 0.
              e.erase(std::remove_if(e.begin(), e.end(), [](const SZipEntry& x) { return x.m_Name == "Resources/!None.PGen.txt"; }),
                      e.end());
          },
          "item 0 of the list \"Particle Generators\" is not \"!None\"" },
        { "a scene dealing the undo tile",
          [](std::vector<SZipEntry>& e) {
              ReplaceText(Find(e, "Resources/Undersea/BG2 Kelp Forest.Background.txt"), "Tile Style=Tiles/T6 Reed Seahorse",
                          "Tile Style=Tiles/Undo");
          },
          "\"Undersea/BG2 Kelp Forest\" deals the placeholder or the undo tile" },
        { "a seventh scene, which breaks the cycle of six",
          [](std::vector<SZipEntry>& e) {
              // The copy has another name, so it adds a definition and replaces none: six become
              // seven.
              SZipEntry copy = *Find(e, "Resources/Undersea/BG1 Sunlit Shallows.Background.txt");
              copy.m_Name = "Resources/Undersea/BG0 Extra.Background.txt";
              e.push_back(copy);
          },
          "there are 7 background definitions, not 6" },
        { "a front layer over the board",
          [](std::vector<SZipEntry>& e) {
              // A back picture fills the screen, so used in front it lies over the board as well.
              Find(e, "Resources/Scenery/Coral Garden Front.TGA")->m_Data = Find(e, "Resources/Scenery/Coral Garden Back.TGA")->m_Data;
          },
          "\"Undersea/BG3 Coral Garden\": its front picture covers" },
        { "a bright, busy back picture behind the board",
          [](std::vector<SZipEntry>& e) {
              Find(e, "Resources/Scenery/Twilight Reef Back.TGA")->m_Data = Find(e, "Resources/Loading Screen.TGA")->m_Data;
          },
          "\"Undersea/BG5 Twilight Reef\": its back picture is too busy or too bright behind the board" },
        { "a scene back picture of the wrong size",
          [](std::vector<SZipEntry>& e) {
              // A box is the size of one board cell, far from the 800 x 600 that the check asks
              // for.
              Find(e, "Resources/Scenery/Deep Trench Back.TGA")->m_Data = Find(e, "Resources/Board/Box01.TGA")->m_Data;
          },
          "\"Undersea/BG6 Deep Trench\": its back picture is not 800 x 600" },
        { "a scene the colour of the crates",
          [](std::vector<SZipEntry>& e) {
              // An even 800 x 600 picture of the crate's mean colour, in the writer's own form.
              const SZipEntry* box = Find(e, "Resources/Board/Box01.TGA");
              CFrame crate;
              // The lambda returns nothing, so ASSERT is allowed here. It leaves the lambda only.
              ASSERT_TRUE(DecodeTGA(&crate, box->m_Data.data(), uint32_t(box->m_Data.size()), "Box01", nullptr, 32));
              // Adds up red, green and blue over all pixels of the crate. Dividing by the number
              // of pixels gives the mean colour, and the alpha plays no part.
              double sum[3] = { 0.0, 0.0, 0.0 };
              const uint8_t* p = crate.GetPixels();
              for (int k = 0; k < crate.GetWidth() * crate.GetHeight(); ++k, p += 4)
                  for (int c = 0; c < 3; ++c)
                      sum[c] += p[c];
              const double count = double(crate.GetWidth() * crate.GetHeight());
              std::vector<uint8_t>& b = Find(e, "Resources/Scenery/Deep Trench Back.TGA")->m_Data;
              b.assign(18, 0);
              b[2] = 10;
              b[12] = uint8_t(800 & 0xFF), b[13] = uint8_t(800 >> 8), b[14] = uint8_t(600 & 0xFF), b[15] = uint8_t(600 >> 8);
              b[16] = 32;
              std::vector<uint8_t> row(800 * 4), coded(800 * 8);
              // The offset 2 - c turns red, green, blue into the blue, green, red of the file: c =
              // 0 goes to byte 2, c = 1 to byte 1 and c = 2 to byte 0.
              for (size_t x = 0; x < 800; ++x)
                  for (int c = 0; c < 3; ++c)
                      row[x * 4 + size_t(2 - c)] = uint8_t(sum[c] / count);
              for (size_t x = 0; x < 800; ++x)
                  row[x * 4 + 3] = 255;
              // All rows are equal, so it does not matter here that the file runs from the bottom
              // up.
              for (int y = 0; y < 600; ++y) {
                  const uint32_t length = EncodeTGARow(row.data(), 800, 4, coded.data());
                  b.insert(b.end(), coded.begin(), coded.begin() + length);
              }
          },
          "\"Undersea/BG6 Deep Trench\": its back picture has about the colour of the crate \"Board/Box01\"" },
        { "a tile kind painted in another kind's colour",
          [](std::vector<SZipEntry>& e) {
              // About the mean colour of the starfish, on the jellyfish's own silhouette.
              RepaintPicture(Find(e, "Resources/Tiles/T4 Drifting Jelly.TGA"), Flat(214, 84, 92));
          },
          "the tile \"Tiles/T1 Coral Starfish\" and the tile \"Tiles/T4 Drifting Jelly\" are only" },
        { "a tile kind as dark as the crates it stands on",
          [](std::vector<SZipEntry>& e) { RepaintPicture(Find(e, "Resources/Tiles/T2 Gilded Scallop.TGA"), Flat(112, 74, 30)); },
          "the tile \"Tiles/T2 Gilded Scallop\" is only" },
        { "the undo tile as dark as a scene behind the board",
          [](std::vector<SZipEntry>& e) { RepaintPicture(Find(e, "Resources/Tiles/Undo.TGA"), Flat(30, 70, 60)); },
          "the tile \"Tiles/Undo\" is only" },
        { "opened crates as light as the tiles",
          [](std::vector<SZipEntry>& e) {
              // All five pictures are painted alike. The digit goes straight behind a "0", so this
              // way of building the name works up to 9.
              for (int k = 1; k <= 5; ++k)
                  RepaintPicture(Find(e, "Resources/Board/Broken Box 0" + std::to_string(k) + ".TGA"), Flat(214, 192, 146));
          },
          "lighter or darker than \"Board/Broken Box 01\"" },
        { "a lock in the colour of a tile kind",
          [](std::vector<SZipEntry>& e) { RepaintPicture(Find(e, "Resources/Board/lockedOverlay.TGA"), Flat(230, 214, 228)); },
          "\"Board/lockedOverlay\" and the tile \"Tiles/T3 Moon Pearl\" are only" },
        { "the power-up's cursor as light as the crates",
          [](std::vector<SZipEntry>& e) { RepaintPicture(Find(e, "Resources/HUD/-Net Cursor/0001.TGA"), Flat(90, 66, 40)); },
          "the power-up's cursor is only" },
        { "the loading animation placed over the word \"Loading\"",
          [](std::vector<SZipEntry>& e) {
              // 40 higher on the screen, which brings the animation up to the word it should stay
              // clear of.
              ReplaceText(Find(e, "Resources/Loading Feedback Display Options.Object.txt"), "Y Positon=570", "Y Positon=530");
          },
          "the loading animation clears" },
        { "a loading animation of plain squares",
          [](std::vector<SZipEntry>& e) { RepaintPicture(Find(e, "Resources/-Loading Bubbles/0003.TGA"), [](uint8_t* p) { p[3] = 255; }); },
          "frame 3 of the loading animation is a filled block" },
        { "the maker's mark on a square of black",
          [](std::vector<SZipEntry>& e) { RepaintPicture(Find(e, "Resources/CompanyLogo.TGA"), [](uint8_t* p) { p[3] = 255; }); },
          "the picture \"CompanyLogo\" is not clear in its corners" },
        { "the credits showing a picture whose hot spot is its centre",
          [](std::vector<SZipEntry>& e) { ReplaceText(Find(e, "Credits.txt"), "FRAME:Company Mark", "FRAME:CompanyLogo"); },
          "\"Credits.txt\" shows the picture \"CompanyLogo\", whose hot spot lies inside it" },
        { "the placeholder cue a plain sound, which takes a channel",
          [](std::vector<SZipEntry>& e) {
              // A cue of the class that plays one sound. What the check wants for the placeholder
              // is an empty set to choose from, which plays nothing.
              const std::string text = "CAudioSound\r\n{\r\n\tSound=!None.wav\r\n}\r\n";
              Find(e, "Resources/!None.Audio.txt")->m_Data.assign(text.begin(), text.end());
          },
          "the cue \"!None\" is not an empty CAudioRandomFromSet" },
        { "matches with one sound",
          [](std::vector<SZipEntry>& e) {
              // The tab in front ties the text to the start of the property name, so a longer name
              // that ends in "Matched" is not hit.
              ReplaceText(Find(e, "Resources/Brinewick Rules.Object.txt"), "\tMatched=Cues/Matches", "\tMatched=Effects/Match 3");
          },
          "\"Matched\" is not a shuffled set of several cues" },
        { "crates breaking at one pitch",
          [](std::vector<SZipEntry>& e) {
              // With its lower limit at 1 the range no longer reaches below 1, so it does not lie
              // around 1 any more.
              ReplaceText(Find(e, "Resources/Cues/Box Break.Audio.txt"), "Lower Pitch Ratio Limit=0.88", "Lower Pitch Ratio Limit=1");
          },
          "\"Box Destroyed\" does not play a cue at a random pitch around 1" },
        { "no effect throwing sand",
          [](std::vector<SZipEntry>& e) {
              // The new generator exists as well, so nothing fails to load. What is lost is the
              // one effect that used the sand.
              ReplaceText(Find(e, "Resources/Board Effects.Object.txt"), "Box Restored Particles=Particle Generators/Sand Puff",
                          "Box Restored Particles=Particle Generators/Restore Glints");
          },
          "no board effect throws \"Particles/Sand\"" },
        { "the credits left out of the archive",
          [](std::vector<SZipEntry>& e) {
              e.erase(std::remove_if(e.begin(), e.end(), [](const SZipEntry& x) { return x.m_Name == "Credits.txt"; }), e.end());
          },
          "\"Credits.txt\" is not in the archive" },
        { "credits showing a picture the data lacks",
          [](std::vector<SZipEntry>& e) { ReplaceText(Find(e, "Credits.txt"), "FRAME:Tiles/T6 Reed Seahorse", "FRAME:Tiles/T6 Reed Seahorsf"); },
          "\"Credits.txt\" shows the picture \"Tiles/T6 Reed Seahorsf\"" },
        { "a palette cache copy that differs",
          [](std::vector<SZipEntry>& e) { Find(e, "Cache/Palettes/GamePalette.pal")->m_Data[300] ^= 0xFF; },
          "its cache copy differs" },
        { "a palette without the tiles' colours",
          [](std::vector<SZipEntry>& e) {
              // Both copies get the same change. If they differed, the check of the cache copy,
              // which the row above tests, would have something to report too.
              for (const char* name : { "Palettes/GamePalette.pal", "Cache/Palettes/GamePalette.pal" }) {
                  std::vector<uint8_t>& bytes = Find(e, name)->m_Data;
                  // 256 colours of 3 bytes make 768. The loop covers the bytes 3 to 764, the
                  // colours 1 to 254, and leaves the first and the last as they are. i / 3 gives
                  // the three bytes of a colour the same value, so the bytes 3, 4 and 5 all become
                  // 1.
                  for (size_t i = 3; i < 765; ++i)
                      bytes[i] = uint8_t(i / 3);      // greys only
              }
          },
          "away from the colours of the tile" },
        { "the bonus written as a plain number argument",
          [](std::vector<SZipEntry>& e) {
              ReplaceText(Find(e, "Resources/End Of Level Stats Part 2b.FOO"), "%[BonusPoints]", "%d[BonusPoints]");
          },
          "End Of Level Stats Part 2b.FOO writes \"%d[BonusPoints]\"" },
        { "a school drawn from the placeholder sequence, which draws debug lines",
          [](std::vector<SZipEntry>& e) {
              // The placeholder is item 0 of its list. The name resolves, so the check has to
              // reject it by its position.
              ReplaceText(Find(e, "Resources/Fish/F04 Silver Sardines.FishStyleSheet.txt"),
                          "Sequence=Fish/F04 Silver Sardines", "Sequence=!None");
          },
          "Fish Style Sheets/Fish/F04 Silver Sardines: the school's \"Sequence\" is item 0" },
        { "a theme naming a texture that is not there",
          [](std::vector<SZipEntry>& e) {
              ReplaceText(Find(e, "Resources/Brinewick.JWindowSkin"), "=Brinewick/Well", "=Brinewick/Nowhere");
          },
          "Brinewick/Nowhere" },
        { "a card that the player's own action closes given a continue button",
          [](std::vector<SZipEntry>& e) {
              ReplaceText(Find(e, "Resources/Swap to Match 3.Tutorial.txt"), "Has Ok Button=0", "Has Ok Button=1");
          },
          "Tutorial/Swap to Match 3: \"Has Ok Button\" is 1, not 0" },
        { "a card without its picture",
          [](std::vector<SZipEntry>& e) {
              ReplaceText(Find(e, "Resources/Locked Tile.Tutorial.txt"), "Art=Tutorials/Locked Tile", "Art=!None");
          },
          "Tutorial/Locked Tile: no picture" },
        { "the card window without the arrow below it",
          [](std::vector<SZipEntry>& e) {
              ReplaceText(Find(e, "Resources/Tutorial Display Options.Object.txt"), "Bottom Arrow=Tutorials/Card Arrow Down",
                          "Bottom Arrow=!None");
          },
          "Tutorial Display Options: no \"Bottom Arrow\"" },
        { "an arrow that points back at the card",
          [](std::vector<SZipEntry>& e) {
              // The picture of the bottom arrow is used at the top. It is a valid arrow, but it
              // widens where it should narrow.
              ReplaceText(Find(e, "Resources/Tutorial Display Options.Object.txt"), "Top Arrow=Tutorials/Card Arrow Up",
                          "Top Arrow=Tutorials/Card Arrow Down");
          },
          "the \"Top Arrow\" does not narrow away from the card" },
    };
    // Each check loads the whole archive in a child of its own; several run side by side, each
    // damaged copy removed as soon as its check is done.
    const std::vector<SZipEntry> shipped = ShippedEntries();
    // ShippedEntries reports a failed read but still returns, so the test stops here before every
    // row fails for the same reason.
    ASSERT_FALSE(shipped.empty());
    struct SRunning
    {
        // Points into kDamages, which outlives the queue.
        const SDamage*                  m_Damage;
        // Holds the folder with the damaged archive. It has to stay until the child has finished
        // reading it, so it travels in the queue with the child.
        std::unique_ptr<CScratch>       m_Scratch;
        CDataCheckChild                 m_Child;
    };
    // hardware_concurrency may answer 0 when the number is not known, so at least two checks run
    // side by side.
    const size_t parallel = std::max(2u, std::thread::hardware_concurrency());
    std::deque<SRunning> running;
    // Waits for the check that was started first, even if a later one is done already. The results
    // therefore come in the order of the table.
    auto finishOldest = [&running] {
        SRunning& oldest = running.front();
        // The loop below has its own trace open, which names the damage being prepared. This one
        // names the damage whose result is judged.
        SCOPED_TRACE(oldest.m_Damage->m_What);
        const std::vector<std::string> problems = FinishDataCheckInChild(oldest.m_Child);
        EXPECT_TRUE(AnyProblemMentions(problems, oldest.m_Damage->m_Named)) << JoinProblems(problems);
        // Destroys the CScratch and with it the damaged copy. It must come after
        // FinishDataCheckInChild, and the reference oldest is not valid afterwards.
        running.pop_front();
    };
    for (const SDamage& damage : kDamages) {
        SCOPED_TRACE(damage.m_What);
        // A fresh copy for each row, so no damage is carried into the next.
        std::vector<SZipEntry> entries = shipped;
        damage.m_Damage(entries);
        std::string error;
        // Added and renamed entries go to their proper places here. Otherwise the archive would be
        // reported as not sorted, which is the subject of UnsortedEntriesAreRefused.
        ASSERT_TRUE(SortZipEntries(entries, error)) << error;
        std::unique_ptr<CScratch> scratch(new CScratch);
        const std::string archive = scratch->m_Path + "/Data.ZIP";
        ASSERT_TRUE(WriteStoredZip(entries, archive, error)) << error;
        // Makes room before the next child starts, so no more than this number run at once.
        if (running.size() >= parallel)
            finishOldest();
        // The path in archive was built before the folder is moved into the queue. The move hands
        // over ownership and leaves the folder itself where it is.
        running.push_back(SRunning{ &damage, std::move(scratch), StartDataCheckInChild(archive) });
    }
    // The loop above leaves the last checks running. Their results count too, so the queue is
    // emptied here.
    while (!running.empty())
        finishOldest();
}

TEST(DataArchiveTest, UnsortedEntriesAreRefused)
{
    std::vector<SZipEntry> entries = ShippedEntries();
    ASSERT_GT(entries.size(), 2u);
    // Two neighbours change places, which is enough to break the order. WriteStoredZip writes the
    // entries as given, so the fault reaches the archive.
    std::swap(entries[0], entries[1]);
    CScratch scratch;
    std::string error;
    ASSERT_TRUE(WriteStoredZip(entries, scratch.m_Path + "/Data.ZIP", error)) << error;
    EXPECT_TRUE(AnyProblemMentions(RunDataCheckInChild(scratch.m_Path + "/Data.ZIP"), "not sorted"));
}

TEST(DataToolTest, TwoBuildsWriteTheShippedBytes)
{
    CScratch scratch;
    std::string output;
    // Each run has its own staging folder, log and archive, so the second cannot pick up anything
    // from the first. The different names also show that the path of the folder does not get into
    // the bytes.
    for (const char* run : { "/one", "/two" })
        ASSERT_EQ(0, RunTool(kSources, scratch.m_Path + run, scratch.m_Path + run + ".ZIP", &output)) << output;
    const std::vector<uint8_t> one = ReadBytes(scratch.m_Path + "/one.ZIP"), two = ReadBytes(scratch.m_Path + "/two.ZIP");
    // ReadBytes gives an empty result for a missing file, and two of those would compare equal.
    ASSERT_FALSE(one.empty());
    EXPECT_TRUE(one == two);
    // The two builds agree with each other at this point. A difference here means that the shipped
    // archive is out of step with the sources.
    EXPECT_TRUE(one == ReadBytes(kArchive)) << "the shipped archive was built from other sources";
}

TEST(DataToolTest, ASourceThatOthersNameCannotBeLeftOut)
{
    CScratch scratch;
    const std::string copy = scratch.m_Path + "/Data";
    // The single quotes keep paths with spaces in one piece for the shell. The sources are copied
    // because the test removes a file from them.
    const std::string command = "cp -r '" + kSources + "' '" + copy + "'";
    ASSERT_EQ(0, system(command.c_str()));
    // Takes away the object text of the texture, while the sources that name the texture stay.
    ASSERT_EQ(0, remove((copy + "/Pictures/Textures/Window Texture.txt").c_str()));
    std::string output;
    EXPECT_NE(0, RunTool(copy, scratch.m_Path + "/staging", scratch.m_Path + "/Data.ZIP", &output));
    // A status other than 0 could also come from a tool that did not start. The name in the output
    // shows that it refused for the right reason.
    EXPECT_NE(std::string::npos, output.find("\"Window Texture\"")) << output;
    struct stat info;
    EXPECT_NE(0, stat((scratch.m_Path + "/Data.ZIP").c_str(), &info)) << "no archive from a failed build";
}

// A tutorial card's picture paints the game's own pictures from their recipes: without the
// stuck-tile mark the "Stuck Section" card cannot be painted, and the tool says which recipe it
// lacks.
TEST(DataToolTest, ACardPictureNamesTheRecipeItLacks)
{
    CScratch scratch;
    const std::string copy = scratch.m_Path + "/Data";
    const std::string command = "cp -r '" + kSources + "' '" + copy + "'";
    ASSERT_EQ(0, system(command.c_str()));
    // The recipe of the mark is removed and the recipe of the card that paints it is kept, so the
    // fault shows while the card is painted.
    ASSERT_EQ(0, remove((copy + "/Pictures/Board/NoMove.txt").c_str()));
    std::string output;
    EXPECT_NE(0, RunTool(copy, scratch.m_Path + "/staging", scratch.m_Path + "/Data.ZIP", &output));
    EXPECT_NE(std::string::npos, output.find("\"Board/NoMove\", which is not a picture recipe")) << output;
}

// The object reader skips a line whose name it does not know without a word; the data tool
// compares each source with the text the engine writes back and names the first line lost.
TEST(DataToolTest, SourceLinesTheReaderDoesNotPlaceAreFound)
{
    // A source, the text the engine would write back for it, and the names from the source that
    // FindUnreadLines should report. No engine runs here; both texts are written by hand.
    struct SCase
    {
        const char* m_Source;
        const char* m_Written;
        // Names as they stand in the source, groups included. Lines that only the written text
        // has, such as "Color=0" in the third case, are not reported.
        std::vector<std::string> m_Unread;
    };
    const SCase kCases[] = {
        // The editor's group is not part of the name.
        { "CSequence\r\n{\r\n\tImage/Center Hot Spot=1\r\n\tFrames Per Second=24\r\n}\r\n",
          "CSequence\r\n{\r\n\tFrames Per Second=24\r\n\tCenter Hot Spot=0\r\n}\r\n", { "Image/Center Hot Spot" } },
        // Names match ignoring case and the white space around them; nested lines count too.
        { "CThing\n{\n\tpainter = CPlain\n\t{\n\t\tCOLOR=1,2,3\n\t}\n}\n",
          "CThing\r\n{\r\n\tPainter=CPlain\r\n\t{\r\n\t\tColor=1,2,3\r\n\t}\r\n}\r\n", {} },
        // A misspelt name, a separator line and lines without "=".
        { "CThing\n{\n----------=x\n\tColour=1\n\tSize=2\n}\n", "CThing\n{\n\tSize=2\n\tColor=0\n}\n", { "Colour" } },
        { "", "CThing\n{\n}\n", {} },
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.m_Source);
        EXPECT_EQ(c.m_Unread, FindUnreadLines(c.m_Source, c.m_Written));
    }
}

TEST(DataToolTest, ASequenceLineWithTheEditorsGroupIsRefused)
{
    CScratch scratch;
    const std::string copy = scratch.m_Path + "/Data";
    const std::string command = "cp -r '" + kSources + "' '" + copy + "'";
    ASSERT_EQ(0, system(command.c_str()));
    // Opening with "wb" empties the copied file and writes the "\r\n" line ends as given.
    FILE* file = fopen((copy + "/Resources/-Mouse Cursor/Properties.txt").c_str(), "wb");
    ASSERT_NE(nullptr, file);
    // The first line has the editor's group in its name and the second does not, so only the first
    // should be named by the tool.
    fputs("CSequence\r\n{\r\n\tImage/Center Hot Spot=0\r\n\tBlended With Black=0\r\n}\r\n", file);
    fclose(file);
    std::string output;
    EXPECT_NE(0, RunTool(copy, scratch.m_Path + "/staging", scratch.m_Path + "/Data.ZIP", &output));
    EXPECT_NE(std::string::npos, output.find("-Mouse Cursor/Properties.txt: the engine does not read the line \"Image/Center Hot Spot=...\""))
        << output;
    struct stat info;
    EXPECT_NE(0, stat((scratch.m_Path + "/Data.ZIP").c_str(), &info)) << "no archive from a failed build";
}

// Small boards, each with one fault, through the rules every shipped board keeps; the engine's
// lists (the HUD positions a board names) come from the shipped archive, in a child process.
TEST(BoardRulesTest, EachFaultOfASmallBoardIsNamed)
{
    // A board drawn as text, with the problem that CheckBoardLayout should find in it.
    struct SFixture
    {
        const char* m_What;
        int         m_Columns, m_Rows;
        // The rows are joined into one string, which must hold m_Columns x m_Rows characters:
        // "SSS.." "ooo.S" "ooooo" has 5 x 3 = 15. A small "l" is a locked cell that is not a spawn
        // point.
        const char* m_Cells;        // row by row: "." outside, "o" playable, "S" spawn point, "L" locked spawn
        const char* m_Named;        // empty: no problem at all
    };
    // In the second board the cell (4, 1) has a gap to its left and above it, and one cell below.
    // Its longest line is 2, so no match of 3 can pass through it. In the fourth, the only way
    // down to (1, 2) leads through the locked cell (1, 1).
    const SFixture kFixtures[] = {
        { "an open board", 7, 7, "SSSSSSS" "ooooooo" "ooooooo" "ooooooo" "ooooooo" "ooooooo" "ooooooo", "" },
        { "a cell off every line of three", 5, 3, "SSS.." "ooo.S" "ooooo", "the cell (4, 1) lies on no line of 3" },
        { "a top cell without a spawn point", 5, 5, "SSoSS" "ooooo" "ooooo" "ooooo" "ooooo", "the cell (2, 0) cannot be filled" },
        { "a cell under a lock with no way round it", 3, 4, "SSS" ".l." "ooo" "ooo", "the cell (1, 2) cannot be filled" },
        { "a board without a free tile to swap", 3, 3, "LLL" "lll" "lll", "allows no matching swap" },
    };
    const std::string archive = kArchive;
    for (const SFixture& fixture : kFixtures) {
        SCOPED_TRACE(fixture.m_What);
        CScratch scratch;
        // The child has its own memory, so its findings come back through this file. The path is
        // absolute and holds even if the child changes its working folder.
        const std::string report = scratch.m_Path + "/problems.txt";
        const pid_t child = fork();
        if (child == 0) {
            std::string error;
            // Status 3 tells the parent that the engine did not start. No report exists then, and
            // the parent stops at the status.
            if (!StartOverArchive(archive, scratch.m_Path, error))
                _exit(3);
            CBoardLayout board;
            // Sets the size through the property, as text in the form "7,7". It comes first,
            // because the loop below addresses the cells of that size.
            board.GetClassInfo()->FindProperty("Size")->ReadText(&board, CJString((std::to_string(fixture.m_Columns) + "," +
                                                                                    std::to_string(fixture.m_Rows)).c_str()), nullptr);
            // 30 minutes are 1800 s, enough for 720 breaks at 2.5 s each. The time rules stay
            // quiet on boards this small.
            board.GetClassInfo()->FindProperty("Time to play")->ReadText(&board, CJString("30"), nullptr);
            for (int r = 0; r < fixture.m_Rows; ++r)
                for (int c = 0; c < fixture.m_Columns; ++c) {
                    // Row by row: the cell (4, 1) of a board 5 wide is character 1 x 5 + 4 = 9.
                    const char cell = fixture.m_Cells[r * fixture.m_Columns + c];
                    CTile* tile = board.GetTile(c, r);
                    tile->SetPlayable(cell != '.');
                    // A playable cell also has to be part of the start fill, or the board would
                    // break that rule as well.
                    tile->SetPreFilled(cell != '.');
                    tile->SetSpawnPoint(cell == 'S' || cell == 'L');
                    tile->SetLocked(cell == 'L' || cell == 'l' ? 1u : 0u);
                }
            // Comes after all cells are set, because the checksum covers them. Without it the open
            // board, which should have no problems, would be reported for a wrong checksum.
            board.GetClassInfo()->FindProperty("Has Been Completed With CRC")
                ->ReadText(&board, CJString(std::to_string(board.ComputeCRC()).c_str()), nullptr);
            std::vector<std::string> problems;
            // Level index 0 gives 0 mod 6 = 0, which is below 3, so the start fill uses 6 tile
            // kinds.
            CheckBoardLayout(board, 0, "the fixture", problems);
            FILE* file = fopen(report.c_str(), "wb");
            for (const std::string& problem : problems)
                fprintf(file, "%s\n", problem.c_str());
            // _exit does not flush open files, so the report has to be closed before it.
            fclose(file);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // A child that stopped early must not pass for one that found no problems.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        std::vector<std::string> problems;
        char line[1024];
        FILE* file = fopen(report.c_str(), "rb");
        ASSERT_NE(nullptr, file);
        while (fgets(line, sizeof(line), file)) {
            // fgets keeps the line end, which is cut off here. strcspn gives the length of the
            // text when there is none, so a last line without one is left whole.
            line[strcspn(line, "\n")] = '\0';
            problems.push_back(line);
        }
        fclose(file);
        // An empty text needs its own branch: AnyProblemMentions would find it in any problem at
        // all, where this board must have none.
        if (*fixture.m_Named == '\0')
            EXPECT_TRUE(problems.empty()) << JoinProblems(problems);
        else
            EXPECT_TRUE(AnyProblemMentions(problems, fixture.m_Named)) << JoinProblems(problems);
    }
}
