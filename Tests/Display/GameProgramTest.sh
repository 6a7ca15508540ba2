#!/usr/bin/env bash
# The game program itself, run as a user runs it: GameProgramTest.sh <check> <marlowind>.
#   window        (under an X server with a white root; third argument: the staging tree of the
#                 data set) the 800 x 600 window shows the loading screen's picture from the tree;
#                 a key typed on it (xdotool) ends the slide show's wait and the composed scene
#                 follows (the first level in front of the first shipped scene, "BG1", whose back
#                 picture from the tree shows where nothing covers it); Ctrl+Q ends it with status 0
#   build-all-data  "BuildAllData" on the dummy drivers loads every item of every list, status 0
#   quit-request  the request to close, as the close box sends it (SDL turns SIGTERM into
#                 it), ends it with status 0
#   sdl-failure   with a video driver that does not exist, SDL's failure text and status 1
#   crash         a segmentation fault: the crash message with the program path, status 42
#   level-editor  (under an X server) a profile whose selected set is the per-user "Mine" of two
#                 boards: F6 shows the editor's palette; a click selects a cell, a middle click
#                 locks one, a right drag makes a row unplayable, "+" inserts a column after the
#                 selected one, backquote opens the "Levels" table where Shift+Down moves board 1
#                 down and Return closes it; Escape leaves the editor and Ctrl+Q ends the game.
#                 The set's file (a compressed block) then holds the new order and cells; after
#                 a restart F6 shows the edited board.
#   pause-menu    (under an X server) the profile "Ann": Play Game on the main menu starts the
#                 first level; Escape opens "Paused" centred over the board, Escape again
#                 continues; Escape and "Stop Game" bring back the main menu with the welcome
#                 line; its "Exit" ends the game with status 0 and "Stats.dat" still holds "Ann"
#   display-options  (under an X server) the pause menu's "Display Option" over play: the
#                 "General" page's three rows below the slider; "Black" blackens the scene at once
#                 and stores "Background Image" 0; " Full Screen" switches, and the box, the stored
#                 "Full Screen" and where the picture stands on the display all agree
#   boardsets-save  (under an X server) four per-user sets: "Play Game" opens the set chooser,
#                 "Cancel" and "Exit" end the game; "Boardsets.dat" then holds the six sets' summaries
#                 and a second start reads it without setting it aside
#   main-menu     (under an X server) the first start without "Stats.dat": the panel centred with
#                 its top at y 300, the hover box changing over "Play Game", "New Player", "Ann"
#                 and Return into level 1, Ctrl+Q with status 0 and "Ann" in "Stats.dat"; then a
#                 start over a damaged "Stats.dat": its message box over the menu, no welcome
#                 line, "Stats.dat.damaged" beside
#   data-folder   (third argument: the staging tree of the data set) "--data" with a copy of the
#                 tree, named relative to the working folder: "BuildAllData" loads every item from
#                 it, and a quit request ends a plain start, both with status 0; "--data" with an
#                 empty folder finds no data although the archive lies beside the program (status
#                 255, the data message); a missing or absent folder is refused with status 1
#   loading-display  (under an X server) the start slowed down: the loading bar grows inside its
#                 outline at the place of the shipped options; a focus change and a full-screen
#                 toggle while loading leave the start whole: the main menu follows, Ctrl+Q ends it
#   out-of-time   (under an X server) a per-user board of 3 seconds runs out: the "Out of Time"
#                 box's "Stop For Now" brings back the main menu and costs an extra life
# Each check runs with a home and settings of its own.
set -u
check=$1
game=$2
work=$(mktemp -d)
pid=
# A check that fails half-way leaves no game behind.
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export HOME=$work XDG_DATA_HOME=$work/data
# A first start would take the whole screen: the window is what is checked. The settings file
# is named after the product ("CD.INI" where the program's folder cannot be written); each value
# is a file of its own.
for file in Marlowind.CFG MarlowindCD.INI; do
  options=$XDG_DATA_HOME/Marlowind/INI/$file/Options
  mkdir -p "$options"
  printf '0' > "$options/Full Screen"
done

fail() { echo "FAILED: $*"; exit 1; }

# The lines of a profile that has seen every tutorial card (for printf): the checks drive the
# game itself, and a card with a continue button would take their keys and clicks.
seen_cards_history() {
  local cards="" card
  for card in "Flocktap" "Editor Intro" "Editor Help" "Zu Zode Continue" "Spawn Zu Zode" "Timer" \
      "Power-up Shortcut Tip" "Swap to Match 3" "Stuck Section" "Locked Tile" "Undo Discovered" "Undo Avoided" \
      "Wooden Boxes Are Special" "Boxes are broken" "Break This Box" "Try to beak boxes" "Power-up Ready" \
      "Power-up Selected" "Power-up Not Charged"; do
    cards="${cards}Has Been Displayed=${card}\\r\\n"
  done
  echo "Dynamic Properties=1\\r\\n{\\r\\nTutorial History=CTutorialHistory\\r\\n{\\r\\nHave Been Displayed=Array\\r\\n{\\r\\nItem Count=19\\r\\n${cards}}\\r\\n}\\r\\n}\\r\\n"
}

# Waits (up to 20 s) until the process catches the signal (its number), that is, until the
# handler that SDL or the program installs for it is in. Until the background child has run the
# game it is a copy of this shell, which catches SIGTERM itself because of the EXIT trap: a
# signal sent then would end the copy, not test the game.
game_exe=$(readlink -f "$game")
wait_for_handler() {
  local pid=$1 signal=$2
  for _ in $(seq 200); do
    local mask
    if [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" != "$game_exe" ]; then
      [ -e "/proc/$pid" ] || return 1
      sleep 0.1
      continue
    fi
    mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$pid/status" 2>/dev/null) || return 1
    [ -n "$mask" ] && (( (16#$mask >> (signal - 1)) & 1 )) && return 0
    sleep 0.1
  done
  return 1
}

# Waits for the process to end by itself, at most 20 s (then it is killed: status 137).
wait_for_end() {
  local pid=$1 watchdog status
  ( sleep 20 && kill -KILL "$pid" ) >/dev/null 2>&1 &
  watchdog=$!
  wait "$pid" 2>/dev/null
  status=$?
  kill "$watchdog" 2>/dev/null
  wait "$watchdog" 2>/dev/null
  return $status
}

case $check in
window)
  tree=${3:?the staging tree}
  picture="$tree/Resources/Loading Screen.TGA"
  [ -f "$picture" ] || fail "no loading screen picture $picture"
  # The part of the picture that nothing is written over (the title and "Loading" lie lower).
  region=760x160+20+20
  convert "$picture" -auto-orient -crop "$region" +repage -alpha off "$work/expected.ppm" || fail "cannot read $picture"
  "$game" >"$work/out" 2>&1 &
  pid=$!
  # At most 40 s of wall time, however slowly a loaded machine runs the loop.
  deadline=$((SECONDS + 40))
  while [ "$SECONDS" -lt "$deadline" ]; do
    timeout 5 xwininfo -root -tree 2>/dev/null | grep -q '"Marlowind".*800x600' && break
    sleep 0.1
  done
  info=$(timeout 5 xwininfo -root -tree | grep '"Marlowind".*800x600') ||
    { cat "$work/out"; timeout 5 xwininfo -root -tree; fail "no 800x600 window titled Marlowind on $DISPLAY"; }
  geometry=$(echo "$info" | grep -o '800x600+[0-9]*+[0-9]*')
  x=$(echo "$geometry" | cut -d+ -f2)
  y=$(echo "$geometry" | cut -d+ -f3)
  pixel() { convert "$work/shot.ppm" -format "%[pixel:p{$1,$2}]" info:; }
  # The first scene's back picture at the two places the check looks at.
  scene="$tree/Resources/Scenery/Sunlit Shallows Back.TGA"
  [ -f "$scene" ] || fail "no back picture of the first scene $scene"
  scene_pixel() { convert "$scene" -auto-orient -alpha off -format "%[pixel:p{$1,$2}]" info:; }
  scene_inside=$(scene_pixel 200 150)
  scene_corner=$(scene_pixel 20 20)
  is_scene() { [ "$1" = "$2" ]; }
  # The maker's mark shows first, for about 3 s, and fades out; the loading screen follows: the
  # window's top part must be the picture's, pixel for pixel within a small tolerance (the fade
  # runs through darker copies of it first).
  loading=
  for _ in $(seq 40); do
    timeout 20 import -window root "$work/shot.ppm" || fail "import failed"
    convert "$work/shot.ppm" -crop "${region%%+*}+$((x + 20))+$((y + 20))" +repage "$work/shown.ppm"
    differing=$(compare -metric AE -fuzz 2% "$work/expected.ppm" "$work/shown.ppm" null: 2>&1)
    # At most one pixel in a thousand may differ.
    case $differing in ''|*[!0-9]*) ;; *) [ "$differing" -le 121 ] && { loading=yes; break; } ;; esac
    sleep 0.5
  done
  [ -n "$loading" ] || { cat "$work/out"; fail "the loading screen never showed (last: $differing pixels of $region differ)"; }
  # Keys as a user types them: the window takes the keyboard focus, then the keys go through
  # the X server's input (XTEST), not as events sent to the window. A key ends the slide show's
  # wait; the game's own scene follows.
  window=$(echo "$info" | awk '{ print $1 }')
  command -v xdotool >/dev/null || { kill -KILL "$pid"; fail "xdotool is missing"; }
  timeout 10 xdotool windowfocus --sync "$window" || { kill -KILL "$pid"; fail "the window took no focus"; }
  timeout 10 xdotool key space || { kill -KILL "$pid"; fail "xdotool could not type"; }
  for _ in $(seq 40); do
    sleep 0.5
    timeout 20 import -window root "$work/shot.ppm" || fail "import failed"
    inside=$(pixel $((x + 200)) $((y + 150)))
    corner=$(pixel $((x + 20)) $((y + 20)))
    is_scene "$inside" "$scene_inside" && is_scene "$corner" "$scene_corner" && break
  done
  outside=$(pixel $((x + 850)) $((y + 650)))
  echo "window at $x,$y; inside $inside, corner $corner, root $outside"
  [ "$outside" != "$inside" ] || fail "the window's picture is the root's colour"
  is_scene "$inside" "$scene_inside" && is_scene "$corner" "$scene_corner" ||
    fail "the scene's back picture is not shown: $inside, $corner (the picture has $scene_inside, $scene_corner)"
  kill -0 "$pid" 2>/dev/null || fail "the game ended after the key"
  timeout 10 xdotool key ctrl+q || { kill -KILL "$pid"; fail "xdotool could not type"; }
  wait_for_end "$pid"
  status=$?
  pid=
  [ "$status" -eq 0 ] || { cat "$work/out"; fail "status $status after Ctrl+Q, not 0"; }
  ;;
build-all-data)
  SDL_VIDEODRIVER=dummy "$game" BuildAllData >"$work/out" 2>&1 &
  pid=$!
  wait_for_end "$pid"
  status=$?
  pid=
  [ "$status" -eq 0 ] || { cat "$work/out"; fail "status $status after BuildAllData, not 0"; }
  ;;
