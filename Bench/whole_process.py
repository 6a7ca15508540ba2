#!/usr/bin/env python3
"""Whole-process measurements that no in-process benchmark can make, each beside its yardstick
in the same run, printed with its goal and met / missed:

  idle      marlowind's window under Xvfb against an SDL 1.2 program that shows an 800 x 600
            picture at 60 steps a second and sleeps until its next step, both running at once:
            processor time of the whole process over the idle stretch, and marlowind's steps
            per second (both from the programs' step logs, which leave the start-up out). The
            goal is measured on the game's still screen: a paused level, reached with real keys
            and clicks (xdotool), without a sound device (the yardstick has none either); two
            screenshots a second apart must be identical before the stretch and after it, and
            the picture the same at both ends, or the run fails. Beside it, reported only: the
            animated main menu with its music on the null sound driver;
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

IDLE_GOAL = 2.0
STEP_RATE = 60.0
STEP_TOLERANCE = 1.0
START_GOAL = 1.5
ARCHIVE_GOAL = 1.5
WARM_UP_SECONDS = 3.0
SCREEN = (1664, 640)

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


def reach_pause(screen):
    """Past the loading screen with a key, "Play Game" on the main menu, the board, Escape: the
    "Paused" menu over the first level."""
    screen.find_window()
    time.sleep(2)
    screen.focus()
    on_menu = lambda picture: near(screen.at(picture, *MENU_CAPTION), MENU_BEIGE, 14)
    for _ in range(30):
        if screen.wait_for(on_menu, 1):
            break
        screen.key("space")
    else:
        fail("marlowind showed no main menu")
    screen.click(*PLAY_GAME)
    if not screen.wait_for(lambda picture: not near(screen.at(picture, *BOARD_CELL), SCENE_BLUE, 4), 20):
        fail("no board after Play Game")
    time.sleep(3)   # the board fades in before it can be paused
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


def idle_run(build, seconds, sound_driver, paused):
    """marlowind and the yardstick under one Xvfb, both at once; answers the two step logs' first
    and last lines of the idle stretch. Paused: the game is driven to a paused level and its
    picture proven still before and after the stretch; else it is left on its own (the loading
    screen's slide show gives way to the animated main menu)."""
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
            if paused:
                write_profile(folder)
            game_log = os.path.join(folder, "game.log")
            yardstick_log = os.path.join(folder, "yardstick.log")
            processes.append(subprocess.Popen([game], env=dict(environment, MARLOWIND_STEP_LOG=game_log,
                                                               ALSOFT_DRIVERS=sound_driver,
                                                               SDL_VIDEO_WINDOW_POS="0,0"),
                                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            screen = Screen(display, processes[0])
            if paused:
                reach_pause(screen)
                prove_still(screen, "before the stretch")
            processes.append(subprocess.Popen([yardstick, yardstick_log],
                                              env=dict(environment, SDL_VIDEO_WINDOW_POS="%d,0" % (SCREEN[0] - 800)),
                                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            if paused:
                before = screen.shot()
            time.sleep(WARM_UP_SECONDS + seconds + 1.5)
            for process in processes:
                if process.poll() is not None:
                    fail("%s ended early (status %d)" % (process.args[0], process.returncode))
            since = int(time.clock_gettime(time.CLOCK_MONOTONIC) * 1e6) - int((seconds + 1.5) * 1e6)
            if paused:
                if screen.shot() != before:
                    fail("the paused game's picture changed during the stretch")
                prove_still(screen, "after the stretch")
            game_lines = read_log(game_log, since)
            yardstick_lines = read_log(yardstick_log, since)
        finally:
            for process in processes:
                stop(process)
            stop(server)
    if not game_lines or not yardstick_lines:
        fail("a step log holds too few lines")
    return game_lines, yardstick_lines


def load(lines):
    (t0, _, cpu0), (t1, _, cpu1) = lines
    return (cpu1 - cpu0) / (t1 - t0)


def rate(lines):
    (t0, n0, _), (t1, n1, _) = lines
    return (n1 - n0) * 1e6 / (t1 - t0)


def measure_idle(build, seconds):
    """The goal on the game's still screen, a paused level without a sound device (the yardstick
    has none either); then, reported only, the animated main menu with music on the null
    driver."""
    failed = False
    try:
        game_lines, yardstick_lines = idle_run(build, seconds, "nosuch", paused=True)
    except IdleRunFailed as problem:
        print("Idle CPU on a paused level: the run failed: %s" % problem)
        failed = True
    else:
        ours, theirs = load(game_lines), load(yardstick_lines)
        ratio = ours / theirs if theirs > 0 else float("inf")
        span = (game_lines[1][0] - game_lines[0][0]) / 1e6
        print("Idle CPU under Xvfb over %.1f s, a paused level (picture still, no sound device): marlowind "
              "%.2f %% against the SDL 1.2 yardstick %.2f %% = %.2f (goal <= %.1f): %s"
              % (span, ours * 100, theirs * 100, ratio, IDLE_GOAL, verdict(ratio <= IDLE_GOAL)))
        steps = rate(game_lines)
        print("Steps per second on the paused level: %.2f (yardstick %.2f; goal %.0f +- %.0f): %s"
              % (steps, rate(yardstick_lines), STEP_RATE, STEP_TOLERANCE,
                 verdict(abs(steps - STEP_RATE) <= STEP_TOLERANCE)))
    try:
        game_lines, yardstick_lines = idle_run(build, seconds, "null", paused=False)
    except IdleRunFailed as problem:
        print("Main menu (reported only): the run failed: %s" % problem)
        return not failed
    ours, theirs = load(game_lines), load(yardstick_lines)
    print("Main menu, animated, music on the null sound driver (reported only, no goal): marlowind %.2f %% "
          "against the yardstick %.2f %% = %.2f; steps per second %.2f"
          % (ours * 100, theirs * 100, ours / theirs if theirs > 0 else float("inf"), rate(game_lines)))
    return not failed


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
