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
"""
import re
import sys
import zlib


class Shot:
    """An `import` screenshot; some servers give it 16-bit channels."""

    def __init__(self, path, x=0, y=0):
        data = open(path, "rb").read()
        parts = data.split(maxsplit=4)
        self.width = int(parts[1])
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


def light_text(shot):
    """The welcome line's light text in the band (300..500, 20..45)."""
    return sum(1 for py in range(20, 45) for px in range(300, 500) if min(shot.at(px, py)) > 200) > 40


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

    bands = {"Background:": (334, 296, 413, 309), "Fish:": (380, 322, 413, 335), "Full Screen": (374, 344, 442, 357),
             "Ocean Floor": (426, 296, 499, 309), "Stay in Background": (426, 322, 541, 335)}
    counts = {name: dark(*band) for name, band in bands.items()}
    slider = dark(330, 266, 415, 286)
    left = dark(285, 296, 333, 309) + dark(285, 322, 378, 335)
    print(counts, "slider", slider, "left", left)
    gaps = dark(334, 311, 413, 319) + dark(334, 338, 413, 343)
    return all(count > 25 for count in counts.values()) and slider > 10 and left == 0 and gaps == 0


# The questions, in coordinates of the 800 x 600 picture.
QUESTIONS = {
    # the loading screen's sky at (20, 20), once it has faded in
    "loading": lambda s: near(s.at(20, 20), (153, 191, 222), 12),
    # the main menu's panel caption at (320, 310)
    "menu": lambda s: near(s.at(320, 310), BEIGE),
    # the welcome line above the scene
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
    # the "Out of Time" box: its pale body across the middle of the screen
    "out-of-time-box": lambda s: all(c[1] > 200 and c[2] > 200 for c in (s.at(160, 280), s.at(640, 280))),
    # the set chooser's beige caption at (330, 165)
    "chooser": lambda s: near(s.at(330, 165), (215, 189, 136)),
    # the level chooser's caption, higher up at (330, 132)
    "levels": lambda s: near(s.at(330, 132), (216, 192, 139)) and not near(s.at(330, 165), (215, 189, 136)),
    # the display dialog's caption
    "dialog": lambda s: near(s.at(330, 205), (215, 189, 136)) and near(s.at(460, 205), (218, 192, 138)),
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
    checks = {"edited-set": edited_set, "stopped-game": stopped_game, "summaries": summaries}
    if command in checks:
        return checks[command](*args)
    sys.exit("unknown command " + command)


if __name__ == "__main__":
    sys.exit(0 if main(*sys.argv[1:]) else 1)
