#!/usr/bin/env python3
"""Whole-process measurements that no in-process benchmark can make, each beside its yardstick
in the same run, printed with its goal and met / missed:

  idle      marlowind's window under Xvfb, left alone as a player leaves it, against two SDL 1.2
            programs at 60 steps a second, all running at once: one that fills and shows the
            whole 800 x 600 picture every step, and one that wakes every step and shows nothing.
            Processor time of the whole process over the idle stretch, and marlowind's steps per
            second (from the programs' step logs, which leave the start-up out). Three scenes,
            reached with real keys and clicks (xdotool): a paused level without a sound device
            (goal: twice the program that shows nothing; two screenshots a second apart must be
            identical before the stretch and after it, and the picture the same at both ends, or
            the run fails); the first level's board in play, untouched, its scene animating
            (goal: the full-picture program, and twice Debian's gweled on its board, run beside
            it when installed; the run says when it is not and leaves that line out); the
            animated main menu with its music on the null sound driver (goal: the full-picture
            program);
  start-up  a program linked with the engine's layers up to the files, started and ended,
            against a plain C++ program;
  archive   that program reading every entry of a 50 MB stored archive against cat of it.

Start-up and archive runs alternate in pairs, the order swapped every pair, and the median of
the per-pair ratios is reported, so that a slow phase of a shared machine falls on both sides.

usage: whole_process.py <build folder>
  IDLE_SECONDS   length of the idle stretch (default 20; 5 makes a quick run)
  PAIRS          pairs of start-up and archive runs (default 40)
  DATA_ARCHIVE   the game's data archive, when the build folder makes none (the benchmark
                 build leaves the data out); the game then runs from a copy beside it
"""

import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile

PAUSED_GOAL = 2.0           # against the program that shows nothing
FULL_PICTURE_GOAL = 1.0     # the board in play and the main menu, against the full-picture program
GWELED_GOAL = 2.0
GWELED = "/usr/games/gweled"
STEP_RATE = 60.0
STEP_TOLERANCE = 1.0
START_GOAL = 1.5
ARCHIVE_GOAL = 1.5
WARM_UP_SECONDS = 3.0
# Room for four windows side by side in two rows, so that none covers another: the game, the two
# yardsticks and gweled.
SCREEN = (1664, 1300)
SLOTS = ((0, 0), (864, 0), (0, 660), (864, 660))

# Places in the game's 800 x 600 picture, where the user's eye would find them.
MENU_CAPTION = (320, 310)       # the main menu's panel caption
MENU_BEIGE = (213, 188, 137)
PLAY_GAME = (394, 340)          # the main menu's "Play Game"
BOARD_CELL = (270, 170)         # the first board's top-left cell, else the scene's blue
SCENE_BLUE = (16, 58, 96)
PAUSE_BODY = ((345, 300), (453, 300))   # the pause menu's pale body beside its buttons
TUTORIAL_CARDS = ("Flocktap", "Editor Intro", "Editor Help", "Zu Zode Continue", "Spawn Zu Zode", "Timer",
                  "Power-up Shortcut Tip", "Swap to Match 3", "Stuck Section", "Locked Tile", "Undo Discovered",
                  "Undo Avoided", "Wooden Boxes Are Special", "Boxes are broken", "Break This Box",
                  "Try to beak boxes", "Power-up Ready", "Power-up Selected", "Power-up Not Charged")


def verdict(met):
    return "met" if met else "missed"


def paired_ratio(ours, yardstick, pairs):
    """Median of per-pair wall-time ratios; each side is a list of arguments."""
    ratios, our_times, their_times = [], [], []
    for i in range(pairs):
        times = {}
        for side in ((0, 1) if i % 2 == 0 else (1, 0)):
            command = ours if side == 0 else yardstick
            start = time.perf_counter()
            result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            times[side] = time.perf_counter() - start
            if result.returncode != 0:
                sys.exit("%s failed (%d): %s" % (command[0], result.returncode,
                                                 result.stderr.decode(errors="replace")))
        our_times.append(times[0])
        their_times.append(times[1])
        ratios.append(times[0] / times[1])
    return statistics.median(ratios), statistics.median(our_times), statistics.median(their_times)


