#!/usr/bin/env python3
"""What GameProgramTest.sh asks of the running game's screenshots and of the files it writes.

  ask SHOT X Y QUESTION              exit status 0 when the screenshot (an `import` PPM, the game's
                                     800 x 600 picture at X, Y on the screen) answers yes
  changed A B X Y W H [X2 Y2]        prints how many pixels of the W x H box at X, Y of screenshot A
                                     differ from the box at X2, Y2 (the same place by default) of B
  boxes SHOT X Y PX,PY ...           prints, per point of the picture, 1 where a box's wooden brown
                                     shows (red above blue, where the scene is blue), else 0
  bar SHOT X Y                       prints the loading bar: "<filled width> <outline whole: 1/0>
                                     <right of it untouched: 1/0>"
  board-set FILE COMMENT:SIZE[:MINUTES] ...
                                     writes a per-user set of square boards, every cell playable
  holds FILE TEXT                    exit status 0 when the saved file (plain or a compressed block)
                                     holds the text
  edited-set FILE                    the level editor's edits in the set's file (see the script)
  stopped-game FILE                  "Stats.dat" after "Stop For Now": 2 extra lives, failed once
  summaries FILE                     "Boardsets.dat" is a compressed block of the six sets
  credits TREE X Y SHOT ...          exit status 0 when the screenshots, taken while the credits
                                     scroll by, show light two-column lines on the dark scene and
                                     every picture of the staging tree's "Credits.txt" whole
"""
import os
import re
import subprocess
import sys
import zlib


