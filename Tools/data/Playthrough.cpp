// The game as a player meets it, on a real X display and in real time (make screenshots runs it
// under Xvfb with an 800 x 600 screen):
//
//   marlowind_playthrough <Data.ZIP> <output folder> <recording.wav>
//
// It starts the game over the archive, rests on the main menu, opens the Zu Zode screen ("Zu
// Zode.png"), goes back to the menu, starts a game as a new player and plays the first level with
// the scripted player, taking "Board Mid Cascade.png" once tiles fall after a match, until the
// end-of-level statistics have come up ("End Of Level Statistics.png", once the level bonus is
// added), and goes on until at least a minute has passed.
// Everything the game plays meanwhile is recorded through OpenAL Soft's "wave" driver into the
// recording, which is then checked: a WAV file of at least 55 seconds whose sound is not silence,
// neither over the main menu nor while the level is played. Status 1, with the reason, otherwise.
#include "ScriptedSession.h"

#include "BoardLayout.h"
#include "Brinewick.h"
#include "GameBase.h"
#include "JButton.h"
#include "JWindow.h"
#include "MainMenu.h"
#include "MyFishWindow.h"
#include "Playfield.h"
#include "Tile.h"

#include <SDL.h>
#include <ftw.h>
#include <limits.h>
#include <math.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

extern char** environ;

