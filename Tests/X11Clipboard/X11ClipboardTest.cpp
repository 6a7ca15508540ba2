// The clipboard as the X display's CLIPBOARD selection, between this process and other X
// clients: xclip (another program), the clipboard peer (a second process of ours) and silent or
// hostile owners made here. Runs under a private X server.
#include "ClipboardSample.h"

#include "Clipboard.h"
#include "Debug.h"
#include "JString.h"
#include "MainLoop.h"
#include "ObjectClipboard.h"
#include "SystemClipboard.h"
#include "X11Clipboard.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

// A child program with pipes to its standard input and output.
struct SChild
{
    pid_t   m_Pid = -1;
    int     m_Input = -1;       // the child's standard input; -1 once closed
    int     m_Output = -1;      // the child's standard output; -1 when it goes to /dev/null
};

const char* PeerPath()
{
    return MARLOWIND_CLIPBOARD_PEER;
}

std::string Utf16Text(const CJString& text)
{
    std::string out;
    for (unsigned int i = 0; i < text.GetLength(); ++i) {
        char unit[8];
        snprintf(unit, sizeof unit, "%04x ", unsigned(text.GetAt(i)));
        out += unit;
    }
    return out;
}

std::string Units(std::initializer_list<uint16_t> units)
{
    std::string out;
    for (uint16_t u : units) {
        char unit[8];
        snprintf(unit, sizeof unit, "%04x ", unsigned(u));
        out += unit;
    }
    return out;
}

class X11ClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, getenv("DISPLAY")) << "runs under Tools/with-xvfb.sh";
        ASSERT_TRUE(InstallX11ClipboardOnDisplay(nullptr));
        m_pProbe = XOpenDisplay(nullptr);
        ASSERT_NE(nullptr, m_pProbe);
        m_Clipboard = XInternAtom(m_pProbe, "CLIPBOARD", False);
    }

    void TearDown() override
    {
        for (SChild& child : m_Children) {
            if (child.m_Input >= 0)
                close(child.m_Input);
            if (child.m_Output >= 0)
                close(child.m_Output);
            kill(child.m_Pid, SIGTERM);
            waitpid(child.m_Pid, nullptr, 0);
        }
        RemoveX11Clipboard(false);
        if (m_pProbe)
            XCloseDisplay(m_pProbe);
    }

    Window Owner()
    {
        return XGetSelectionOwner(m_pProbe, m_Clipboard);
    }

    SChild& Spawn(const std::vector<std::string>& arguments, bool readOutput)
    {
        int input[2], output[2] = {-1, -1};
        EXPECT_EQ(0, pipe2(input, O_CLOEXEC));
        if (readOutput) {
            EXPECT_EQ(0, pipe2(output, O_CLOEXEC));
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        if (readOutput)
            posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        else
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // xclip tells every request it serves on its error output.
        if (arguments[0] == "xclip")
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv;
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        SChild child;
        EXPECT_EQ(0, posix_spawnp(&child.m_Pid, argv[0], &actions, nullptr, argv.data(), environ)) << arguments[0];
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        child.m_Input = input[1];
        if (readOutput) {
            close(output[1]);
            child.m_Output = output[0];
        }
        m_Children.push_back(child);
        return m_Children.back();
    }

    // Reads the child's output up to a line end (or to its end when whole), answering our
    // clipboard's requests meanwhile: the child may be asking us.
    std::string Read(SChild& child, bool whole)
    {
        std::string out;
        for (;;) {
            ServiceX11Clipboard();
            struct pollfd watch[2] = {{child.m_Output, POLLIN, 0}, {GetX11ClipboardDescriptor(), POLLIN, 0}};
            poll(watch, 2, 100);
            if (!watch[0].revents)
                continue;
            char block[65536];
            const ssize_t count = read(child.m_Output, block, sizeof block);
            if (count <= 0)
                return out;
            out.append(block, size_t(count));
            if (!whole && out.find('\n') != std::string::npos)
                return out.substr(0, out.find('\n'));
        }
    }

    // Runs a program to its end with the given input, serving our clipboard; its output.
    std::string Run(const std::vector<std::string>& arguments, const std::string& input = "")
    {
        SChild& child = Spawn(arguments, true);
        WriteAll(child.m_Input, input);
        close(child.m_Input);
        child.m_Input = -1;
        const std::string out = Read(child, true);
        int status = 0;
        waitpid(child.m_Pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << arguments[0] << " " << status;
        close(child.m_Output);
        m_Children.pop_back();
        return out;
    }

    std::string XclipOut(const char* target)
    {
        return Run({"xclip", "-selection", "clipboard", "-o", "-target", target});
    }

    // xclip takes the clipboard with the bytes under the target (UTF8_STRING by default) and
    // serves them until it loses it.
    void XclipIn(const std::string& bytes, const char* target = nullptr)
    {
        const Window before = Owner();
        std::vector<std::string> arguments = {"xclip", "-selection", "clipboard", "-quiet", "-i"};
        if (target)
            arguments.insert(arguments.end(), {"-target", target});
        SChild& child = Spawn(arguments, false);
        WriteAll(child.m_Input, bytes);
        close(child.m_Input);
        child.m_Input = -1;
        WaitForOwnerOtherThan(before);
    }

    // A second process of ours puts the file's bytes under the flavour and serves them.
    void PeerPut(const char* flavour, const std::string& bytes)
    {
        const std::string path = std::string(getenv("HOME")) + "/peer-data";
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, file);
        ASSERT_EQ(bytes.size(), fwrite(bytes.data(), 1, bytes.size(), file));
        fclose(file);
        SChild& child = Spawn({PeerPath(), "put", flavour, path}, true);
        ASSERT_EQ("ready", Read(child, false));
    }

    void WaitForOwnerOtherThan(Window before)
    {
        // The owner changes once the other program has read its input; no fixed sleep.
        for (int i = 0; i < 1000; ++i) {
            const Window now = Owner();
            if (now != None && now != before)
                return;
            ServiceX11Clipboard();
            usleep(10000);
        }
        FAIL() << "the other program never took the clipboard";
    }

    static void WriteAll(int fd, const std::string& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
            if (count <= 0)
                return;
            done += size_t(count);
        }
    }

    Display*            m_pProbe = nullptr;     // a bystander's connection, to look at the owner
    Atom                m_Clipboard = None;
    std::vector<SChild> m_Children;
};