def make_archive(path):
    """200 stored entries of 256 KB: 50 MB of data."""
    entry = bytes((k * 31) & 0xFF for k in range(256 * 1024))
    with zipfile.ZipFile(path, "w", compression=zipfile.ZIP_STORED) as archive:
        for i in range(200):
            archive.writestr("E%05u.bin" % i, entry[i:] + entry[:i])


def measure_start_and_archive(build, pairs):
    reader = os.path.join(build, "Bench", "WholeProcess", "archive_read")
    plain = os.path.join(build, "Bench", "WholeProcess", "plain_start")
    ratio, ours, theirs = paired_ratio([reader, "--start-only"], [plain], pairs)
    print("Start-up, layers up to the files against a plain C++ program: %.2f ms / %.2f ms = %.2f "
          "(goal <= %.1f): %s" % (ours * 1e3, theirs * 1e3, ratio, START_GOAL, verdict(ratio <= START_GOAL)))
    with tempfile.TemporaryDirectory(prefix="marlowind-wholeprocess-") as folder:
        archive = os.path.join(folder, "Bench.zip")
        make_archive(archive)
        subprocess.run(["cat", archive], stdout=subprocess.DEVNULL, check=True)   # into the cache
        ratio, ours, theirs = paired_ratio([reader, archive], ["cat", archive], pairs)
    print("50 MB archive read as a whole process against cat: %.2f ms / %.2f ms = %.2f "
          "(goal <= %.1f): %s" % (ours * 1e3, theirs * 1e3, ratio, ARCHIVE_GOAL, verdict(ratio <= ARCHIVE_GOAL)))


def read_log(path, since):
    """The first line at or after the time (microseconds) and the last line of a step log."""
    lines = []
    try:
        with open(path) as log:
            for line in log:
                fields = line.split()
                if len(fields) == 3:
                    lines.append(tuple(int(f) for f in fields))
    except OSError:
        return None
    lines = [l for l in lines if l[0] >= since]
    if len(lines) < 2:
        return None
    return lines[0], lines[-1]