namespace {

char g_WorkFolder[] = "/tmp/marlowind-playthrough-XXXXXX";

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

[[noreturn]] void Fail(const std::string& message)
{
    fprintf(stderr, "marlowind_playthrough: %s\n", message.c_str());
    nftw(g_WorkFolder, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    _exit(1);
}

double Seconds()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The game's passes for that long, in real time.
void PassFor(CScriptedSession& session, double seconds)
{
    const double end = Seconds() + seconds;
    while (Seconds() < end)
        session.Pass();
}

// The whole display into a picture file, through ImageMagick's "import", started without a shell.
void TakeShot(const std::string& path)
{
    const char* argv[] = { "import", "-window", "root", path.c_str(), nullptr };
    pid_t child;
    if (posix_spawnp(&child, "import", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        Fail("ImageMagick's import cannot be started");
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail("import could not read the display into " + path);
}

// Below this RMS (about -60 dB of full scale) a stretch of the recording counts as silence.
constexpr double kSilentRms = 0.001;

// A part of the run, in seconds from the start of the recording.
struct SStretch
{
    std::string m_Name;
    double      m_From, m_To;
};

uint32_t ReadLE(const std::vector<uint8_t>& bytes, size_t at, int size)
{
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes[at + size_t(i)];
    return value;
}

void WriteLE32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// Checks the recording: 16-bit PCM, at least the length, and louder than silence. The writer
// fills in its size fields when the device closes; a program that ends without closing it
// leaves them short, so they are set from the file's length first.
std::string CheckRecording(const std::string& path, double minimumSeconds, const std::vector<SStretch>& stretches)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return "no recording at " + path;
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    size_t count;
    while ((count = fread(block, 1, sizeof(block), file)) > 0)
        bytes.insert(bytes.end(), block, block + count);
    fclose(file);
    if (bytes.size() < 44 || memcmp(bytes.data(), "RIFF", 4) != 0 || memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return path + " is not a WAV file";
    size_t at = 12, data = 0;
    uint32_t channels = 0, rate = 0, bits = 0;
    while (at + 8 <= bytes.size()) {
        const uint32_t size = ReadLE(bytes, at + 4, 4);
        if (memcmp(bytes.data() + at, "fmt ", 4) == 0 && at + 24 <= bytes.size()) {
            channels = ReadLE(bytes, at + 10, 2);
            rate = ReadLE(bytes, at + 12, 4);
            bits = ReadLE(bytes, at + 22, 2);
        } else if (memcmp(bytes.data() + at, "data", 4) == 0) {
            data = at + 8;
            break;
        }
        at += 8 + size + (size & 1);
    }
    if (!data || channels == 0 || rate == 0 || bits != 16)
        return path + " holds no 16-bit PCM data";
    WriteLE32(bytes, 4, uint32_t(bytes.size() - 8));
    WriteLE32(bytes, data - 4, uint32_t(bytes.size() - data));
    if (FILE* out = fopen(path.c_str(), "wb")) {
        fwrite(bytes.data(), 1, bytes.size(), out);
        fclose(out);
    }
    const size_t samples = (bytes.size() - data) / 2;
    const double seconds = double(samples) / double(channels) / double(rate);
    double sum = 0.0;
    int32_t peak = 0;
    size_t clipped = 0;
    // The loudness of every whole second, and of the stretches the game spent in each part.
    const size_t perSecond = size_t(channels) * rate;
    std::vector<double> secondRms;
    double secondSum = 0.0;
    for (size_t i = 0; i < samples; ++i) {
        const int16_t value = int16_t(ReadLE(bytes, data + i * 2, 2));
        const double square = double(value) * double(value);
        sum += square;
        secondSum += square;
        peak = std::max(peak, int32_t(abs(int32_t(value))));
        clipped += value == 32767 || value == -32768;
        if ((i + 1) % perSecond == 0) {
            secondRms.push_back(sqrt(secondSum / double(perSecond)) / 32768.0);
            secondSum = 0.0;
        }
    }
    const double rms = samples ? sqrt(sum / double(samples)) / 32768.0 : 0.0;
    printf("%s: %.1f s, %u channels at %u Hz, peak %.3f (%zu samples at full scale), RMS %.4f\n", path.c_str(), seconds,
           channels, rate, double(peak) / 32768.0, clipped, rms);
    if (seconds < minimumSeconds)
        return path + " holds only " + std::to_string(seconds) + " s";
    if (peak < 328 || rms < kSilentRms)
        return path + " is silent";
    size_t silent = 0;
    for (double value : secondRms)
        silent += value < kSilentRms;
    std::vector<double> sorted = secondRms;
    std::sort(sorted.begin(), sorted.end());
    printf("  per second: lowest RMS %.4f, median %.4f, highest %.4f; %zu of %zu seconds below %.3f\n", sorted.front(),
           sorted[sorted.size() / 2], sorted.back(), silent, sorted.size(), kSilentRms);
    for (const SStretch& stretch : stretches) {
        const size_t first = size_t(std::max(0.0, stretch.m_From)), last = std::min(secondRms.size(), size_t(stretch.m_To));
        double stretchSum = 0.0, lowest = 1.0;
        for (size_t second = first; second < last; ++second) {
            stretchSum += secondRms[second] * secondRms[second];
            lowest = std::min(lowest, secondRms[second]);
        }
        if (last <= first)
            return "the recording does not reach " + stretch.m_Name;
        const double stretchRms = sqrt(stretchSum / double(last - first));
        printf("  %s (%.0f-%.0f s): RMS %.4f, quietest second %.4f\n", stretch.m_Name.c_str(), stretch.m_From, stretch.m_To,
               stretchRms, lowest);
        if (stretchRms < kSilentRms)
            return stretch.m_Name + " is silent in the recording";
    }
    return std::string();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: marlowind_playthrough <Data.ZIP> <output folder> <recording.wav>\n");
        return 2;
    }
    char archive[PATH_MAX], output[PATH_MAX];
    if (!realpath(argv[1], archive) || !realpath(argv[2], output))
        Fail(std::string("no archive ") + argv[1] + " or no output folder " + argv[2]);
    const std::string recording = argv[3][0] == '/' ? argv[3] : std::string(getcwd(nullptr, 0)) + "/" + argv[3];
    if (!mkdtemp(g_WorkFolder))
        Fail("no temporary folder");
    remove(recording.c_str());
    // Everything the game plays goes into the recording, at the mixer's own rate.
    const std::string conf = std::string(g_WorkFolder) + "/alsoft.conf";
    if (FILE* file = fopen(conf.c_str(), "wb")) {
        fprintf(file, "channels = stereo\nsample-type = int16\nfrequency = 44100\n[wave]\nfile = %s\n", recording.c_str());
        fclose(file);
    } else {
        Fail("cannot write " + conf);
    }
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", conf.c_str(), 1);

    const double start = Seconds();
    CScriptedSession session(false);
    std::string error;
    if (!session.Start(archive, g_WorkFolder, error))
        Fail(error);
    const double menuOpen = Seconds() - start;
    PassFor(session, 12.0);

    if (!session.OpenZuZode(error))
        Fail(error);
    PassFor(session, 4.0);
    TakeShot(std::string(output) + "/Zu Zode.png");
    CMyFishWindow* fish = GetOpenMyFishWindow();
    CJWindow* back = fish ? fish->FindChildByText("Main Menu") : nullptr;
    if (!back)
        Fail("the Zu Zode screen has no \"Main Menu\" button");
    session.Click(back);
    if (!session.PassUntil([] { return GetOpenMyFishWindow() == nullptr && g_MainMenu != nullptr; }, 600))
        Fail("\"Main Menu\" did not lead back to the main menu");
    PassFor(session, 2.0);

    const double menuEnd = Seconds() - start;
    if (!session.StartFirstLevel("Ann", error))
        Fail(error);
    const double playStart = Seconds() - start;
    // A board mid-cascade: after a few moves, once a match is clearing and tiles fall into its
    // place, several of them on their way down.
    bool cascadeShot = false;
    session.SetPassObserver([&] {
        CBrinewickPlayfield* field = g_Game->GetPlayfield();
        CBoardLayout* board = field ? field->GetBoard() : nullptr;
        if (cascadeShot || session.GetMovesMade() < 4 || !board || field->GetState() != kPlayfieldPlay || field->IsSwapping(0))
            return;
        int falling = 0, clearing = 0;
        for (int32_t row = 0; row < board->GetRows(); ++row)
            for (int32_t column = 0; column < board->GetColumns(); ++column) {
                const CTile* tile = board->GetTile(column, row);
                falling += tile->IsPlayable() && tile->m_DrawOffsetY < -8.0f ? 1 : 0;
                clearing += tile->IsPlayable() && tile->m_ClearProgress > 0.2f ? 1 : 0;
            }
        if (falling >= 3 && clearing + falling >= 6) {
            cascadeShot = true;
            TakeShot(std::string(output) + "/Board Mid Cascade.png");
        }
    });
    if (!session.PlayUntilLevelEnds(60 * 60 * 10, error))
        Fail(error);
    session.SetPassObserver(std::function<void()>());
    if (!cascadeShot)
        Fail("no cascade of three falling tiles came up in the level");
    const double playEnd = Seconds() - start;
    // The statistics fade in and count the bonus; the shot shows them once the bonus is added.
    CBrinewickPlayfield* playfield = g_Game->GetPlayfield();
    if (!session.PassUntil([playfield] { return playfield->m_StatsPhase >= 3; }, 60 * 30))
        Fail("the statistics never added the level bonus");
    PassFor(session, 0.5);
    if (playfield->GetState() != kPlayfieldLevelStats || playfield->m_StatsPhase != 3)
        Fail("the statistics were gone before the shot");
    TakeShot(std::string(output) + "/End Of Level Statistics.png");
    PassFor(session, std::max(1.0, 62.0 - (Seconds() - start)));
    printf("played %d moves, continued %d cards, used %d power-ups; main menu from %.1f s, menus until %.1f s, level "
           "%.1f-%.1f s, %.1f s in all\n", session.GetMovesMade(), session.GetCardsContinued(), session.GetPowerUpsUsed(),
           menuOpen, menuEnd, playStart, playEnd, Seconds() - start);

    if (GetGameSoundHooks().m_CloseDevice)
        GetGameSoundHooks().m_CloseDevice();
    // The device opens as the game starts: the recording's clock is the run's, give or take the
    // start-up. The first seconds of each part are left out, where the sound changes over.
    const std::vector<SStretch> stretches = { { "the main menu", menuOpen + 1.0, menuOpen + 12.0 }, { "the level in play", playStart + 2.0, playEnd } };
    const std::string problem = CheckRecording(recording, 55.0, stretches);
    if (!problem.empty())
        Fail(problem);
    nftw(g_WorkFolder, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    // The game's own exit path would save the throw-away player's settings; nothing is left to keep.
    fflush(stdout);
    _exit(0);
}