quit-request)
  SDL_VIDEODRIVER=dummy "$game" >"$work/out" 2>&1 &
  pid=$!
  wait_for_handler "$pid" 15 || { kill -KILL "$pid"; fail "SDL never took SIGTERM"; }
  kill -TERM "$pid"          # SDL turns it into the quit request the close box sends
  wait_for_end "$pid"
  status=$?
  pid=
  [ "$status" -eq 0 ] || { cat "$work/out"; fail "status $status after the quit request, not 0"; }
  ;;
sdl-failure)
  SDL_VIDEODRIVER=no-such-driver "$game" >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" -eq 1 ] || fail "status $status, not 1"
  grep -q '^ERROR: SDL_Init() failed: .\+' "$work/err" || { cat "$work/err"; fail "no SDL_Init message"; }
  ;;
crash)
  SDL_VIDEODRIVER=dummy "$game" >"$work/out" 2>&1 &
  pid=$!
  wait_for_handler "$pid" 11 || { kill -KILL "$pid"; fail "the crash handler was never installed"; }
  kill -SEGV "$pid"
  wait "$pid"
  status=$?
  pid=
  [ "$status" -eq 42 ] || fail "status $status, not 42"
  grep -qx "$game: crashed with signal 11" "$work/out" || { cat "$work/out"; fail "no crash message"; }
  ;;
level-editor)
  # The set: "First" (6 x 6, every cell playable) and "Second" (5 x 5), selected by the profile
  # "Ann" of the statistics (a plain object text is read as well as the compressed form).
  levels=$XDG_DATA_HOME/Marlowind/Levels
  mkdir -p "$levels"
  # Ann has seen every tutorial card: a card with a continue button would hold the input.
  history=$(seen_cards_history)
  printf "CStats\r\n{\r\nPlayers=Array\r\n{\r\nItem Count=1\r\nPlayer=CPlayerStats\r\n{\r\nName=Ann\r\nSelected BoardSet=./Levels/Mine\r\n${history}}\r\n}\r\nCurrent Player=0\r\n}\r\n" \
    > "$XDG_DATA_HOME/Marlowind/Stats.dat"
  python3 - "$levels/Mine.qzt" <<'PYTHON'
import sys
def board(comment, size):
    tiles = "".join("Tile=CTile\r\n{\r\nIs Playable=1\r\n}\r\n" for _ in range(size * size))
    return ("Board=CBoardLayout\r\n{\r\nComment=%s\r\nSize=%d,%d\r\nTiles=Array\r\n{\r\nItem Count=%d\r\n%s}\r\n}\r\n"
            % (comment, size, size, size * size, tiles))
text = ("CBoardSetUserMade\r\n{\r\nBoard List=Array\r\n{\r\nItem Count=2\r\n"
        + board("First", 6) + board("Second", 5) + "}\r\n}\r\n")
open(sys.argv[1], "w", newline="").write(text)
PYTHON
  "$game" >"$work/out" 2>&1 &
  pid=$!
  deadline=$((SECONDS + 40))
  while [ "$SECONDS" -lt "$deadline" ]; do
    timeout 5 xwininfo -root -tree 2>/dev/null | grep -q '"Marlowind".*800x600' && break
    sleep 0.1
  done
  info=$(timeout 5 xwininfo -root -tree | grep '"Marlowind".*800x600') || { cat "$work/out"; fail "no game window"; }
  geometry=$(echo "$info" | grep -o '800x600+[0-9]*+[0-9]*')
  x=$(echo "$geometry" | cut -d+ -f2)
  y=$(echo "$geometry" | cut -d+ -f3)
  window=$(echo "$info" | awk '{ print $1 }')
  pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }
  # Every press is held for a while, as a hand holds it, and the program gets time to see it.
  key() { timeout 10 xdotool keydown "$1" sleep 0.12 keyup "$1" sleep 0.3 || fail "xdotool could not type $1"; }
  click() {  # window x, window y, button
    timeout 10 xdotool mousemove $((x + $1)) $((y + $2)) sleep 0.2 mousedown "$3" sleep 0.12 mouseup "$3" sleep 0.3 ||
      fail "xdotool could not click"
  }
  # The loading screen, then a key ends the slide show's wait and play starts on "First".
  for _ in $(seq 60); do
    timeout 20 import -window root "$work/shot.ppm" || fail "import failed"
    case $(pixel "$work/shot.ppm" $((x + 20)) $((y + 20))) in srgb\(14,44,78\)) break ;; esac
    sleep 0.5
  done
  timeout 10 xdotool windowfocus --sync "$window" || fail "the window took no focus"
  key space
  for _ in $(seq 60); do
    timeout 20 import -window root "$work/shot.ppm" || fail "import failed"
    case $(pixel "$work/shot.ppm" $((x + 20)) $((y + 20))) in srgb\(14,44,78\)) sleep 0.5 ;; *) break ;; esac
  done
  sleep 3
  timeout 20 import -window root "$work/before.ppm" || fail "import failed"
  key F6
  sleep 1
  timeout 20 import -window root "$work/editor.ppm" || fail "import failed"
  # The palette stands at (550, 100) of the screen: its place changed.
  changed=$(python3 - "$work/before.ppm" "$work/editor.ppm" $((x + 560)) $((y + 105)) <<'PYTHON'
import sys
def read(path):
    data = open(path, "rb").read()
    parts = data.split(maxsplit=4)
    # import writes 16-bit channels on some servers
    return int(parts[1]), (6 if int(parts[3]) > 255 else 3), parts[4]
w, size, a = read(sys.argv[1])
_, _, b = read(sys.argv[2])
x0, y0 = int(sys.argv[3]), int(sys.argv[4])
count = 0
for y in range(y0, y0 + 20):
    for x in range(x0, x0 + 150):
        i = (y * w + x) * size
        count += a[i:i + size] != b[i:i + size]
print(count)
PYTHON
)
  [ "$changed" -gt 300 ] || { cat "$work/out"; fail "no palette after F6 ($changed pixels changed)"; }
  # The 6 x 6 board stands at (280, 180); cell (c, r) has its centre at (300 + 40c, 200 + 40r).
  click 300 200 1                       # cell (0, 0) selected
  click 340 200 2                       # cell (1, 0) locked once
  # A right drag along row 5, one cell at a time: each cell the mouse reaches.
  timeout 10 xdotool mousemove $((x + 300)) $((y + 400)) sleep 0.2 mousedown 3 sleep 0.12 \
    mousemove $((x + 340)) $((y + 400)) sleep 0.15 mousemove $((x + 380)) $((y + 400)) sleep 0.15 \
    mousemove $((x + 420)) $((y + 400)) sleep 0.15 mousemove $((x + 460)) $((y + 400)) sleep 0.15 \
    mousemove $((x + 500)) $((y + 400)) sleep 0.15 mouseup 3 sleep 0.3 || fail "xdotool could not drag"
  click 500 280 1                       # cell (5, 2) selected
  key plus                              # "Insert Column After"
  key grave                             # "Edit Level SET"
  timeout 10 xdotool keydown shift sleep 0.1 keydown Down sleep 0.12 keyup Down sleep 0.1 keyup shift sleep 0.3 ||
    fail "xdotool could not type Shift+Down"
  key Return                            # the row in play: the table only closes
  key Escape
  kill -0 "$pid" 2>/dev/null || { cat "$work/out"; fail "the game ended during the edits"; }
  timeout 10 xdotool keydown ctrl sleep 0.1 keydown q sleep 0.12 keyup q keyup ctrl || fail "xdotool could not type"
  # Waited for here, not with wait_for_end: its watchdog's subshell, when killed, would run this
  # script's exit trap and remove the folder still to be checked.
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  pid=
  [ "$status" -eq 0 ] || { cat "$work/out"; fail "status $status after Ctrl+Q, not 0"; }
  python3 - "$levels/Mine.qzt" <<'PYTHON' || { cat "$work/out"; fail "the set's file does not hold the edits"; }