def start_xvfb():
    """Xvfb on a free display of its own choosing; answers the process and the display name.
    Without -noreset the server resets when its last client leaves, and SDL's probe of the
    display (open, close, open) can meet the reset and be refused. The screen is wide enough for
    the game's window and the yardstick's side by side, so that neither covers the other."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % SCREEN,
                               "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                break
            number += chunk
    if not number.strip():
        server.kill()
        server.wait()
        sys.exit("Xvfb did not start")
    return server, ":" + number.decode().strip()


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def game_with_data(build, folder):
    """The game program, beside its data archive: the build's own, else a copy of the program
    next to a copy of DATA_ARCHIVE (the program finds its data beside itself)."""
    game = os.path.join(build, "Source", "marlowind")
    if os.path.exists(os.path.join(build, "Source", "Data.ZIP")):
        return game
    archive = os.environ.get("DATA_ARCHIVE", "")
    if not os.path.isfile(archive):
        print("(no data archive: the game runs without its data)")
        return game
    program = os.path.join(folder, "program")
    os.makedirs(program, exist_ok=True)
    shutil.copy2(game, program)
    shutil.copy2(archive, os.path.join(program, "Data.ZIP"))
    return os.path.join(program, "marlowind")


def write_settings(folder):
    """A home of the run's own. A first start would take the whole screen; the window is what is
    measured."""
    for name in ("Marlowind.CFG", "MarlowindCD.INI"):
        options = os.path.join(folder, "data", "Marlowind", "INI", name, "Options")
        os.makedirs(options, exist_ok=True)
        with open(os.path.join(options, "Full Screen"), "w") as value:
            value.write("0")


def write_profile(folder):
    """"Stats.dat" with the one player "Ann", who has seen every tutorial card: a card with a
    continue button would take the keys that drive the game."""
    cards = "".join("Has Been Displayed=%s\r\n" % card for card in TUTORIAL_CARDS)
    history = ("Dynamic Properties=1\r\n{\r\nTutorial History=CTutorialHistory\r\n{\r\n"
               "Have Been Displayed=Array\r\n{\r\nItem Count=%d\r\n%s}\r\n}\r\n}\r\n" % (len(TUTORIAL_CARDS), cards))
    text = ("CStats\r\n{\r\nPlayers=Array\r\n{\r\nItem Count=1\r\nPlayer=CPlayerStats\r\n{\r\nName=Ann\r\n%s}\r\n}\r\n"
            "Current Player=0\r\n}\r\n" % history)
    with open(os.path.join(folder, "data", "Marlowind", "Stats.dat"), "w", newline="") as stats:
        stats.write(text)


class Screen:
    """The Xvfb screen as the user sees it: the game's window found, screenshots of its 800 x 600
    picture, keys and clicks typed on it (xdotool), as a user types them."""

    def __init__(self, display, game):
        self.environment = dict(os.environ, DISPLAY=display)
        self.game = game
        self.x = self.y = self.window = None

    def run(self, *command, timeout=20):
        return subprocess.run(command, env=self.environment, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              timeout=timeout)

    def find_window(self, seconds=40):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.game.poll() is not None:
                fail("marlowind ended before its window showed (status %d)" % self.game.returncode)
            tree = self.run("xwininfo", "-root", "-tree", timeout=5).stdout.decode(errors="replace")
            for line in tree.splitlines():
                found = re.search(r'"Marlowind".*800x600\+(\d+)\+(\d+)', line)
                if found:
                    self.window = line.split()[0]
                    self.x, self.y = int(found.group(1)), int(found.group(2))
                    return
            time.sleep(0.1)
        fail("no 800 x 600 window of marlowind within %d s" % seconds)

    def shot(self):
        """The game's picture: 800 x 600 RGB bytes (the top byte of each channel)."""
        data = self.run("import", "-window", "root", "-depth", "8", "ppm:-").stdout
        header = data.split(maxsplit=4)
        if len(header) != 5 or header[0] != b"P6":
            fail("import gave no screenshot")
        width, pixels = int(header[1]), header[4]
        rows = [pixels[((self.y + row) * width + self.x) * 3:((self.y + row) * width + self.x + 800) * 3]
                for row in range(600)]
        return b"".join(rows)

    def at(self, picture, px, py):
        i = (py * 800 + px) * 3
        return tuple(picture[i:i + 3])

    def wait_for(self, question, seconds, step=0.5):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.game.poll() is not None:
                fail("marlowind ended (status %d)" % self.game.returncode)
            if question(self.shot()):
                return True
            time.sleep(step)
        return False

    def key(self, name):
        self.run("xdotool", "keydown", name, "sleep", "0.12", "keyup", name, "sleep", "0.3")

    def click(self, px, py):
        self.run("xdotool", "mousemove", str(self.x + px), str(self.y + py), "sleep", "0.2",
                 "mousedown", "1", "sleep", "0.12", "mouseup", "1", "sleep", "0.3")

    def focus(self):
        self.run("xdotool", "windowfocus", "--sync", self.window, timeout=10)


def fail(message):
    raise IdleRunFailed(message)


class IdleRunFailed(Exception):
    pass