// Text put by another program, as UTF-8 (xclip's default), and how it arrives here: 8-bit when
// every character fits, 16-bit otherwise, without a byte-order mark, malformed bytes replaced.
TEST_F(X11ClipboardTest, TextFromAnotherProgramArrivesInTheRightWidth)
{
    const struct
    {
        const char* m_Name;
        std::string m_Utf8;
        bool        m_Wide;
        std::string m_Expected;     // 8-bit bytes, or 16-bit units as "%04x "
    } cases[] = {
        {"ASCII", "player one", false, "player one"},
        {"Latin-1", "Ren\xC3\xA9 \xC3\xB1", false, "Ren\xE9 \xF1"},
        {"above 255", "TM\xE2\x84\xA2 \xE2\x82\xAC", true, Units({'T', 'M', 0x2122, ' ', 0x20AC})},
        {"above U+FFFF", "f\xF0\x9F\x90\x9F", true, Units({'f', 0xD83D, 0xDC1F})},
        {"byte-order mark", "\xEF\xBB\xBF" "bom", false, "bom"},
        {"malformed", "a\xFF" "b\xC3(\xE2\x82", true, Units({'a', 0xFFFD, 'b', 0xFFFD, '(', 0xFFFD})},
        {"overlong and surrogate", "\xC0\xAF\xED\xA0\x80z", true, Units({0xFFFD, 0xFFFD, 0xFFFD, 'z'})},
    };
    for (const auto& c : cases) {
        XclipIn(c.m_Utf8);
        CJString text("unchanged");
        ASSERT_TRUE(GetClipboard().GetText(text)) << c.m_Name;
        EXPECT_EQ(c.m_Wide, text.IsWide()) << c.m_Name;
        EXPECT_EQ(c.m_Expected, c.m_Wide ? Utf16Text(text) : std::string(text.GetText())) << c.m_Name;
    }
}