import sys, zlib
data = open(sys.argv[1], "rb").read()
text = zlib.decompress(data[9:]).decode("latin-1") if data[:1] == b"\x01" else data.decode("latin-1")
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
    sys.exit(1)
PYTHON
  # After a restart F6 shows the edits: board 1 is now "Second" (5 x 5 from (300, 200)), and ">"
  # steps to "First", now 7 x 6 from (260, 180): the inserted column at its right edge and the
  # painted bottom row without boxes.
  "$game" >"$work/out" 2>&1 &
  pid=$!
  deadline=$((SECONDS + 40))
  while [ "$SECONDS" -lt "$deadline" ]; do
    timeout 5 xwininfo -root -tree 2>/dev/null | grep -q '"Marlowind".*800x600' && break
    sleep 0.1
  done
  info=$(timeout 5 xwininfo -root -tree | grep '"Marlowind".*800x600') || { cat "$work/out"; fail "no game window after the restart"; }
  geometry=$(echo "$info" | grep -o '800x600+[0-9]*+[0-9]*')
  x=$(echo "$geometry" | cut -d+ -f2)
  y=$(echo "$geometry" | cut -d+ -f3)
  window=$(echo "$info" | awk '{ print $1 }')
  for _ in $(seq 60); do
    timeout 20 import -window root "$work/shot.ppm" || fail "import failed"
    case $(pixel "$work/shot.ppm" $((x + 20)) $((y + 20))) in srgb\(14,44,78\)) break ;; esac
    sleep 0.5
  done
  timeout 10 xdotool windowfocus --sync "$window" || fail "the window took no focus"
  key space
  for _ in $(seq 60); do
    timeout 20 import -window root "$work/shot.ppm" || fail "import failed"
    case $(pixel "$work/shot.ppm" $((x + 20)) $((y + 20))) in srgb\(14,44,78\)) sleep 0.5 ;; *) break ;; esac
  done
  sleep 3
  key F6
  sleep 1
  timeout 20 import -window root "$work/restarted.ppm" || fail "import failed"
  # Whether the cells at the points (x,y ...) of the last screenshot show a box: wooden brown,
  # red above blue, where the scene is blue.
  boxes() {
    python3 - "$work/restarted.ppm" "$x" "$y" "$@" <<'PYTHON'
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(maxsplit=4)
width, size, pixels = int(parts[1]), (6 if int(parts[3]) > 255 else 3), parts[4]
ox, oy = int(sys.argv[2]), int(sys.argv[3])
points = [tuple(int(v) for v in p.split(",")) for p in sys.argv[4:]]
def box(px, py):
    i = ((oy + py) * width + ox + px) * size
    r, g, b = (pixels[i + k * (size // 3)] for k in range(3))
    return r > b + 40
print(" ".join("1" if box(px, py) else "0" for px, py in points))
PYTHON
  }
  # Inside board 1 at its corners and centre; just outside it, left and right.
  first=$(boxes 310,210 490,390 400,300 290,300 510,300)
  [ "$first" = "1 1 1 0 0" ] || { cat "$work/out"; fail "board 1 after the restart is not the 5 x 5 \"Second\" ($first)"; }
  timeout 10 xdotool mousemove $((x + 772)) $((y + 140)) sleep 0.2 mousedown 1 sleep 0.12 mouseup 1 sleep 0.3 ||
    fail "xdotool could not click"       # ">"
  sleep 1
  timeout 20 import -window root "$work/restarted.ppm" || fail "import failed"
  # Columns 0 and 5 of rows 0 and 4 (column 0 from 260: the board is 7 columns wide); column 1
  # and 5 of the painted row 5; left of column 0; the inserted column 6, unplayable as new cells are.
  second=$(boxes 270,200 480,200 270,360 480,360 300,400 480,400 250,300 520,200)
  [ "$second" = "1 1 1 1 0 0 0 0" ] ||
    { cat "$work/out"; fail "board 2 after the restart does not show the 7 columns and the painted row ($second)"; }
  key Escape
  kill -0 "$pid" 2>/dev/null || { cat "$work/out"; fail "the game ended after the restart"; }
  timeout 10 xdotool keydown ctrl sleep 0.1 keydown q sleep 0.12 keyup q keyup ctrl || fail "xdotool could not type"
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  pid=
  [ "$status" -eq 0 ] || { cat "$work/out"; fail "status $status after Ctrl+Q after the restart, not 0"; }
  ;;
pause-menu)
  # Ann has seen every tutorial card: a card with a continue button would take the Escape.
  history=$(seen_cards_history)
  printf "CStats\r\n{\r\nPlayers=Array\r\n{\r\nItem Count=1\r\nPlayer=CPlayerStats\r\n{\r\nName=Ann\r\n${history}}\r\n}\r\nCurrent Player=0\r\n}\r\n" \
    > "$XDG_DATA_HOME/Marlowind/Stats.dat"
  "$game" >"$work/out" 2>&1 &
  pid=$!
  deadline=$((SECONDS + 40))
  while [ "$SECONDS" -lt "$deadline" ]; do
    timeout 5 xwininfo -root -tree 2>/dev/null | grep -q '"Marlowind".*800x600' && break
    sleep 0.1
  done
  info=$(timeout 5 xwininfo -root -tree | grep '"Marlowind".*800x600') || { cat "$work/out"; fail "no game window"; }
  geometry=$(echo "$info" | grep -o '800x600+[0-9]*+[0-9]*')
  x=$(echo "$geometry" | cut -d+ -f2)
  y=$(echo "$geometry" | cut -d+ -f3)
  window=$(echo "$info" | awk '{ print $1 }')
  key() { timeout 10 xdotool keydown "$1" sleep 0.12 keyup "$1" sleep 0.3 || fail "xdotool could not type $1"; }
  click() {  # window x, window y
    timeout 10 xdotool mousemove $((x + $1)) $((y + $2)) sleep 0.2 mousedown 1 sleep 0.12 mouseup 1 sleep 0.3 ||
      fail "xdotool could not click"
  }
  # What the screen shows, by a few pixels of the window (coordinates of the 800 x 600 screen):
  #   menu     the main menu's panel caption (the shipped theme's beige) at (320, 310)
  #   welcome  the welcome line's light text in the band (300..500, 20..45)
  #   board    the board's top-left cell at (270, 170), not the scene's blue
  #   paused   the pause menu's pale body on both sides of its buttons, (345, 300) and (453, 300),
  #            where the board shows the cells' wooden edges
  shows() {
    timeout 20 import -window root "$work/shot.ppm" || fail "import failed"
    python3 - "$work/shot.ppm" "$x" "$y" "$1" <<'PYTHON'
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(maxsplit=4)
width, depth, pixels = int(parts[1]), int(parts[3]), parts[4]
size = 6 if depth > 255 else 3
ox, oy = int(sys.argv[2]), int(sys.argv[3])
def at(px, py):
    i = ((oy + py) * width + ox + px) * size
    return tuple(pixels[i + k * (size // 3)] for k in range(3))
def near(c, e, t=14):
    return all(abs(a - b) <= t for a, b in zip(c, e))
what = sys.argv[4]
if what == "menu":
    ok = near(at(320, 310), (213, 188, 137))
elif what == "welcome":
    ok = sum(1 for py in range(20, 45) for px in range(300, 500) if min(at(px, py)) > 200) > 40
elif what == "board":
    ok = not near(at(270, 170), (16, 58, 96), 4)
elif what == "paused":
    ok = all(c[1] > 200 and c[2] > 200 for c in (at(345, 300), at(453, 300)))
sys.exit(0 if ok else 1)
PYTHON
  }
  wait_for() {  # what, seconds
    for _ in $(seq $(($2 * 2))); do
      shows "$1" && return 0
      sleep 0.5
    done
    return 1
  }
  # The loading screen waits for a key; the main menu follows.
  sleep 2
  timeout 10 xdotool windowfocus --sync "$window" || fail "the window took no focus"
  for _ in $(seq 30); do
    shows menu && break
    key space
    sleep 1
  done
  shows menu || { cat "$work/out"; fail "no main menu"; }
  shows welcome || fail "no welcome line on the main menu"
  click 394 340                         # "Play Game": Ann's first game starts at level 1
  wait_for board 20 || { cat "$work/out"; fail "no board after Play Game"; }
  sleep 3                               # the board fades in before it can be paused
  key Escape
  wait_for paused 5 || fail "Escape opened no pause menu"
  cp "$work/shot.ppm" "$work/paused.ppm"
  key Escape
  sleep 1
  shows paused && fail "Escape did not continue"
  shows board || fail "no board after Continue"
  key Escape
  wait_for paused 5 || fail "Escape opened no pause menu the second time"
  click 399 367                         # "Stop Game"
  wait_for menu 10 || fail "Stop Game brought back no main menu"
  shows welcome || fail "no welcome line after Stop Game"
  kill -0 "$pid" 2>/dev/null || { cat "$work/out"; fail "the game ended"; }
  click 394 458                         # "Exit"
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  pid=
  [ "$status" -eq 0 ] || { cat "$work/out"; fail "status $status after Exit, not 0"; }
  python3 - "$XDG_DATA_HOME/Marlowind/Stats.dat" <<'PYTHON' || fail "Stats.dat does not hold Ann"
import sys, zlib
data = open(sys.argv[1], "rb").read()
text = zlib.decompress(data[9:]).decode("latin-1") if data[:1] == b"\x01" else data.decode("latin-1")
sys.exit(0 if "Name=Ann" in text else 1)
PYTHON
  ;;
main-menu)
  # The first start without "Stats.dat": the main menu's panel stands centred with its top at
  # y 300; the pointer over "Play Game" changes the hover box (600, 250)-(780, 330) within 0.5 s;
  # the click opens "New Player", and "Ann" with Return starts level 1 (the board, no panel);
  # Ctrl+Q ends with status 0 and "Stats.dat" holds "Ann". A second start over a damaged
  # "Stats.dat": the menu without a welcome line, a message box over it that Return closes, and
  # "Stats.dat.damaged" beside.
  stats=$XDG_DATA_HOME/Marlowind/Stats.dat
  start_game() {
    "$game" >"$work/out" 2>&1 &
    pid=$!
    deadline=$((SECONDS + 40))
    while [ "$SECONDS" -lt "$deadline" ]; do
      timeout 5 xwininfo -root -tree 2>/dev/null | grep -q '"Marlowind".*800x600' && break
      sleep 0.1
    done
    info=$(timeout 5 xwininfo -root -tree | grep '"Marlowind".*800x600') || { cat "$work/out"; fail "no game window"; }
    geometry=$(echo "$info" | grep -o '800x600+[0-9]*+[0-9]*')
    x=$(echo "$geometry" | cut -d+ -f2)
    y=$(echo "$geometry" | cut -d+ -f3)
    window=$(echo "$info" | awk '{ print $1 }')
  }
  key() { timeout 10 xdotool keydown "$1" sleep 0.12 keyup "$1" sleep 0.3 || fail "xdotool could not type $1"; }
  shot() { timeout 20 import -window root "$work/$1.ppm" || fail "import failed"; }
  # Asks the screenshot a question (coordinates of the 800 x 600 screen):
  #   menu     the main menu's panel caption (the shipped theme's beige) at (320, 310)
  #   panel    the panel stands out from the dark blue scene: above its caption at x 370, 400
  #            and 430 (the median of the three, as a fish may pass) from 3 pixels above y 300,
  #            where the caption plate that straddles its top edge begins; its body centred on
  #            x 400
  #   asked    "New Player" in place of the menu: its caption plate at (320, 262), no panel
  #   box      a message box over the menu: its pale body left and right of the panel, at
  #            (150, 340) and (650, 340), below its text
  #   welcome  the welcome line's light text in the band (300..500, 20..45)
  #   board    the board's top-left cell at (270, 170), not the scene's blue
  #   changed  (second shot) at least 150 pixels of the box (600, 250)-(780, 330) differ
  #   boxed    (second shot) the middle of the screen (250..550, 200..400) differs in at least
  #            4000 pixels: a window stood there in one of the two shots
  asks() {
    python3 - "$work/$1.ppm" "${3:-$work/$1.ppm}" "$x" "$y" "$2" <<'PYTHON'
import sys
def load(path):
    data = open(path, "rb").read()
    parts = data.split(maxsplit=4)
    return int(parts[1]), int(parts[3]), parts[4]
width, depth, pixels = load(sys.argv[1])
_, _, other = load(sys.argv[2])
size = 6 if depth > 255 else 3
ox, oy = int(sys.argv[3]), int(sys.argv[4])
def at(px, py, source=pixels):
    i = ((oy + py) * width + ox + px) * size
    return tuple(source[i + k * (size // 3)] for k in range(3))
def near(c, e, t=14):
    return all(abs(a - b) <= t for a, b in zip(c, e))
beige = (213, 188, 137)
def differing(left, top, right, bottom):
    return sum(1 for py in range(top, bottom) for px in range(left, right) if at(px, py) != at(px, py, other))
what = sys.argv[5]
if what == "menu":
    ok = near(at(320, 310), beige)
elif what == "panel":
    def scene(c):
        return c[2] > c[0] + 30 and max(c) < 150
    def top(px):
        py = 310
        while py > 200 and not scene(at(px, py - 1)):
            py -= 1
        return py
    tops = sorted(top(px) for px in (370, 400, 430))
    def centre(py):
        left = right = 400
        while left > 0 and not scene(at(left - 1, py)):
            left -= 1
        while right < 799 and not scene(at(right + 1, py)):
            right += 1
        return (left + right) / 2
    centres = [centre(py) for py in (400, 440, 470)]
    ok = tops[1] == 297 and any(abs(c - 400) <= 1 for c in centres)
    if not ok:
        print("panel: tops", tops, "centres", centres)
elif what == "asked":
    c = at(320, 262)
    ok = c[0] > 190 and c[0] > c[1] > c[2] > 90 and not near(at(320, 310), beige)
elif what == "box":
    ok = all(min(at(px, 340)) > 170 for px in (150, 650))
elif what == "welcome":
    ok = sum(1 for py in range(20, 45) for px in range(300, 500) if min(at(px, py)) > 200) > 40
elif what == "board":
    ok = not near(at(270, 170), (16, 58, 96), 4)
elif what == "changed":
    ok = differing(600, 250, 780, 330) >= 150
elif what == "boxed":
    ok = differing(250, 200, 550, 400) >= 4000
sys.exit(0 if ok else 1)
PYTHON
  }
  wait_for() {  # what, seconds
    for _ in $(seq $(($2 * 2))); do
      shot now
      asks now "$1" && return 0
      sleep 0.5
    done
    return 1
  }
  # The loading screen waits for a key; the main menu follows.
  to_menu() {
    sleep 2
    timeout 10 xdotool windowfocus --sync "$window" || fail "the window took no focus"
    for _ in $(seq 30); do
      shot now
      asks now menu && break
      key space
      sleep 1
    done
    asks now menu || { cat "$work/out"; fail "no main menu"; }
  }
  ended() {
    for _ in $(seq 200); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid"
    status=$?
    pid=
  }

  start_game
  to_menu
  sleep 1
  shot calm
  asks calm panel || fail "the panel is not centred with its top at y 300"
  asks calm welcome && fail "a welcome line without a player"
  timeout 10 xdotool mousemove $((x + 394)) $((y + 340)) sleep 0.5 || fail "xdotool could not move"
  shot hover
  asks hover changed "$work/calm.ppm" || fail "the hover box did not change within 0.5 s over Play Game"
  timeout 10 xdotool mousedown 1 sleep 0.12 mouseup 1 sleep 1 || fail "xdotool could not click"
  shot asked
  asks asked asked || fail "Play Game opened no \"New Player\" in place of the menu"
  timeout 10 xdotool type --delay 120 Ann || fail "xdotool could not type"
  key Return
  wait_for board 20 || { cat "$work/out"; fail "no board after the new player's Return"; }
  asks now menu && fail "the panel is still shown over the board"
  timeout 10 xdotool keydown ctrl sleep 0.1 keydown q sleep 0.12 keyup q keyup ctrl || fail "xdotool could not type"
  ended
  [ "$status" -eq 0 ] || { cat "$work/out"; fail "status $status after Ctrl+Q, not 0"; }
  python3 - "$stats" <<'PYTHON' || fail "Stats.dat does not hold Ann"
import sys, zlib
data = open(sys.argv[1], "rb").read()
text = zlib.decompress(data[9:]).decode("latin-1") if data[:1] == b"\x01" else data.decode("latin-1")
sys.exit(0 if "Name=Ann" in text else 1)
PYTHON

  # Records that cannot be read: a stray brace. The loading screen waits for a key; the menu
  # follows with the box over it.
  printf 'CStats\r\n{\r\nCurrent Player=0\r\n{\r\n}\r\n' > "$stats"
  cp "$stats" "$work/damaged"
  start_game
  sleep 2
  timeout 10 xdotool windowfocus --sync "$window" || fail "the window took no focus"
  for _ in $(seq 30); do
    shot boxed
    asks boxed box && break
    asks boxed menu && break
    key space
    sleep 1
  done
  asks boxed box || { cat "$work/out"; fail "no message box over the first main menu"; }
  asks boxed welcome && fail "a welcome line over records that were set aside"
  cmp -s "$work/damaged" "$stats.damaged" || fail "no Stats.dat.damaged beside with the damaged bytes"
  grep -q 'Stats.dat.damaged' "$work/out" || { cat "$work/out"; fail "standard error does not name Stats.dat.damaged"; }
  key Return
  sleep 1
  shot closed
  asks closed box && fail "Return did not close the message box"
  asks closed boxed "$work/boxed.ppm" || fail "the message box left the screen as it was"
  asks closed menu || fail "no main menu after the message box"
  timeout 10 xdotool keydown ctrl sleep 0.1 keydown q sleep 0.12 keyup q keyup ctrl || fail "xdotool could not type"
  ended
  [ "$status" -eq 0 ] || { cat "$work/out"; fail "status $status after Ctrl+Q, not 0"; }
  ;;
display-options)
  # The display dialog opened from the pause menu over play. Its "General" page shows the rows
  # "Background:", "Fish:" and " Full Screen" below the brightness slider; choosing "Black" in
  # the background pop-up turns the scene behind the board black at once and stores "Background
  # Image" 0; checking " Full Screen" switches the mode (under Xvfb it may work or fail) and the
  # box then shows what the screen really is: a screen that took the whole 1024 x 768 display
  # shows the 800 x 600 picture in its middle, and "Full Screen" is stored as 1.
  # Ann has seen every tutorial card: a card with a continue button would take the Escape.
  history=$(seen_cards_history)
  printf "CStats\r\n{\r\nPlayers=Array\r\n{\r\nItem Count=1\r\nPlayer=CPlayerStats\r\n{\r\nName=Ann\r\n${history}}\r\n}\r\nCurrent Player=0\r\n}\r\n" \
    > "$XDG_DATA_HOME/Marlowind/Stats.dat"
  settings=$XDG_DATA_HOME/Marlowind/INI/Marlowind.CFG/Options
  "$game" >"$work/out" 2>&1 &
  pid=$!
  deadline=$((SECONDS + 40))
  while [ "$SECONDS" -lt "$deadline" ]; do
    timeout 5 xwininfo -root -tree 2>/dev/null | grep -q '"Marlowind".*800x600' && break
    sleep 0.1
  done
  info=$(timeout 5 xwininfo -root -tree | grep '"Marlowind".*800x600') || { cat "$work/out"; fail "no game window"; }
  geometry=$(echo "$info" | grep -o '800x600+[0-9]*+[0-9]*')
  x=$(echo "$geometry" | cut -d+ -f2)
  y=$(echo "$geometry" | cut -d+ -f3)
  window=$(echo "$info" | awk '{ print $1 }')
  key() { timeout 10 xdotool keydown "$1" sleep 0.12 keyup "$1" sleep 0.3 || fail "xdotool could not type $1"; }
  click() {  # screen x, screen y (of the 800 x 600 picture)
    timeout 10 xdotool mousemove $((x + $1)) $((y + $2)) sleep 0.2 mousedown 1 sleep 0.12 mouseup 1 sleep 0.3 ||
      fail "xdotool could not click"
  }
  # Questions about the last screenshot, in coordinates of the 800 x 600 picture at (x, y):
  #   menu / board / paused / dialog   what shows (the main menu's beige caption, a board
  #            cell that is not the scene's blue, the pause menu's pale body, the dialog's caption)
  #   rows     the three rows' dark texts in their bands below the slider, nothing between them
  #   black    the scene at the corners and beside the board is black
  #   boxdiff  how many pixels of the full-screen box differ from the first picture of the dialog
  ask() {
    python3 - "$work/shot.ppm" "$x" "$y" "$1" "$work/dialog.ppm" "${dialog_x:-0}" "${dialog_y:-0}" <<'PYTHON'
import sys
def read(path):
    data = open(path, "rb").read()
    parts = data.split(maxsplit=4)
    return int(parts[1]), (6 if int(parts[3]) > 255 else 3), parts[4]
width, size, pixels = read(sys.argv[1])
ox, oy = int(sys.argv[2]), int(sys.argv[3])
def at(px, py, image=None, origin=None):
    w, s, p = image or (width, size, pixels)
    bx, by = origin or (ox, oy)
    i = ((by + py) * w + bx + px) * s
    return tuple(p[i + k * (s // 3)] for k in range(3))
def near(c, e, t=14):
    return all(abs(a - b) <= t for a, b in zip(c, e))
def dark(x0, y0, x1, y1):
    return sum(1 for py in range(y0, y1) for px in range(x0, x1) if sum(at(px, py)) < 360)
what = sys.argv[4]
if what == "menu":
    ok = near(at(320, 310), (213, 188, 137))
elif what == "board":
    ok = not near(at(270, 170), (16, 58, 96), 4)
elif what == "paused":
    ok = all(c[1] > 200 and c[2] > 200 for c in (at(345, 300), at(453, 300)))
elif what == "dialog":
    ok = near(at(330, 205), (215, 189, 136)) and near(at(460, 205), (218, 192, 138))
elif what == "rows":
    bands = {"Background:": (285, 296, 366, 309), "Fish:": (330, 322, 366, 335), "Full Screen": (374, 344, 442, 357),
             "Ocean Floor": (377, 296, 450, 309), "Stay in Background": (377, 322, 497, 335)}
    counts = {name: dark(*band) for name, band in bands.items()}
    slider = dark(370, 266, 465, 286)
    print(counts, "slider", slider)
    # Nothing dark between the rows: the texts are in their own bands, not drawn over each other.
    gaps = dark(285, 311, 366, 319) + dark(285, 338, 366, 343)
    ok = all(count > 25 for count in counts.values()) and slider > 10 and gaps == 0
elif what == "black":
    ok = all(at(px, py) == (0, 0, 0) for px, py in ((20, 20), (780, 20), (700, 300), (100, 300)))
elif what == "boxdiff":
    before = read(sys.argv[5])
    bx, by = int(sys.argv[6]), int(sys.argv[7])
    print(sum(1 for py in range(345, 357) for px in range(358, 370) if at(px, py) != at(px, py, before, (bx, by))))
    ok = True
sys.exit(0 if ok else 1)
PYTHON
  }
  shoot() { timeout 20 import -window root "$work/shot.ppm" || fail "import failed"; }
  shows() { shoot; ask "$1" >/dev/null; }
  wait_for() {  # what, seconds
    for _ in $(seq $(($2 * 2))); do
      shows "$1" && return 0
      sleep 0.5
    done
    return 1
  }
  sleep 2
  timeout 10 xdotool windowfocus --sync "$window" || fail "the window took no focus"
  for _ in $(seq 30); do
    shows menu && break
    key space
    sleep 1
  done
  shows menu || { cat "$work/out"; fail "no main menu"; }
  click 394 340                         # "Play Game"
  wait_for board 20 || { cat "$work/out"; fail "no board after Play Game"; }
  sleep 3
  key Escape
  wait_for paused 5 || fail "Escape opened no pause menu"
  click 399 255                         # "Display Option"
  wait_for dialog 5 || fail "Display Option opened no dialog"
  sleep 0.5
  shoot
  cp "$work/shot.ppm" "$work/dialog.ppm"
  dialog_x=$x dialog_y=$y
  ask rows || fail "the General page does not show the three rows below the slider"
  ask black && fail "the scene is black before Black was chosen"
  [ "$(cat "$settings/Background Image" 2>/dev/null)" != 0 ] || fail "\"Background Image\" is 0 from the start"
  click 420 302                         # the "Background:" pop-up
  click 395 324                         # its "Black"
  sleep 0.5
  shows black || fail "choosing Black did not turn the scene black"
  shows dialog || fail "the dialog closed on the choice"
  [ "$(cat "$settings/Background Image" 2>/dev/null)" = 0 ] || fail "\"Background Image\" is not stored as 0"
  click 363 350                         # " Full Screen"
  sleep 3
  # Full screen on the 1024 x 768 display centres the 800 x 600 picture.
  shoot
  if ask dialog; then
    full=0
  else
    x=$(( (1024 - 800) / 2 )) y=$(( (768 - 600) / 2 ))
    ask dialog || { cat "$work/out"; fail "the dialog is neither in the window nor centred on the display"; }
    full=1
  fi
  changed=$(ask boxdiff)
  echo "full screen: $full; box pixels changed: $changed; stored: $(cat "$settings/Full Screen")"
  if [ "$full" = 1 ]; then
    [ "$changed" -gt 8 ] || fail "full screen, but the box is not checked"
  else
    [ "$changed" -le 2 ] || fail "still in a window, but the box changed"
  fi
  [ "$(cat "$settings/Full Screen")" = "$full" ] || fail "\"Full Screen\" stored is not $full"
  click 400 384                         # "Done": the pause menu again
  wait_for paused 5 || fail "Done did not bring back the pause menu"
  shows black || fail "the scene is no longer black after Done"
  kill -0 "$pid" 2>/dev/null || { cat "$work/out"; fail "the game ended"; }
  timeout 10 xdotool keydown ctrl sleep 0.1 keydown q sleep 0.12 keyup q keyup ctrl || fail "xdotool could not type"
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  pid=
  [ "$status" -eq 0 ] || { cat "$work/out"; fail "status $status after Ctrl+Q, not 0"; }
  [ "$(cat "$settings/Background Image")" = 0 ] || fail "\"Background Image\" is no longer 0 after the end"
  ;;
boardsets-save)
  # The level-set summaries learnt while the game runs are on disk once it has ended normally:
  # four per-user sets make "Play Game" open the set chooser, which sums up every set; "Cancel"
  # and "Exit" end the game (status 0), and "Boardsets.dat" (a compressed block) holds all six
  # sets; a second start reads it without setting it aside as damaged.
  printf 'CStats\r\n{\r\nPlayers=Array\r\n{\r\nItem Count=1\r\nPlayer=CPlayerStats\r\n{\r\nName=Ann\r\n}\r\n}\r\nCurrent Player=0\r\n}\r\n' \
    > "$XDG_DATA_HOME/Marlowind/Stats.dat"
  levels=$XDG_DATA_HOME/Marlowind/Levels
  mkdir -p "$levels"
  for name in Alpha Beta Gamma Delta; do
    python3 - "$levels/$name.qzt" "$name" <<'PYTHON'
import sys
tiles = "".join("Tile=CTile\r\n{\r\nIs Playable=1\r\n}\r\n" for _ in range(25))
board = "Board=CBoardLayout\r\n{\r\nComment=%s\r\nSize=5,5\r\nTiles=Array\r\n{\r\nItem Count=25\r\n%s}\r\n}\r\n" % (sys.argv[2], tiles)
open(sys.argv[1], "w", newline="").write(
    "CBoardSetUserMade\r\n{\r\nBoard List=Array\r\n{\r\nItem Count=1\r\n" + board + "}\r\n}\r\n")
PYTHON
  done
  cache=$XDG_DATA_HOME/Marlowind/Boardsets.dat
  run_to_main_menu() {
    "$game" >"$work/out" 2>&1 &
    pid=$!
    deadline=$((SECONDS + 40))
    while [ "$SECONDS" -lt "$deadline" ]; do
      timeout 5 xwininfo -root -tree 2>/dev/null | grep -q '"Marlowind".*800x600' && break
      sleep 0.1
    done
    info=$(timeout 5 xwininfo -root -tree | grep '"Marlowind".*800x600') || { cat "$work/out"; fail "no game window"; }
    geometry=$(echo "$info" | grep -o '800x600+[0-9]*+[0-9]*')
    x=$(echo "$geometry" | cut -d+ -f2)
    y=$(echo "$geometry" | cut -d+ -f3)
    window=$(echo "$info" | awk '{ print $1 }')
    sleep 2
    timeout 10 xdotool windowfocus --sync "$window" || fail "the window took no focus"
    for _ in $(seq 30); do
      shows 320 310 213 188 137 && return 0      # the main menu's beige caption
      key space
      sleep 1
    done
    cat "$work/out"
    fail "no main menu"
  }
  key() { timeout 10 xdotool keydown "$1" sleep 0.12 keyup "$1" sleep 0.3 || fail "xdotool could not type $1"; }
  click() {
    timeout 10 xdotool mousemove $((x + $1)) $((y + $2)) sleep 0.2 mousedown 1 sleep 0.12 mouseup 1 sleep 0.3 ||
      fail "xdotool could not click"
  }
  shows() {  # screen x, screen y, red, green, blue: the pixel is that colour (within 14)
    timeout 20 import -window root "$work/shot.ppm" || fail "import failed"
    python3 - "$work/shot.ppm" $((x + $1)) $((y + $2)) "$3" "$4" "$5" <<'PYTHON'
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(maxsplit=4)
width, size = int(parts[1]), (6 if int(parts[3]) > 255 else 3)
i = (int(sys.argv[3]) * width + int(sys.argv[2])) * size
pixel = [parts[4][i + k * (size // 3)] for k in range(3)]
sys.exit(0 if all(abs(a - int(b)) <= 14 for a, b in zip(pixel, sys.argv[4:7])) else 1)
PYTHON
  }
  end_game() {
    for _ in $(seq 200); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid"
    status=$?
    pid=
    [ "$status" -eq 0 ] || { cat "$work/out"; fail "status $status after Exit, not 0"; }
  }
  run_to_main_menu
  [ -e "$cache" ] && fail "\"Boardsets.dat\" exists before the set chooser opened"
  click 394 340                         # "Play Game": the set chooser
  chooser=
  for _ in $(seq 20); do
    shows 330 165 215 189 136 && { chooser=yes; break; }
    sleep 0.5
  done
  [ -n "$chooser" ] || { cat "$work/out"; fail "Play Game opened no set chooser"; }
  click 512 424                         # "Cancel"
  sleep 1
  shows 320 310 213 188 137 || fail "Cancel brought back no main menu"
  click 394 458                         # "Exit"
  end_game
  python3 - "$cache" <<'PYTHON' || fail "\"Boardsets.dat\" does not hold the six sets"
import sys, zlib
data = open(sys.argv[1], "rb").read()
if data[:1] != b"\x01":
    print("the file does not begin with byte 1")
    sys.exit(1)
text = zlib.decompress(data[9:]).decode("latin-1")
names = sorted(line.strip()[len("File Name="):] for line in text.splitlines() if line.strip().startswith("File Name="))
print(names)
sys.exit(0 if names == ["Alpha", "Beta", "Deep Water", "Delta", "Gamma", "Standard"] and "Item Count=6" in text else 1)
PYTHON
  run_to_main_menu
  click 394 458                         # "Exit"
  end_game
  [ -e "$cache.damaged" ] && { cat "$work/out"; fail "the saved \"Boardsets.dat\" was set aside as damaged"; }
  [ -s "$cache" ] || fail "\"Boardsets.dat\" is gone after a second start"
  ;;
data-folder)
  tree=${3:?the staging tree}
  mkdir "$work/run" "$work/empty"
  cp -r "$tree" "$work/run/tree"
  cd "$work/run"
  SDL_VIDEODRIVER=dummy "$game" --data tree BuildAllData >"$work/out" 2>&1 &
  pid=$!
  wait_for_end "$pid"
  status=$?
  pid=
  [ "$status" -eq 0 ] || { cat "$work/out"; fail "status $status after --data tree BuildAllData, not 0"; }
  SDL_VIDEODRIVER=dummy "$game" --data "$work/run/tree" >"$work/out" 2>&1 &
  pid=$!
  wait_for_handler "$pid" 15 || { kill -KILL "$pid"; fail "SDL never took SIGTERM"; }
  kill -TERM "$pid"
  wait_for_end "$pid"
  status=$?
  pid=
  [ "$status" -eq 0 ] || { cat "$work/out"; fail "status $status after the quit request with --data, not 0"; }
  SDL_VIDEODRIVER=dummy "$game" --data ../empty >"$work/out" 2>&1 &
  pid=$!
  wait_for_end "$pid"
  status=$?
  pid=
  [ "$status" -eq 255 ] || { cat "$work/out"; fail "status $status with an empty --data folder, not 255"; }
  # The first thing the game looks for is the theme song of its music list.
  grep -q 'can not find it.*"theme.ogg"' "$work/out" || { cat "$work/out"; fail "no data message for the empty folder"; }
  for args in "--data $work/no-such-folder" "--data"; do
    # shellcheck disable=SC2086
    SDL_VIDEODRIVER=dummy timeout 20 "$game" $args >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" -eq 1 ] || fail "status $status for '$args', not 1"
    grep -q '^ERROR: --data needs an existing data folder: ' "$work/err" || { cat "$work/err"; fail "no message for '$args'"; }
  done
  ;;
loading-display)
  # The loading display of the real start, slowed down (MARLOWIND_SLOW_LOADING, milliseconds
  # added to every object read) so that screenshots meet it at work. Under the loading screen the
  # bar grows from the left of (300, 565)-(500, 575) in the fill colour of the shipped options,
  # inside the outline (299, 564)-(501, 576) in the outline colour, and nothing right of the
  # outline takes either colour. Half-way the focus goes to the root window and comes back, and
  # Alt+Return switches to full screen and back: both reach the half-started game through the
  # display's event pump. The load still finishes, a key brings the main menu, Ctrl+Q ends the
  # game with status 0.
  printf 'CStats\r\n{\r\nPlayers=Array\r\n{\r\nItem Count=1\r\nPlayer=CPlayerStats\r\n{\r\nName=Ann\r\n}\r\n}\r\nCurrent Player=0\r\n}\r\n' \
    > "$XDG_DATA_HOME/Marlowind/Stats.dat"
  MARLOWIND_SLOW_LOADING=${MARLOWIND_SLOW_LOADING:-25} "$game" >"$work/out" 2>&1 &
  pid=$!
  find_window() {
    deadline=$((SECONDS + 40))
    while [ "$SECONDS" -lt "$deadline" ]; do
      timeout 5 xwininfo -root -tree 2>/dev/null | grep -q '"Marlowind".*800x600' && break
      sleep 0.1
    done
    info=$(timeout 5 xwininfo -root -tree | grep '"Marlowind".*800x600') || { cat "$work/out"; fail "no game window"; }
    geometry=$(echo "$info" | grep -o '800x600+[0-9]*+[0-9]*')
    x=$(echo "$geometry" | cut -d+ -f2)
    y=$(echo "$geometry" | cut -d+ -f3)
    window=$(echo "$info" | awk '{ print $1 }')
  }
  find_window
  key() { timeout 10 xdotool keydown "$1" sleep 0.12 keyup "$1" sleep 0.3 || fail "xdotool could not type $1"; }
  shoot() { timeout 20 import -window root "$work/shot.ppm" || fail "import failed"; }
  # The bar in the last screenshot: "<filled width> <outline whole: 1/0> <right of it untouched: 1/0>".
  bar() {
    python3 - "$work/shot.ppm" "$x" "$y" <<'PYTHON'
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(maxsplit=4)
width, size, pixels = int(parts[1]), (6 if int(parts[3]) > 255 else 3), parts[4]
ox, oy = int(sys.argv[2]), int(sys.argv[3])
def at(px, py):
    i = ((oy + py) * width + ox + px) * size
    return tuple(pixels[i + k * (size // 3)] for k in range(3))
def near(c, e, t=10):
    return all(abs(a - b) <= t for a, b in zip(c, e))
fill, outline = (15, 15, 150), (25, 50, 200)
filled = 0
while filled < 200 and all(near(at(300 + filled, py), fill) for py in (565, 570, 574)):
    filled += 1
edges = [(299, 564), (299, 570), (299, 575), (400, 564), (400, 575), (500, 564), (500, 570), (500, 575)]
whole = all(near(at(px, py), outline) for px, py in edges)
clean = not any(near(at(px, py), fill) or near(at(px, py), outline)
                for px in range(502, 560, 3) for py in range(562, 579, 4))
print(filled, int(whole), int(clean))
PYTHON
  }
  widths=()
  toggled=
  same=0
  root=$(timeout 5 xwininfo -root | awk '/Window id:/ { print $4 }')
  deadline=$((SECONDS + 90))
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || { cat "$work/out"; fail "the game ended while loading"; }
    shoot
    read -r filled whole clean <<<"$(bar)"
    if [ "$whole" = 1 ]; then
      [ "$clean" = 1 ] || fail "the bar's colours right of its outline (width $filled)"
      # The load has ended (or stalls) when the bar stands for 3 seconds.
      [ "${#widths[@]}" -gt 0 ] && [ "${widths[-1]}" = "$filled" ] && same=$((same + 1)) || same=0
      widths+=("$filled")
      [ "$same" -ge 10 ] && break
      if [ -z "$toggled" ] && [ "$filled" -gt 0 ]; then
        # Half-way: the focus leaves and comes back, then full screen and back.
        timeout 10 xdotool windowfocus --sync "$root" || fail "the root window took no focus"
        sleep 0.5
        timeout 10 xdotool windowfocus --sync "$window" || fail "the window took no focus back"
        key alt+Return
        sleep 1
        key alt+Return
        sleep 1
        find_window
        toggled=${#widths[@]}
      fi
    fi
    sleep 0.2
  done
  echo "bar widths seen: ${widths[*]}"
  [ -n "$toggled" ] || { cat "$work/out"; fail "the bar was never seen part-filled (${widths[*]})"; }
  [ "${#widths[@]}" -gt "$toggled" ] || fail "no bar after the focus change and the full-screen toggle"
  # The bar only grows, through several widths, to most of its length (what loads after its last
  # step is not shown).
  previous=0 grew=0
  for w in "${widths[@]}"; do
    [ "$w" -ge "$previous" ] || fail "the bar shrank: ${widths[*]}"
    [ "$w" -gt "$previous" ] && grew=$((grew + 1))
    previous=$w
  done
  [ "$grew" -ge 3 ] || fail "the bar did not grow while loading: ${widths[*]}"
  [ "$previous" -ge 150 ] && [ "$previous" -le 200 ] || fail "the bar ended at $previous of 200 pixels: ${widths[*]}"
  # The slide show waits for a key; the main menu follows.
  timeout 10 xdotool windowfocus --sync "$window" || fail "the window took no focus"
  menu=
  for _ in $(seq 30); do
    shoot
    python3 - "$work/shot.ppm" $((x + 320)) $((y + 310)) <<'PYTHON' && { menu=yes; break; }
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(maxsplit=4)
width, size = int(parts[1]), (6 if int(parts[3]) > 255 else 3)
i = (int(sys.argv[3]) * width + int(sys.argv[2])) * size
pixel = [parts[4][i + k * (size // 3)] for k in range(3)]
sys.exit(0 if all(abs(a - b) <= 14 for a, b in zip(pixel, (213, 188, 137))) else 1)
PYTHON
    key space
    sleep 1
  done
  [ -n "$menu" ] || { cat "$work/out"; fail "no main menu after the load"; }
  timeout 10 xdotool keydown ctrl sleep 0.1 keydown q sleep 0.12 keyup q keyup ctrl || fail "xdotool could not type"
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  pid=
  [ "$status" -eq 0 ] || { cat "$work/out"; fail "status $status after Ctrl+Q, not 0"; }
  ;;
out-of-time)
  # "Stop For Now" in the real game. Ann (every tutorial card seen) plays the per-user set "Timed",
  # whose first board gives 3 seconds: too short for the one-minute warning, so the time runs out
  # and the "Out of Time" box offers "Try Again" and "Stop For Now" (no "Skip Level" the first
  # time). "Stop For Now" costs an extra life and brings back the main menu at once; "Exit" then
  # ends the game with status 0, and "Stats.dat" holds the game with 2 extra lives of 3 and the
  # level failed once.
  levels=$XDG_DATA_HOME/Marlowind/Levels
  mkdir -p "$levels"
  history=$(seen_cards_history)
  printf "CStats\r\n{\r\nPlayers=Array\r\n{\r\nItem Count=1\r\nPlayer=CPlayerStats\r\n{\r\nName=Ann\r\nSelected BoardSet=./Levels/Timed\r\n${history}}\r\n}\r\nCurrent Player=0\r\n}\r\n" \
    > "$XDG_DATA_HOME/Marlowind/Stats.dat"
  python3 - "$levels/Timed.qzt" <<'PYTHON'
import sys
def board(comment, minutes):
    tiles = "".join("Tile=CTile\r\n{\r\nIs Playable=1\r\n}\r\n" for _ in range(25))
    return ("Board=CBoardLayout\r\n{\r\nComment=%s\r\nTime to play=%s\r\nSize=5,5\r\nTiles=Array\r\n{\r\nItem Count=25\r\n%s}\r\n}\r\n"
            % (comment, minutes, tiles))
open(sys.argv[1], "w", newline="").write(
    "CBoardSetUserMade\r\n{\r\nBoard List=Array\r\n{\r\nItem Count=2\r\n" + board("Short", "0.05") + board("Long", "10")
    + "}\r\n}\r\n")
PYTHON
  "$game" >"$work/out" 2>&1 &
  pid=$!
  deadline=$((SECONDS + 40))
  while [ "$SECONDS" -lt "$deadline" ]; do
    timeout 5 xwininfo -root -tree 2>/dev/null | grep -q '"Marlowind".*800x600' && break
    sleep 0.1
  done
  info=$(timeout 5 xwininfo -root -tree | grep '"Marlowind".*800x600') || { cat "$work/out"; fail "no game window"; }
  geometry=$(echo "$info" | grep -o '800x600+[0-9]*+[0-9]*')
  x=$(echo "$geometry" | cut -d+ -f2)
  y=$(echo "$geometry" | cut -d+ -f3)
  window=$(echo "$info" | awk '{ print $1 }')
  key() { timeout 10 xdotool keydown "$1" sleep 0.12 keyup "$1" sleep 0.3 || fail "xdotool could not type $1"; }
  click() {  # screen x, screen y (of the 800 x 600 picture)
    timeout 10 xdotool mousemove $((x + $1)) $((y + $2)) sleep 0.2 mousedown 1 sleep 0.12 mouseup 1 sleep 0.3 ||
      fail "xdotool could not click"
  }
  # What the screen shows, in coordinates of the 800 x 600 picture:
  #   menu     the main menu's beige caption at (320, 310)
  #   board    the 5 x 5 board's top-left cell at (310, 210), not the scene's blue
  #   box      the message box: its pale body across the middle of the screen, at (160, 280) and (640, 280)
#   chooser  the set chooser's beige caption at (330, 165)
#   levels   the level chooser's caption, higher up at (330, 132)
  shows() {
    timeout 20 import -window root "$work/shot.ppm" || fail "import failed"
    python3 - "$work/shot.ppm" "$x" "$y" "$1" <<'PYTHON'
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(maxsplit=4)
width, size, pixels = int(parts[1]), (6 if int(parts[3]) > 255 else 3), parts[4]
ox, oy = int(sys.argv[2]), int(sys.argv[3])
def at(px, py):
    i = ((oy + py) * width + ox + px) * size
    return tuple(pixels[i + k * (size // 3)] for k in range(3))
def near(c, e, t=14):
    return all(abs(a - b) <= t for a, b in zip(c, e))
what = sys.argv[4]
if what == "menu":
    ok = near(at(320, 310), (213, 188, 137))
elif what == "board":
    ok = not near(at(310, 210), (16, 58, 96), 4)
elif what == "box":
    ok = all(c[1] > 200 and c[2] > 200 for c in (at(160, 280), at(640, 280)))
elif what == "chooser":
    ok = near(at(330, 165), (215, 189, 136))
elif what == "levels":
    ok = near(at(330, 132), (216, 192, 139)) and not near(at(330, 165), (215, 189, 136))
sys.exit(0 if ok else 1)
PYTHON
  }
  wait_for() {  # what, seconds
    for _ in $(seq $(($2 * 2))); do
      shows "$1" && return 0
      sleep 0.5
    done
    return 1
  }
  sleep 2
  timeout 10 xdotool windowfocus --sync "$window" || fail "the window took no focus"
  for _ in $(seq 30); do
    shows menu && break
    key space
    sleep 1
  done
  shows menu || { cat "$work/out"; fail "no main menu"; }
  click 394 340                         # "Play Game": the set chooser, "Timed" first
  wait_for chooser 10 || { cat "$work/out"; fail "Play Game opened no set chooser"; }
  click 287 424                         # "Select": the level chooser at "Level 1"
  wait_for levels 10 || { cat "$work/out"; fail "Select opened no level chooser"; }
  click 371 456                         # "Play": the first board of "Timed"
  sleep 1
  shows levels && fail "the level chooser is still open after Play"
  wait_for board 20 || { cat "$work/out"; fail "no board after Play Game"; }
  wait_for box 20 || { cat "$work/out"; fail "no box when the 3 seconds ran out"; }
  sleep 0.5
  click 448 327                         # "Stop For Now", right of "Try Again" on the box's one row
  wait_for menu 5 || { cat "$work/out"; fail "\"Stop For Now\" brought back no main menu"; }
  shows box && fail "the box is still open over the main menu"
  kill -0 "$pid" 2>/dev/null || { cat "$work/out"; fail "the game ended"; }
  click 394 458                         # "Exit"
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  pid=
  [ "$status" -eq 0 ] || { cat "$work/out"; fail "status $status after Exit, not 0"; }
  python3 - "$XDG_DATA_HOME/Marlowind/Stats.dat" <<'PYTHON' || fail "Stats.dat does not hold the stopped game"
import re, sys, zlib
data = open(sys.argv[1], "rb").read()
text = zlib.decompress(data[9:]).decode("latin-1") if data[:1] == b"\x01" else data.decode("latin-1")
lines = [line.strip() for line in text.splitlines()]
game = text[text.find("Current Game="):]
lives = re.search(r"Extra Lives=(\d+)", game)
failed = [line for line in lines if line.startswith("Times Failed=")]
print("extra lives:", lives and lives.group(1), "times failed:", failed)
sys.exit(0 if lives and lives.group(1) == "2" and "Times Failed=1" in failed else 1)
PYTHON
  ;;
*)
  fail "unknown check $check"
  ;;
esac
echo "passed: $check"