def near(colour, expected, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def on_menu(screen):
    return lambda picture: near(screen.at(picture, *MENU_CAPTION), MENU_BEIGE, 14)


def reach_menu(screen):
    """The main menu, reached on its own (the loading screen's slide show gives way to it), so that
    the stretch measures the menu alone however short it is."""
    screen.find_window()
    if not screen.wait_for(on_menu(screen), 60):
        fail("marlowind showed no main menu")
    time.sleep(2)   # the menu fades in


def reach_board(screen):
    """Past the loading screen with a key, "Play Game" on the main menu: the first level's board,
    faded in."""
    screen.find_window()
    time.sleep(2)
    screen.focus()
    for _ in range(30):
        if screen.wait_for(on_menu(screen), 1):
            break
        screen.key("space")
    else:
        fail("marlowind showed no main menu")
    screen.click(*PLAY_GAME)
    if not screen.wait_for(lambda picture: not near(screen.at(picture, *BOARD_CELL), SCENE_BLUE, 4), 20):
        fail("no board after Play Game")
    time.sleep(3)   # the board fades in


def reach_pause(screen):
    """The board, then Escape: the "Paused" menu over the first level."""
    reach_board(screen)
    screen.key("Escape")
    paused = lambda picture: all(c[1] > 200 and c[2] > 200 for c in (screen.at(picture, *point) for point in PAUSE_BODY))
    if not screen.wait_for(paused, 5):
        fail("Escape opened no pause menu")


def prove_still(screen, when):
    """Two screenshots a second apart are identical, else the run fails."""
    first = screen.shot()
    time.sleep(1)
    second = screen.shot()
    if first != second:
        differing = sum(1 for i in range(0, len(first), 3) if first[i:i + 3] != second[i:i + 3])
        fail("the paused game's picture is not still %s: %d pixels changed within a second" % (when, differing))


def process_time(pid):
    """Processor time of a running process so far, in seconds (/proc: user and system)."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def gweled_installed():
    return os.access(GWELED, os.X_OK)


def start_gweled(screen, environment, folder, slot):
    """gweled in the slot, on the board of a "Normal" game (chosen on its welcome page with a
    click). Without a sound card its ALSA output would abort it: the run's home names ALSA's
    null device."""
    with open(os.path.join(folder, ".asoundrc"), "w") as settings:
        settings.write("pcm.!default { type null }\n")
    gweled = subprocess.Popen([GWELED], env=dict(environment, GDK_BACKEND="x11"),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 20
    window = b""
    while not window and time.monotonic() < deadline:
        if gweled.poll() is not None:
            fail("gweled ended at its start (status %d)" % gweled.returncode)
        window = screen.run("xdotool", "search", "--onlyvisible", "--name", "^Gweled$", timeout=5).stdout.split()
        time.sleep(0.3)
    if not window:
        fail("no window of gweled within 20 s")
    screen.run("xdotool", "windowmove", "--sync", window[0], str(slot[0]), str(slot[1]))
    time.sleep(1)
    screen.run("xdotool", "mousemove", str(slot[0] + 51), str(slot[1] + 179), "sleep", "0.2", "click", "1")
    return gweled


def idle_run(build, seconds, sound_driver, scene):
    """marlowind, the two yardsticks and (on the board, when installed) gweled under one Xvfb,
    all at once; answers the step logs' first and last lines of the idle stretch (game, the
    full-picture program, the one that shows nothing) and gweled's share of a core over the
    same stretch (None without it). Scene "paused": the game is driven to a paused level and its
    picture proven still before and after the stretch; "board": to the first level's board, left
    in play; "menu": left on its own until the loading screen's slide show has given way to the
    animated main menu."""
    yardstick = os.path.join(build, "Bench", "WholeProcess", "idle_yardstick")
    server, display = start_xvfb()
    processes = []
    with tempfile.TemporaryDirectory(prefix="marlowind-idle-") as folder:
        try:
            game = game_with_data(build, folder)
            environment = dict(os.environ, DISPLAY=display, HOME=folder,
                               XDG_DATA_HOME=os.path.join(folder, "data"), LC_ALL="C", TZ="UTC")
            environment.pop("SDL_VIDEODRIVER", None)
            write_settings(folder)
            if scene != "menu":
                write_profile(folder)
            game_log = os.path.join(folder, "game.log")
            full_log = os.path.join(folder, "full.log")
            quiet_log = os.path.join(folder, "quiet.log")
            processes.append(subprocess.Popen([game], env=dict(environment, MARLOWIND_STEP_LOG=game_log,
                                                               ALSOFT_DRIVERS=sound_driver,
                                                               SDL_VIDEO_WINDOW_POS="%d,%d" % SLOTS[0]),
                                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            screen = Screen(display, processes[0])
            if scene == "paused":
                reach_pause(screen)
                prove_still(screen, "before the stretch")
            elif scene == "board":
                reach_board(screen)
            else:
                reach_menu(screen)
            for mode, log, slot in (("--fill", full_log, SLOTS[1]), ("--quiet", quiet_log, SLOTS[2])):
                processes.append(subprocess.Popen([yardstick, mode, log],
                                                  env=dict(environment, SDL_VIDEO_WINDOW_POS="%d,%d" % slot),
                                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            gweled = None
            if scene == "board" and gweled_installed():
                gweled = start_gweled(screen, environment, folder, SLOTS[3])
                processes.append(gweled)
            if scene == "paused":
                before = screen.shot()
            time.sleep(WARM_UP_SECONDS)
            gweled_start = (time.monotonic(), process_time(gweled.pid)) if gweled else None
            time.sleep(seconds + 1.5)
            for process in processes:
                if process.poll() is not None:
                    fail("%s ended early (status %d)" % (process.args[0], process.returncode))
            gweled_load = None
            if gweled:
                gweled_load = (process_time(gweled.pid) - gweled_start[1]) / (time.monotonic() - gweled_start[0])
            since = int(time.clock_gettime(time.CLOCK_MONOTONIC) * 1e6) - int((seconds + 1.5) * 1e6)
            if scene == "paused":
                if screen.shot() != before:
                    fail("the paused game's picture changed during the stretch")
                prove_still(screen, "after the stretch")
            logs = [read_log(log, since) for log in (game_log, full_log, quiet_log)]
        finally:
            for process in processes:
                stop(process)
            stop(server)
    if not all(logs):
        fail("a step log holds too few lines")
    return logs, gweled_load


def load(lines):
    (t0, _, cpu0), (t1, _, cpu1) = lines
    return (cpu1 - cpu0) / (t1 - t0)


def rate(lines):
    (t0, n0, _), (t1, n1, _) = lines
    return (n1 - n0) * 1e6 / (t1 - t0)


def ratio_line(what, ours, theirs, goal):
    ratio = ours / theirs if theirs > 0 else float("inf")
    print("  %s: marlowind %.2f %% against %.2f %% = %.2f (goal <= %.1f): %s"
          % (what, ours * 100, theirs * 100, ratio, goal, verdict(ratio <= goal)))
    return ratio <= goal


def measure_idle(build, seconds):
    """The three scenes, each a run of its own beside the yardsticks. Answers False when the
    paused level's run failed (its picture is proven still: a failure there is a fault)."""
    paused_ran = True
    for scene, title, driver in (("paused", "a paused level (picture still, no sound device)", "nosuch"),
                                 ("board", "the first level's board in play, untouched (no sound device)", "nosuch"),
                                 ("menu", "the animated main menu, music on the null sound driver", "null")):
        try:
            (game_lines, full_lines, quiet_lines), gweled_load = idle_run(build, seconds, driver, scene)
        except IdleRunFailed as problem:
            print("Idle CPU on %s: the run failed: %s" % (title, problem))
            if scene == "paused":
                paused_ran = False
            continue
        span = (game_lines[1][0] - game_lines[0][0]) / 1e6
        print("Idle CPU under Xvfb over %.1f s, %s; marlowind %.2f steps a second (the yardsticks %.2f and %.2f)"
              % (span, title, rate(game_lines), rate(full_lines), rate(quiet_lines)))
        ours = load(game_lines)
        if scene == "paused":
            ratio_line("against the program that shows nothing", ours, load(quiet_lines), PAUSED_GOAL)
            steps = rate(game_lines)
            print("  steps per second on the paused level: %.2f (goal %.0f +- %.0f): %s"
                  % (steps, STEP_RATE, STEP_TOLERANCE, verdict(abs(steps - STEP_RATE) <= STEP_TOLERANCE)))
        else:
            ratio_line("against the full-picture program", ours, load(full_lines), FULL_PICTURE_GOAL)
        if scene == "board":
            if gweled_load is None:
                print("  gweled is not installed (%s, Debian's package gweled): its line is left out" % GWELED)
            else:
                ratio_line("against gweled on its board", ours, gweled_load, GWELED_GOAL)
    return paused_ran


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    seconds = float(os.environ.get("IDLE_SECONDS", "20"))
    pairs = int(os.environ.get("PAIRS", "40"))
    print("Whole-process measurements (%s)" % build)
    idle_ran = measure_idle(build, seconds)
    measure_start_and_archive(build, pairs)
    if not idle_ran:
        sys.exit("the idle run on a paused level failed")


if __name__ == "__main__":
    main()