class Shot:
    """An `import` screenshot; some servers give it 16-bit channels."""

    def __init__(self, path, x=0, y=0, data=None):
        data = open(path, "rb").read() if data is None else data
        parts = data.split(maxsplit=4)
        self.width = int(parts[1])
        self.height = int(parts[2])
        self.size = 6 if int(parts[3]) > 255 else 3
        self.pixels = parts[4]
        self.x, self.y = x, y

    def at(self, px, py):
        """The colour (the top byte of each channel) at px, py of the game's picture."""
        i = ((self.y + py) * self.width + self.x + px) * self.size
        return tuple(self.pixels[i + k * (self.size // 3)] for k in range(3))

    def raw(self, px, py):
        """All the bytes of the pixel at px, py of the screen."""
        i = (py * self.width + px) * self.size
        return self.pixels[i:i + self.size]


def near(c, e, t=14):
    return all(abs(a - b) <= t for a, b in zip(c, e))


BEIGE = (213, 188, 137)     # the main menu's panel caption in the shipped theme
SCENE_BLUE = (16, 58, 96)   # the first scene behind the boards
BOX_GLASS = (186, 221, 220) # a message box's pale body in the shipped theme


def light_text(shot):
    """The welcome line's light text in the band (300..500, 104..132) under the title: more white
    than a passing silver fish brings."""
    return sum(1 for py in range(104, 132) for px in range(300, 500) if min(shot.at(px, py)) > 200) > 120


def panel(shot):
    """The panel stands out from the dark blue scene: above its caption at x 370, 400 and 430 (the
    median of the three, as a fish may pass) from 3 pixels above y 300, where the caption plate
    that straddles its top edge begins; its body centred on x 400."""
    def scene(c):
        return c[2] > c[0] + 30 and max(c) < 150

    def top(px):
        py = 310
        while py > 200 and not scene(shot.at(px, py - 1)):
            py -= 1
        return py

    def centre(py):
        left = right = 400
        while left > 0 and not scene(shot.at(left - 1, py)):
            left -= 1
        while right < 799 and not scene(shot.at(right + 1, py)):
            right += 1
        return (left + right) / 2

    tops = sorted(top(px) for px in (370, 400, 430))
    centres = [centre(py) for py in (400, 440, 470)]
    ok = tops[1] == 297 and any(abs(c - 400) <= 1 for c in centres)
    if not ok:
        print("panel: tops", tops, "centres", centres)
    return ok


def rows(shot):
    """The display dialog's "General" page: the three rows' dark texts in their bands below the
    slider, "Background:" ending where the slider ends (right-aligned under it) and "Fish:" under
    it, nothing dark left of them nor between them (the texts are not drawn over each other)."""
    def dark(x0, y0, x1, y1):
        return sum(1 for py in range(y0, y1) for px in range(x0, x1) if sum(shot.at(px, py)) < 360)

    bands = {"Background:": (330, 292, 409, 305), "Fish:": (376, 321, 409, 334), "Full Screen": (374, 346, 442, 359),
             "Ocean Floor": (424, 292, 497, 305), "Stay in Background": (424, 321, 539, 334)}
    counts = {name: dark(*band) for name, band in bands.items()}
    slider = dark(328, 260, 413, 280)
    left = dark(281, 292, 329, 305) + dark(281, 321, 374, 334)
    print(counts, "slider", slider, "left", left)
    gaps = dark(330, 308, 409, 319) + dark(330, 337, 409, 344)
    return all(count > 25 for count in counts.values()) and slider > 10 and left == 0 and gaps == 0


def title_clear(shot):
    """A message box over the middle of the screen: its navy text stands whole below the title
    plate that straddles the box's top (the plate's lowest brown edge), with rows of the box's
    pale glass between them; a box whose plate covers its text shows only the text's cut-off
    lower part, right under the plate."""
    def edge(py):
        return sum(1 for px in range(310, 490) if near(shot.at(px, py), (112, 78, 36), 20)) >= 100

    def text(py):
        return sum(1 for px in range(300, 500) if sum(shot.at(px, py)) < 400) >= 2

    plate = [py for py in range(200, 340) if edge(py)]
    if not plate:
        print("no title plate")
        return False
    rows = [py for py in range(plate[-1] + 1, 360) if text(py)]
    if not rows:
        print("no text below the title plate at", plate[-1])
        return False
    band = 1
    while rows[0] + band in rows:
        band += 1
    print("title plate's edge at", plate[-1], "text from", rows[0], "for", band, "rows")
    # A line of the message font stands 11 pixels or more from its capitals' tops to its descenders.
    return rows[0] - plate[-1] >= 4 and band >= 10


# The questions, in coordinates of the 800 x 600 picture.
QUESTIONS = {
    # the loading screen's sky at (20, 20), once it has faded in
    "loading": lambda s: near(s.at(20, 20), (153, 191, 222), 12),
    # the main menu's panel caption at (320, 310)
    "menu": lambda s: near(s.at(320, 310), BEIGE),
    # the welcome line under the title
    "welcome": light_text,
    # the shipped first board's top-left cell at (270, 170), not the scene's blue
    "board": lambda s: not near(s.at(270, 170), SCENE_BLUE, 4),
    # a 5 x 5 per-user board's top-left cell at (310, 210), not the scene's blue
    "small-board": lambda s: not near(s.at(310, 210), SCENE_BLUE, 4),
    # the pause menu's pale body on both sides of its buttons, where the board shows the cells'
    # wooden edges
    "paused": lambda s: all(c[1] > 200 and c[2] > 200 for c in (s.at(345, 300), s.at(453, 300))),
    # the main menu's panel centred with its top at y 300
    "panel": panel,
    # "New Player" in place of the menu: its caption plate at (320, 262), no panel
    "asked": lambda s: (lambda c: c[0] > 190 and c[0] > c[1] > c[2] > 90 and not near(s.at(320, 310), BEIGE))(
        s.at(320, 262)),
    # the message box over the main menu: its pale body left and right of the panel, below its text
    "message-box": lambda s: all(min(s.at(px, 340)) > 170 for px in (150, 650)),
    # "New Player" with its name field's black frame across (380..470, 288), no box over it
    "name-field": lambda s: sum(1 for px in range(380, 470) if max(s.at(px, 288)) < 30) > 60,
    # the box "You must enter a player name.": its pale glass either side of "New Player", the
    # water below it (a level's opening panel, as pale, reaches far lower)
    "name-box": lambda s: all(near(s.at(px, 285), BOX_GLASS, 24) and not near(s.at(px, 420), BOX_GLASS, 40)
                              for px in (298, 500)),
    # a message box's text whole below its title plate
    "title-clear": title_clear,
    # the "Out of Time" box: its pale body across the middle of the screen
    "out-of-time-box": lambda s: all(c[1] > 200 and c[2] > 200 for c in (s.at(160, 280), s.at(640, 280))),
    # the set chooser's beige caption at (330, 165)
    "chooser": lambda s: near(s.at(330, 165), (215, 189, 136)),
    # the level chooser's caption, higher up at (330, 132)
    "levels": lambda s: near(s.at(330, 132), (216, 192, 139)) and not near(s.at(330, 165), (215, 189, 136)),
    # the display dialog's caption
    "dialog": lambda s: near(s.at(330, 200), (215, 189, 136)) and near(s.at(460, 200), (218, 192, 138)),
    # the display dialog's "General" page
    "rows": rows,
    # the scene at the corners and beside the board is black
    "black": lambda s: all(s.at(px, py) == (0, 0, 0) for px, py in ((20, 20), (780, 20), (700, 300), (100, 300))),
}


def changed(a, b, x, y, w, h, x2=None, y2=None):
    first, second = Shot(a), Shot(b)
    x2 = x if x2 is None else x2
    y2 = y if y2 is None else y2
    return sum(1 for dy in range(h) for dx in range(w) if first.raw(x + dx, y + dy) != second.raw(x2 + dx, y2 + dy))


def boxes(shot, points):
    def box(px, py):
        # The crates are dark wood, red well above blue; the scenes are blue or green.
        r, g, b = shot.at(px, py)
        return r > b + 20
    return " ".join("1" if box(px, py) else "0" for px, py in points)


def bar(shot):
    """The loading bar grows from the left of (300, 565)-(500, 575) in the fill colour of the
    shipped options, inside the outline (299, 564)-(501, 576) in the outline colour. Right of it
    the bubbles rise in (520, 548)-(540, 592): the places beside them stay clear of both colours."""
    fill, outline = (238, 206, 128), (112, 178, 190)
    filled = 0
    while filled < 200 and all(near(shot.at(300 + filled, py), fill, 10) for py in (565, 570, 574)):
        filled += 1
    edges = [(299, 564), (299, 570), (299, 575), (400, 564), (400, 575), (500, 564), (500, 570), (500, 575)]
    whole = all(near(shot.at(px, py), outline, 10) for px, py in edges)
    clean = not any(near(shot.at(px, py), fill, 10) or near(shot.at(px, py), outline, 10)
                    for px in list(range(502, 519, 2)) + list(range(542, 560, 3)) for py in range(562, 579, 4))
    return "%d %d %d" % (filled, int(whole), int(clean))


def board_set(path, boards):
    def board(described):   # "comment:size[:minutes]"
        comment, size, *minutes = described.split(":")
        size = int(size)
        tiles = "".join("Tile=CTile\r\n{\r\nIs Playable=1\r\n}\r\n" for _ in range(size * size))
        time = "Time to play=%s\r\n" % minutes[0] if minutes else ""
        return ("Board=CBoardLayout\r\n{\r\nComment=%s\r\n%sSize=%d,%d\r\nTiles=Array\r\n{\r\nItem Count=%d\r\n%s}\r\n}\r\n"
                % (comment, time, size, size, size * size, tiles))
    text = ("CBoardSetUserMade\r\n{\r\nBoard List=Array\r\n{\r\nItem Count=%d\r\n" % len(boards)
            + "".join(board(described) for described in boards) + "}\r\n}\r\n")
    open(path, "w", newline="").write(text)


def saved_text(path):
    """A file the game saved: a compressed block (byte 1, then 8 bytes before the zlib stream) or
    plain object text."""
    data = open(path, "rb").read()
    return zlib.decompress(data[9:]).decode("latin-1") if data[:1] == b"\x01" else data.decode("latin-1")


def edited_set(path):
    """Board "Second" now before "First", which is 7 x 6 with 30 playable cells, one locked once."""
    text = saved_text(path)
    second, first = text.find("Comment=Second"), text.find("Comment=First")
    problems = []
    if not (0 <= second < first):
        problems.append("board order: Second at %d, First at %d" % (second, first))
    board = text[first:]
    if "Size=7,6" not in board:
        problems.append("no 7 x 6 size")
    playable = board.count("Is Playable=1")
    if playable != 30:
        problems.append("%d playable cells, not 30" % playable)
    if board.count("Locked=1") != 1:
        problems.append("%d cells locked once, not 1" % board.count("Locked=1"))
    if problems:
        print("\n".join(problems))
    return not problems


def stopped_game(path):
    text = saved_text(path)
    lines = [line.strip() for line in text.splitlines()]
    game = text[text.find("Current Game="):]
    lives = re.search(r"Extra Lives=(\d+)", game)
    failed = [line for line in lines if line.startswith("Times Failed=")]
    print("extra lives:", lives and lives.group(1), "times failed:", failed)
    return bool(lives and lives.group(1) == "2" and "Times Failed=1" in failed)


def summaries(path):
    data = open(path, "rb").read()
    if data[:1] != b"\x01":
        print("the file does not begin with byte 1")
        return False
    text = zlib.decompress(data[9:]).decode("latin-1")
    names = sorted(line.strip()[len("File Name="):] for line in text.splitlines()
                   if line.strip().startswith("File Name="))
    print(names)
    return names == ["Alpha", "Beta", "Deep Water", "Delta", "Gamma", "Standard"] and "Item Count=6" in text


CREDITS_CENTRE = 400  # the credits fill the 800 x 600 picture: their centre line
LIGHT = bytes(1 if b >= 170 else 0 for b in range(256))


def light_columns(shot, py, x0, x1):
    """The columns from x0 up to x1 of row py of the picture whose three channels are all light."""
    start = ((shot.y + py) * shot.width + shot.x + x0) * shot.size
    row = shot.pixels[start:start + (x1 - x0) * shot.size]
    if shot.size == 6:
        row = row[0::2]
    row = row.translate(LIGHT)
    return {x0 + i for i, (r, g, b) in enumerate(zip(row[0::3], row[1::3], row[2::3])) if r and g and b}


def two_column_lines(shot):
    """The credit lines "Role ~ Name" in the shot: light rows grouped into bands of a text line's
    height; in each band the "~" starts at the centre line, a space stands on both sides of it,
    the role ends left of it and the name begins right of it, and the space left of the "~" shows
    the dark scene. A role and a name run together ("Role~Name") or dark text show none."""
    cx = CREDITS_CENTRE
    rows = {py: light_columns(shot, py, cx - 150, cx + 150) for py in range(60, 540)}
    bands, start = [], None
    for py in range(60, 541):
        if py < 540 and rows[py]:
            start = py if start is None else start
        elif start is not None:
            bands.append((start, py))
            start = None
    found = 0
    for y0, y1 in bands:
        if not 8 <= y1 - y0 <= 20:
            continue
        lit = set().union(*(rows[py] for py in range(y0, y1)))
        tilde = sorted(px for px in lit if cx - 1 <= px <= cx + 10)
        if not tilde or tilde[0] > cx + 1:
            continue
        end = tilde[0]
        while end + 1 in lit:
            end += 1
        if end - tilde[0] > 9:
            continue
        space_left = [px for px in lit if cx - 4 <= px < tilde[0]]
        space_right = [px for px in lit if end < px <= end + 4]
        role = [px for px in lit if px < cx - 4]
        name = [px for px in lit if px > end + 4]
        gap = [shot.at(px, py) for px in range(cx - 4, cx - 1) for py in range(y0, y1)]
        dark = sum(sum(c) for c in gap) / (3 * len(gap)) < 120
        if not space_left and not space_right and role and name and dark:
            found += 1
    return found


def read_picture(path):
    """A picture of the staging tree: its colours and its alpha, as screenshots of its size."""
    def pnm(*options):
        return Shot(None, data=subprocess.run(["convert", path, "-auto-orient"] + list(options) + ["ppm:-"],
                                              check=True, stdout=subprocess.PIPE).stdout)
    return pnm("-alpha", "off"), pnm("-alpha", "extract")


class Picture:
    """What the credits should show of a picture: points where it is opaque, in its colours, and
    points where it is clear."""

    def __init__(self, path):
        colours, alpha = read_picture(path)
        self.width, self.height = alpha.width, alpha.height
        step = max(1, self.width // 24)
        grid = [(px, py) for py in range(0, self.height, step) for px in range(0, self.width, step)]
        self.opaque = [(px, py, colours.at(px, py)) for px, py in grid if alpha.at(px, py)[0] == 255]
        self.clear = [(px, py) for px, py in grid if alpha.at(px, py)[0] == 0]
        # A few opaque points spread over the picture turn most places down at once.
        self.probe = self.opaque[len(self.opaque) // 2::max(1, len(self.opaque) // 9)]

    def shown(self, shot):
        """Whether the picture stands whole in the shot at some height in the middle of the
        picture, centred on the credits' centre line (within a few pixels: the frame is cropped
        to what it shows): its opaque points in its own colours (a passing fish may cover a few)
        and where it is clear the scene, never black."""
        def same(ox, oy, point):
            px, py, colour = point
            return near(shot.at(ox + px, oy + py), colour, 20)
        x0 = CREDITS_CENTRE - self.width // 2
        for oy in range(60, 540 - self.height):
            for ox in range(x0 - 12, x0 + 13):
                if sum(1 for point in self.probe if same(ox, oy, point)) < len(self.probe) - 2:
                    continue
                if sum(1 for point in self.opaque if same(ox, oy, point)) < 0.85 * len(self.opaque):
                    continue
                if all(max(shot.at(ox + px, oy + py)) >= 16 for px, py in self.clear):
                    return True
        return False


def credits(tree, x, y, paths):
    shots = [Shot(path, x, y) for path in paths]
    counts = [two_column_lines(shot) for shot in shots]
    print("two-column lines per screenshot:", counts)
    ok = max(counts) >= 4
    names = [line.strip()[len("FRAME:"):] for line in open(os.path.join(tree, "Credits.txt"), encoding="latin-1")
             if line.startswith("FRAME:")]
    if not names:
        print("no pictures in the credits")
        ok = False
    for name in names:
        picture = Picture(os.path.join(tree, "Resources", name + ".TGA"))
        shown = [i for i, shot in enumerate(shots) if picture.shown(shot)]
        print("%s: whole in screenshots %s" % (name, shown))
        ok = ok and bool(shown)
    return ok


def main(command, *args):
    if command == "ask":
        path, x, y, question = args
        return QUESTIONS[question](Shot(path, int(x), int(y)))
    if command == "changed":
        a, b, *numbers = args
        print(changed(a, b, *(int(n) for n in numbers)))
        return True
    if command == "boxes":
        path, x, y, *points = args
        print(boxes(Shot(path, int(x), int(y)), [tuple(int(v) for v in p.split(",")) for p in points]))
        return True
    if command == "bar":
        path, x, y = args
        print(bar(Shot(path, int(x), int(y))))
        return True
    if command == "board-set":
        board_set(args[0], args[1:])
        return True
    if command == "holds":
        path, text = args
        return text in saved_text(path)
    if command == "credits":
        tree, x, y, *paths = args
        return credits(tree, int(x), int(y), paths)
    checks = {"edited-set": edited_set, "stopped-game": stopped_game, "summaries": summaries}
    if command in checks:
        return checks[command](*args)
    sys.exit("unknown command " + command)


if __name__ == "__main__":
    sys.exit(0 if main(*sys.argv[1:]) else 1)
