#!/usr/bin/env python3
"""Whole-process measurements that no in-process benchmark can make, each beside its yardstick
in the same run, printed with its goal and met / missed:

  idle      marlowind's window under Xvfb against an SDL 1.2 program that shows an 800 x 600
            picture at 60 steps a second and sleeps until its next step, both running at once:
            processor time of the whole process over the idle stretch, and marlowind's steps
            per second (both from the programs' step logs, which leave the start-up out);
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
    display (open, close, open) can meet the reset and be refused."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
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
    os.makedirs(program)
    shutil.copy2(game, program)
    shutil.copy2(archive, os.path.join(program, "Data.ZIP"))
    return os.path.join(program, "marlowind")


def measure_idle(build, seconds):
    yardstick = os.path.join(build, "Bench", "WholeProcess", "idle_yardstick")
    server, display = start_xvfb()
    processes = []
    with tempfile.TemporaryDirectory(prefix="marlowind-idle-") as folder:
        try:
            game = game_with_data(build, folder)
            environment = dict(os.environ, DISPLAY=display, HOME=folder,
                               XDG_DATA_HOME=os.path.join(folder, "data"), ALSOFT_DRIVERS="null",
                               LC_ALL="C", TZ="UTC")
            environment.pop("SDL_VIDEODRIVER", None)
            # A first start would take the whole screen; the window is what is measured.
            for name in ("Marlowind.CFG", "MarlowindCD.INI"):
                options = os.path.join(folder, "data", "Marlowind", "INI", name, "Options")
                os.makedirs(options, exist_ok=True)
                with open(os.path.join(options, "Full Screen"), "w") as value:
                    value.write("0")
            game_log = os.path.join(folder, "game.log")
            yardstick_log = os.path.join(folder, "yardstick.log")
            processes.append(subprocess.Popen([game], env=dict(environment, MARLOWIND_STEP_LOG=game_log),
                                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            processes.append(subprocess.Popen([yardstick, yardstick_log], env=environment,
                                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            time.sleep(WARM_UP_SECONDS + seconds + 1.5)
            for process in processes:
                if process.poll() is not None:
                    sys.exit("%s ended early (status %d)" % (process.args[0], process.returncode))
            since = int(time.clock_gettime(time.CLOCK_MONOTONIC) * 1e6) - int((seconds + 1.5) * 1e6)
            game_lines = read_log(game_log, since)
            yardstick_lines = read_log(yardstick_log, since)
        finally:
            for process in processes:
                stop(process)
            stop(server)
    if not game_lines or not yardstick_lines:
        sys.exit("a step log holds too few lines")

    def load(lines):
        (t0, _, cpu0), (t1, _, cpu1) = lines
        return (cpu1 - cpu0) / (t1 - t0)

    def rate(lines):
        (t0, n0, _), (t1, n1, _) = lines
        return (n1 - n0) * 1e6 / (t1 - t0)

    ours, theirs = load(game_lines), load(yardstick_lines)
    ratio = ours / theirs if theirs > 0 else float("inf")
    span = (game_lines[1][0] - game_lines[0][0]) / 1e6
    print("Idle CPU under Xvfb over %.1f s: marlowind %.2f %% against the SDL 1.2 yardstick %.2f %% = "
          "%.2f (goal <= %.1f): %s" % (span, ours * 100, theirs * 100, ratio, IDLE_GOAL,
                                        verdict(ratio <= IDLE_GOAL)))
    steps = rate(game_lines)
    print("Steps per second while idle: %.2f (yardstick %.2f; goal %.0f +- %.0f): %s"
          % (steps, rate(yardstick_lines), STEP_RATE, STEP_TOLERANCE,
             verdict(abs(steps - STEP_RATE) <= STEP_TOLERANCE)))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    seconds = float(os.environ.get("IDLE_SECONDS", "20"))
    pairs = int(os.environ.get("PAIRS", "40"))
    print("Whole-process measurements (%s)" % build)
    measure_idle(build, seconds)
    measure_start_and_archive(build, pairs)


if __name__ == "__main__":
    main()
