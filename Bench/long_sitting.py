#!/usr/bin/env python3
"""What a long sitting leaves in the running game: marlowind under an Xvfb of its own (1024 x 768,
music on the null sound driver), driven with real keys and clicks, and at each sample its resident
memory (VmRSS, VmHWM), open file descriptors, threads, its X resources (xrestop, when installed)
and, with LIVE_BLOCKS=1, the tracked allocator's live blocks by allocation place (gdb attaches for
a moment; Bench/live_blocks_gdb.py writes one file per sample into the output folder).

  menu      the main menu left alone; samples at 0, 1, 2, 5, 7.5 and 10 tenths of IDLE_SECONDS
  board     the first board in play left alone; the same samples
  rounds    ROUNDS rounds of Play Game, the board, Escape, "Stop Game" and the main menu again
  screens   ROUNDS rounds of each: Options and "Done", High Scores (from Options) and "Close",
            Zu Zode and its "Main Menu"

Growth that keeps climbing with the rounds is a fault; a cache that fills in the first rounds and
then stays flat is not.

usage: long_sitting.py <build folder> <display> <menu|board|rounds|screens> <output folder>
  IDLE_SECONDS   length of the idle scenes (default 600)
  ROUNDS         rounds of the rounds and screens scenes (default 40)
  LIVE_BLOCKS    1: the live tracked blocks by place at each sample
  DATA_ARCHIVE   the game's data archive when the build folder makes none
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import whole_process as wp   # noqa: E402

STOP_GAME = (399, 375)          # the pause menu's "Stop Game"
OPTIONS = (399, 452)            # the main menu's "Options"
OPTIONS_DONE = (399, 429)
HIGH_SCORES = (400, 295)        # in Options
HIGH_SCORES_CLOSE = (400, 515)
ZU_ZODE = (400, 424)            # the main menu's "Zu Zode"
ZU_ZODE_MAIN_MENU = (496, 576)
SAMPLED_ROUNDS = (1, 5, 10, 20, 30, 40, 60, 80, 100)


def main():
    build, display, scene, output = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    rounds = int(os.environ.get("ROUNDS", "40"))
    idle = float(os.environ.get("IDLE_SECONDS", "600"))
    live_blocks = os.environ.get("LIVE_BLOCKS") == "1"
    os.makedirs(output, exist_ok=True)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            stderr=subprocess.DEVNULL)
    for _ in range(50):
        if subprocess.run(["xdpyinfo", "-display", display], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            break
        time.sleep(0.2)
    folder = tempfile.mkdtemp()
    os.makedirs(os.path.join(folder, "home"))
    wp.write_settings(folder)
    wp.write_profile(folder)
    environment = dict(os.environ, DISPLAY=display, HOME=os.path.join(folder, "home"),
                       XDG_DATA_HOME=os.path.join(folder, "data"), ALSOFT_DRIVERS="null")
    game = subprocess.Popen([wp.game_with_data(build, folder)], env=environment, cwd=folder,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    screen = wp.Screen(display, game)
    on_menu = wp.on_menu(screen)

    def x_resources():
        if not shutil.which("xrestop"):
            return None
        text = subprocess.run(["xrestop", "-b", "-m", "1", "-d", display], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=20).stdout.decode(errors="replace")
        for block in re.split(r"\n(?=\d+ - )", text):
            if re.search(r"PID:\s*%d\s" % game.pid, block.splitlines()[0] if block else ""):
                fields = dict(line.split(":", 1) for line in block.splitlines()[1:] if ":" in line)
                return {k.strip(): v.strip() for k, v in fields.items()
                        if k.strip() in ("windows", "pixmaps", "GCs", "cursors", "pictures", "pixmap bytes")}
        return None

    def sample(label):
        figures = {}
        with open("/proc/%d/status" % game.pid) as status:
            for line in status:
                key, value = line.split(":", 1)
                if key in ("VmRSS", "VmHWM"):
                    figures[key + " kB"] = int(value.split()[0])
        figures["fds"] = len(os.listdir("/proc/%d/fd" % game.pid))
        figures["threads"] = len(os.listdir("/proc/%d/task" % game.pid))
        figures["X"] = x_resources()
        if live_blocks:
            out = os.path.join(output, "live-blocks-%s-%s.txt" % (scene, label))
            subprocess.run(["gdb", "-p", str(game.pid), "-batch", "-x",
                            os.path.join(os.path.dirname(os.path.abspath(__file__)), "live_blocks_gdb.py")],
                           env=dict(environment, LIVE_BLOCKS_OUT=out), stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=300)
            with open(out) as blocks:
                figures["tracked"] = blocks.readline().split()[1:]
        print("%-14s %s" % (label, json.dumps(figures)), flush=True)

    def to_menu():
        screen.find_window()
        time.sleep(2)
        screen.focus()
        for _ in range(30):
            if screen.wait_for(on_menu, 1):
                break
            screen.key("space")
        else:
            wp.fail("marlowind showed no main menu")
        screen.run("xdotool", "mousemove", str(screen.x + 799), str(screen.y + 599))
        time.sleep(2)

    def back_to_menu(after):
        if not screen.wait_for(on_menu, 20):
            wp.fail("no main menu after %s" % after)
        time.sleep(1)

    def play_round():
        screen.click(*wp.PLAY_GAME)
        if not screen.wait_for(lambda p: not wp.near(screen.at(p, *wp.BOARD_CELL), wp.SCENE_BLUE, 4), 20):
            wp.fail("no board after Play Game")
        time.sleep(3)
        screen.key("Escape")
        paused = lambda p: all(c[1] > 200 and c[2] > 200 for c in (screen.at(p, *point) for point in wp.PAUSE_BODY))
        if not screen.wait_for(paused, 5):
            wp.fail("Escape opened no pause menu")
        screen.click(*STOP_GAME)
        back_to_menu("Stop Game")

    def clicks(*steps):
        for step in steps:
            screen.click(*step)
            time.sleep(3)

    screens = {"Options": (OPTIONS, OPTIONS_DONE),
               "HighScores": (OPTIONS, HIGH_SCORES, HIGH_SCORES_CLOSE, OPTIONS_DONE),
               "ZuZode": (ZU_ZODE, ZU_ZODE_MAIN_MENU)}
    try:
        if scene in ("menu", "board"):
            if scene == "menu":
                to_menu()
            else:
                wp.reach_board(screen)
            start = time.monotonic()
            for tenth in (0, 1, 2, 5, 7.5, 10):
                time.sleep(max(0.0, start + idle * tenth / 10 - time.monotonic()))
                sample("%gs" % (idle * tenth / 10))
        elif scene == "rounds":
            to_menu()
            sample("start")
            for done in range(1, rounds + 1):
                play_round()
                if done in SAMPLED_ROUNDS or done == rounds:
                    sample("round %d" % done)
        elif scene == "screens":
            to_menu()
            sample("start")
            for name, steps in screens.items():
                for done in range(1, rounds + 1):
                    clicks(*steps)
                    back_to_menu(name)
                    if done in SAMPLED_ROUNDS or done == rounds:
                        sample("%s %d" % (name, done))
        else:
            wp.fail("no scene %s" % scene)
    finally:
        wp.stop(game)
        wp.stop(xvfb)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