TEST_F(X11ClipboardTest, LatinOneTextFromAnOwnerThatOffersOnlyString)
{
    XclipIn("caf\xE9", "STRING");
    CJString text;
    ASSERT_TRUE(GetClipboard().GetText(text));
    EXPECT_STREQ("caf\xE9", text.GetText());
    EXPECT_FALSE(text.IsWide());
}

// Text put here, as other programs read it in each target.
TEST_F(X11ClipboardTest, TextPutHereReachesAnotherProgramInEachTarget)
{
    const uint16_t wideUnits[] = {'T', 'M', 0x2122, ' ', 0xE9, 0xD83D, 0xDC1F, 0};
    const uint16_t markedUnits[] = {0xFEFF, 'o', 'k', 0};
    const struct
    {
        const char* m_Name;
        CJString    m_Text;
        const char* m_Target;
        std::string m_Expected;
    } cases[] = {
        {"ASCII", CJString("hello there"), "UTF8_STRING", "hello there"},
        {"Latin-1 as UTF-8", CJString("Ren\xE9"), "UTF8_STRING", "Ren\xC3\xA9"},
        {"Latin-1 as STRING", CJString("Ren\xE9"), "STRING", "Ren\xE9"},
        {"Latin-1 as text/plain", CJString("Ren\xE9"), "text/plain;charset=utf-8", "Ren\xC3\xA9"},
        {"Latin-1 as TEXT", CJString("Ren\xE9"), "TEXT", "Ren\xE9"},
        {"wide as UTF-8", CJString(wideUnits), "UTF8_STRING", "TM\xE2\x84\xA2 \xC3\xA9\xF0\x9F\x90\x9F"},
        {"wide as STRING", CJString(wideUnits), "STRING", "TM? \xE9?"},
        {"wide as TEXT", CJString(wideUnits), "TEXT", "TM\xE2\x84\xA2 \xC3\xA9\xF0\x9F\x90\x9F"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(0, GetClipboard().PutText(c.m_Text)) << c.m_Name;
        EXPECT_EQ(c.m_Expected, XclipOut(c.m_Target)) << c.m_Name;
    }
    // 16-bit text put with a byte-order mark goes out without it.
    ASSERT_EQ(0, ClipboardPutData("UnicodeText", markedUnits, sizeof markedUnits));
    EXPECT_EQ("ok", XclipOut("UTF8_STRING"));
    const std::string targets = XclipOut("TARGETS");
    for (const char* target : {"TARGETS", "UTF8_STRING", "STRING", "TEXT", "text/plain;charset=utf-8"})
        EXPECT_NE(std::string::npos, targets.find(target)) << target << " in " << targets;
}

TEST_F(X11ClipboardTest, TextTravelsBetweenTwoProcessesOfOurs)
{
    const uint16_t units[] = {'a', 0x2122, 0};
    ASSERT_EQ(0, GetClipboard().PutText(CJString(units)));
    EXPECT_EQ("wide 61002221\n", Run({PeerPath(), "get-text"}));

    PeerPut("Text", std::string("na\xEFve\0", 6));
    CJString text;
    ASSERT_TRUE(GetClipboard().GetText(text));
    EXPECT_STREQ("na\xEFve", text.GetText());
}

// An object copied in one process is pasted in another; other programs read its object text.
TEST_F(X11ClipboardTest, AnObjectCopiedInOneProcessIsPastedInAnother)
{
    SChild& peer = Spawn({PeerPath(), "copy-object", "42", "two words"}, true);
    ASSERT_EQ("ready", Read(peer, false));
    EXPECT_TRUE(GetObjectClipboard().CanPaste(CClipboardSample::SGetClassInfo()));
    CObject* pasted = GetObjectClipboard().Paste();
    ASSERT_NE(nullptr, pasted);
    ASSERT_EQ(CClipboardSample::SGetClassInfo(), pasted->GetClassInfo());
    EXPECT_EQ(42, static_cast<CClipboardSample*>(pasted)->m_Number);
    EXPECT_STREQ("two words", static_cast<CClipboardSample*>(pasted)->m_Text.GetText());
    delete pasted;
    // Object text is no plain text here, as in the process that copied it.
    CJString text("kept");
    EXPECT_FALSE(GetClipboard().GetText(text));
    EXPECT_STREQ("kept", text.GetText());
    const std::string readable = XclipOut("UTF8_STRING");
    EXPECT_NE(std::string::npos, readable.find("CClipboardSample")) << readable;
    EXPECT_NE(std::string::npos, readable.find("two words")) << readable;

    // And back the other way.
    CClipboardSample sample;
    sample.m_Number = -7;
    sample.m_Text = "caf\xE9";
    GetObjectClipboard().Copy(&sample);
    EXPECT_EQ("-7 caf\xE9\n", Run({PeerPath(), "paste-object"}));
}

// Object text from elsewhere that does not read back is nothing to paste; the program goes on.
TEST_F(X11ClipboardTest, ObjectTextThatDoesNotReadIsNothingToPaste)
{
    for (const char* text : {"CNoSuchClass\r\n{\r\n}\r\n", "CClipboardSample\r\n{\r\n\tNumber = \r\n", "\xFF\xFE garbage"}) {
        XclipIn(text, "application/x-marlowind-object");
        EXPECT_EQ(nullptr, GetObjectClipboard().Paste()) << text;
        EXPECT_FALSE(GetObjectClipboard().CanPaste(nullptr)) << text;
    }
    // Plain text from another program is no object.
    XclipIn("CClipboardSample\r\n{\r\n}\r\n");
    EXPECT_FALSE(GetObjectClipboard().CanPaste(nullptr));
}

// Large texts go in parts (INCR) in both directions; an answer above the limit counts as none.
TEST_F(X11ClipboardTest, LargeTextsTravelInPartsAndOversizedOnesAreRefused)
{
    std::string large(3u << 20, 'x');
    for (size_t i = 0; i < large.size(); i += 61)
        large[i] = char('a' + i % 26);
    ASSERT_EQ(0, GetClipboard().PutText(CJString(large.c_str())));
    const std::string out = XclipOut("UTF8_STRING");
    EXPECT_EQ(large.size(), out.size());
    EXPECT_TRUE(out == large);

    large[12345] = 'Q';
    XclipIn(large + "\xC3\xA9");
    CJString text;
    ASSERT_TRUE(GetClipboard().GetText(text));
    ASSERT_EQ(large.size() + 1, text.GetLength());
    EXPECT_EQ(0, memcmp(large.data(), text.GetText(), large.size()));
    EXPECT_EQ(0xE9, uint8_t(text.GetText()[large.size()]));

    large[99] = 'Z';
    PeerPut("Text", large + '\0');
    ASSERT_TRUE(GetClipboard().GetText(text));
    EXPECT_EQ(large.size(), text.GetLength());
    EXPECT_TRUE(text.GetText() == large);

    XclipIn(std::string(kX11ClipboardMaxTransfer + 1, 'y'));
    text = "kept";
    EXPECT_FALSE(GetClipboard().GetText(text));
    EXPECT_STREQ("kept", text.GetText());
}

// An owner that takes the clipboard and never answers: the fetch gives up and finds nothing.
TEST_F(X11ClipboardTest, AnOwnerThatNeverAnswersGivesNothingToPaste)
{
    const Window silent = XCreateSimpleWindow(m_pProbe, DefaultRootWindow(m_pProbe), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(m_pProbe, m_Clipboard, silent, CurrentTime);
    ASSERT_EQ(silent, Owner());
    CJString text("kept");
    EXPECT_FALSE(GetClipboard().GetText(text));
    EXPECT_STREQ("kept", text.GetText());
    EXPECT_EQ(nullptr, GetObjectClipboard().Paste());
    // The clipboard still works once a program that answers takes it.
    XclipIn("after");
    ASSERT_TRUE(GetClipboard().GetText(text));
    EXPECT_STREQ("after", text.GetText());
}

// Owners that offer no text or answer wrongly: nothing to paste, and the clipboard goes on working.
TEST_F(X11ClipboardTest, WrongAnswersAreNoText)
{
    XclipIn("not text", "image/png");
    CJString text("kept");
    EXPECT_FALSE(GetClipboard().GetText(text));
    EXPECT_STREQ("kept", text.GetText());
    for (const char* mode : {"wrong-type", "wrong-format", "stalled-incr", "refuse"}) {
        SChild& rogue = Spawn({PeerPath(), "rogue", mode}, true);
        ASSERT_EQ("ready", Read(rogue, false)) << mode;
        EXPECT_FALSE(GetClipboard().GetText(text)) << mode;
        EXPECT_STREQ("kept", text.GetText()) << mode;
        EXPECT_EQ(nullptr, GetObjectClipboard().Paste()) << mode;
    }
    ASSERT_EQ(0, GetClipboard().PutText(CJString("still works")));
    EXPECT_EQ("still works", XclipOut("UTF8_STRING"));
}

TEST_F(X11ClipboardTest, TheClipboardLostToAnotherProgramNoLongerAnswersOurs)
{
    ASSERT_EQ(0, GetClipboard().PutText(CJString("ours")));
    XclipIn("theirs");
    CJString text;
    ASSERT_TRUE(GetClipboard().GetText(text));
    EXPECT_STREQ("theirs", text.GetText());
    EXPECT_EQ("theirs", XclipOut("UTF8_STRING"));
    // Taking it back works, and the other program lets go.
    ASSERT_EQ(0, GetClipboard().PutText(CJString("ours again")));
    EXPECT_EQ("ours again", XclipOut("UTF8_STRING"));
    ASSERT_TRUE(GetClipboard().GetText(text));
    EXPECT_STREQ("ours again", text.GetText());
}

TEST_F(X11ClipboardTest, EmptyingTheClipboardGivesItUp)
{
    ASSERT_EQ(0, GetClipboard().PutText(CJString("gone soon")));
    EXPECT_EQ(0, ClearSystemScrap());
    EXPECT_EQ(Window(None), Owner());
    CJString text("kept");
    EXPECT_FALSE(GetClipboard().GetText(text));
}

// A requestor that asks for several targets at once gets each it can have; a pair whose target
// we do not give has its property replaced by None. Asked from a bystander's connection while
// this process answers between its looks.
TEST_F(X11ClipboardTest, MultipleAnswersEachPairItCan)
{
    ASSERT_EQ(0, GetClipboard().PutText(CJString("caf\xE9")));
    const Window requestor = XCreateSimpleWindow(m_pProbe, DefaultRootWindow(m_pProbe), 0, 0, 1, 1, 0, 0, 0);
    const char* names[] = {"MULTIPLE", "ATOM_PAIR", "UTF8_STRING", "image/png", "P1", "P2", "P3", "P4", "PAIRS", "TIMESTAMP"};
    Atom atoms[10];
    ASSERT_NE(0, XInternAtoms(m_pProbe, const_cast<char**>(names), 10, False, atoms));
    long pairs[] = {long(atoms[2]), long(atoms[4]), long(XA_STRING), long(atoms[5]),
                    long(atoms[3]), long(atoms[6]), long(atoms[9]), long(atoms[7])};
    XChangeProperty(m_pProbe, requestor, atoms[8], atoms[1], 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(pairs), 8);
    XConvertSelection(m_pProbe, m_Clipboard, atoms[0], atoms[8], requestor, CurrentTime);
    XFlush(m_pProbe);
    XEvent notify;
    bool answered = false;
    for (int i = 0; i < 1000 && !answered; ++i) {
        ServiceX11Clipboard();
        answered = XCheckTypedWindowEvent(m_pProbe, requestor, SelectionNotify, &notify);
        if (!answered)
            usleep(10000);
    }
    ASSERT_TRUE(answered);
    EXPECT_EQ(atoms[8], notify.xselection.property);
    auto property = [&](Atom name, Atom* type) {
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(m_pProbe, requestor, name, 0, 1024, False, AnyPropertyType, type, &format, &count, &after, &data);
        std::string bytes;
        if (data && format == 8)
            bytes.assign(reinterpret_cast<char*>(data), count);
        else if (data && format == 32)
            for (unsigned long i = 0; i < count; ++i)
                bytes += std::to_string(reinterpret_cast<long*>(data)[i]) + " ";
        if (data)
            XFree(data);
        return bytes;
    };
    Atom type = None;
    EXPECT_EQ("caf\xC3\xA9", property(atoms[4], &type));
    EXPECT_EQ(atoms[2], type);
    EXPECT_EQ("caf\xE9", property(atoms[5], &type));
    EXPECT_EQ(Atom(XA_STRING), type);
    EXPECT_EQ("", property(atoms[6], &type));
    EXPECT_EQ(Atom(None), type);
    EXPECT_NE("", property(atoms[7], &type));           // the time we took the clipboard
    EXPECT_EQ(Atom(XA_INTEGER), type);
    const std::string expected = std::to_string(atoms[2]) + " " + std::to_string(atoms[4]) + " " +
                                 std::to_string(XA_STRING) + " " + std::to_string(atoms[5]) + " " +
                                 std::to_string(atoms[3]) + " 0 " + std::to_string(atoms[9]) + " " +
                                 std::to_string(atoms[7]) + " ";
    EXPECT_EQ(expected, property(atoms[8], &type));
}

// The main loop's wait for the next step ends when another program asks for the clipboard, as
// it does for input, so that the pump answers it at once and not at the next step.
TEST_F(X11ClipboardTest, ARequestWakesTheMainLoopsWait)
{
    ASSERT_EQ(0, GetClipboard().PutText(CJString("wake up")));
    SChild& child = Spawn({"xclip", "-selection", "clipboard", "-o"}, true);
    close(child.m_Input);
    child.m_Input = -1;
    const int64_t due = GetMicroseconds() + 30 * int64_t(1000000);
    WaitForNextStep(due);
    EXPECT_LT(GetMicroseconds(), due);
    EXPECT_EQ("wake up", Read(child, true));
}

// After a wait that saw nothing arrive, the pump does not read the connection (Xlib's flush
// reads too): a request that comes after that wait stays on the connection, the next wait wakes
// for it and it is answered.
TEST_F(X11ClipboardTest, ARequestAfterAQuietWaitWakesTheNextWaitAndIsAnswered)
{
    ASSERT_EQ(0, GetClipboard().PutText(CJString("after the quiet")));
    // Nothing asks: the wait runs to its time.
    const int64_t soon = GetMicroseconds() + 20000;
    WaitForNextStep(soon);
    EXPECT_GE(GetMicroseconds(), soon);
    SChild& child = Spawn({"xclip", "-selection", "clipboard", "-o"}, true);
    close(child.m_Input);
    child.m_Input = -1;
    // The request is on the connection before the pass's pump looks.
    struct pollfd watch = {GetX11ClipboardDescriptor(), POLLIN, 0};
    ASSERT_EQ(1, poll(&watch, 1, 30000));
    ServiceX11Clipboard();
    EXPECT_FALSE(HasX11ClipboardQueuedEvents());
    watch.revents = 0;
    EXPECT_EQ(1, poll(&watch, 1, 0)) << "the pump read the connection after a quiet wait";
    const int64_t due = GetMicroseconds() + 30 * int64_t(1000000);
    WaitForNextStep(due);
    EXPECT_LT(GetMicroseconds(), due);
    EXPECT_EQ("after the quiet", Read(child, true));
}

// At the end, a running clipboard manager takes the text, which then outlives our connection.
TEST_F(X11ClipboardTest, AClipboardManagerKeepsTheTextAfterTheEnd)
{
    SChild& manager = Spawn({PeerPath(), "manager"}, true);
    ASSERT_EQ("ready", Read(manager, false));
    const uint16_t units[] = {'k', 'e', 'p', 't', 0x2122, 0};
    ASSERT_EQ(0, GetClipboard().PutText(CJString(units)));
    RemoveX11Clipboard(true);
    EXPECT_EQ("saved", Read(manager, false));
    ASSERT_TRUE(InstallX11ClipboardOnDisplay(nullptr));
    CJString text;
    ASSERT_TRUE(GetClipboard().GetText(text));
    EXPECT_EQ(Units({'k', 'e', 'p', 't', 0x2122}), Utf16Text(text));
}

// Without a manager the end is quick and the copy ends with the program.
TEST_F(X11ClipboardTest, WithoutAManagerTheCopyEndsWithTheProgram)
{
    ASSERT_EQ(0, GetClipboard().PutText(CJString("short-lived")));
    RemoveX11Clipboard(true);
    EXPECT_EQ(Window(None), Owner());
    ASSERT_TRUE(InstallX11ClipboardOnDisplay(nullptr));
    CJString text("kept");
    EXPECT_FALSE(GetClipboard().GetText(text));
}

} // namespace
