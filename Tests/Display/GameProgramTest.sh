#!/usr/bin/env bash
# The game program itself, run as a user runs it: GameProgramTest.sh <check> <marlowind>.
#   window        (under an X server with a white root; third argument: the staging tree of the
#                 data set) the 800 x 600 window shows the loading screen's picture from the tree
#                 (the load slowed); a key typed on it (xdotool) leaves the start whole and the
#                 composed scene follows (the first level in front of the first shipped scene, "BG1", whose back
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
#   damaged-user-files  (under an X server) starts over a "Stats.dat" declaring more players than
#                 it holds, a suspended game whose board copy names a level beyond its set, a
#                 "Boardsets.dat" declaring more summaries than it holds, a damaged level set
#                 beside good ones and option values no start could use: each reaches the main
#                 menu (a box about the damage closed) and a board; the damaged bytes lie beside
#                 under a free name, an earlier set-aside copy untouched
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
#   credits       (under an X server; third argument: the staging tree of the data set) Options,
#                 Credits: while the lines scroll by, the "Role ~ Name" lines stand in two
#                 columns of light text on the dark scene, and every picture the shipped
#                 "Credits.txt" names shows whole, centred and in its own colours
#   name-box      (under an X server) the first start's "New Player": its "Ok" with no name opens
#                 "You must enter a player name." with its text below the title plate; once the
#                 box's "OK" closes it, "Ann" typed goes into the name field and Return starts
#                 the first level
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

# Waits (at most 40 s of wall time, however slowly a loaded machine runs the loop) for the game's
# 800 x 600 window; sets x and y, its place on the screen, and window, its id. The argument is
# the failure's text.
find_game_window() {
  local deadline=$((SECONDS + 40))
  while [ "$SECONDS" -lt "$deadline" ]; do
    timeout 5 xwininfo -root -tree 2>/dev/null | grep -q '"Marlowind".*800x600' && break
    sleep 0.1
  done
  info=$(timeout 5 xwininfo -root -tree | grep '"Marlowind".*800x600') || { cat "$work/out"; fail "${1:-no game window}"; }
  geometry=$(echo "$info" | grep -o '800x600+[0-9]*+[0-9]*')
  x=$(echo "$geometry" | cut -d+ -f2)
  y=$(echo "$geometry" | cut -d+ -f3)
  window=$(echo "$info" | awk '{ print $1 }')
}

# Every press is held for a while, as a hand holds it, and the program gets time to see it.
key() { timeout 10 xdotool keydown "$1" sleep 0.12 keyup "$1" sleep 0.3 || fail "xdotool could not type $1"; }

# Starts the game, its output in $work/out, and waits for its window (the argument: the failure's
# text).
start_game() {
  "$game" >"$work/out" 2>&1 &
  pid=$!
  find_game_window "$@"
}

# A click at x, y of the 800 x 600 picture with the button given (1 by default), held as a hand
# holds it.
click() {
  timeout 10 xdotool mousemove $((x + $1)) $((y + $2)) sleep 0.2 mousedown "${3:-1}" sleep 0.12 mouseup "${3:-1}" sleep 0.3 ||
    fail "xdotool could not click"
}

ctrl_q() {
  timeout 10 xdotool keydown ctrl sleep 0.1 keydown q sleep 0.12 keyup q keyup ctrl || fail "xdotool could not type"
}

# Waits (at most 20 s) for the game to end after what the argument names; it must end with status
# 0. Not with wait_for_end: its watchdog's subshell, when killed, would run this script's exit trap
# and remove the folder still to be checked.
game_ends() {
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  pid=
  [ "$status" -eq 0 ] || { cat "$work/out"; fail "status $status after $1, not 0"; }
}

# The questions about screenshots and saved files, in one Python helper beside this script.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
inspect() { python3 "$here/GameProgramCheck.py" "$@"; }

# A screenshot of the whole screen: $work/<name>.ppm, "shot" unless named.
shoot() { timeout 20 import -window root "$work/${1:-shot}.ppm" || fail "import failed"; }

# Asks the last screenshot (or the one named second) a question about the game's picture (see
# GameProgramCheck.py for what each question looks at).
ask() { inspect ask "$work/${2:-shot}.ppm" "$x" "$y" "$1"; }

# A new screenshot answers yes.
shows() { shoot && ask "$1"; }

# The colour at a point of a picture file, as ImageMagick names it ("srgb(r,g,b)").
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }

# Waits up to the seconds given for a new screenshot to answer yes.
wait_for() {  # question, seconds
  for _ in $(seq $(($2 * 2))); do
    shows "$1" && return 0
    sleep 0.5
  done
  return 1
}

# Past the loading screen, which waits for a key, to the main menu.
reach_main_menu() {
  sleep 2
  timeout 10 xdotool windowfocus --sync "$window" || fail "the window took no focus"
  for _ in $(seq 30); do
    shows menu && break
    key space
    sleep 1
  done
  shows menu || { cat "$work/out"; fail "no main menu"; }
}

# Past the loading screen (its sky at (20, 20)) into play: a key ends the slide show's wait;
# the board has 3 s to come in.
reach_play() {
  for _ in $(seq 60); do
    shows loading && break
    sleep 0.5
  done
  timeout 10 xdotool windowfocus --sync "$window" || fail "the window took no focus"
  key space
  for _ in $(seq 60); do
    shows loading || break
    sleep 0.5
  done
  sleep 3
}

# "Stats.dat" with the one player "Ann"; the argument: more of her lines, with printf's escapes.
ann_stats() {
  printf "CStats\r\n{\r\nPlayers=Array\r\n{\r\nItem Count=1\r\nPlayer=CPlayerStats\r\n{\r\nName=Ann\r\n${1:-}}\r\n}\r\nCurrent Player=0\r\n}\r\n" \
    > "$XDG_DATA_HOME/Marlowind/Stats.dat"
}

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


# Runs the game on the dummy video driver with the arguments (after the expected status and what
# the failure says it came after) until it ends by itself; it must end with that status.
headless_run() {  # status, after what, arguments...
  local expected=$1 after=$2
  shift 2
  SDL_VIDEODRIVER=dummy "$game" "$@" >"$work/out" 2>&1 &
  pid=$!
  wait_for_end "$pid"
  status=$?
  pid=
  [ "$status" -eq "$expected" ] || { cat "$work/out"; fail "status $status $after, not $expected"; }
}

# Starts the game on the dummy video driver with the arguments (after what the failure says it
# came after) and sends it the request to close, as the close box does (SDL turns SIGTERM into it),
# once SDL has taken the signal; the game must end with status 0.
headless_quit() {  # after what, arguments...
  local after=$1
  shift
  SDL_VIDEODRIVER=dummy "$game" "$@" >"$work/out" 2>&1 &
  pid=$!
  wait_for_handler "$pid" 15 || { kill -KILL "$pid"; fail "SDL never took SIGTERM"; }
  kill -TERM "$pid"
  wait_for_end "$pid"
  status=$?
  pid=
  [ "$status" -eq 0 ] || { cat "$work/out"; fail "status $status $after, not 0"; }
}

case $check in
window)
  tree=${3:?the staging tree}
  picture="$tree/Resources/Loading Screen.TGA"
  [ -f "$picture" ] || fail "no loading screen picture $picture"
  # The part of the picture that nothing is written over (the title and "Loading" lie lower).
  region=760x160+20+20
  convert "$picture" -auto-orient -crop "$region" +repage -alpha off "$work/expected.ppm" || fail "cannot read $picture"
  # Unslowed, the loading screen may stand only its 3 s of display time, shorter than one round
  # of screenshot and comparison on a busy machine: the load is slowed so that it stands longer.
  MARLOWIND_SLOW_LOADING=${MARLOWIND_SLOW_LOADING:-15} "$game" >"$work/out" 2>&1 &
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
  # Up to 90 s of wall time: on a loaded machine each screenshot and comparison can take a
  # second or more.
  deadline=$((SECONDS + 90))
  while [ "$SECONDS" -lt "$deadline" ]; do
    shoot
    convert "$work/shot.ppm" -crop "${region%%+*}+$((x + 20))+$((y + 20))" +repage "$work/shown.ppm"
    differing=$(compare -metric AE -fuzz 2% "$work/expected.ppm" "$work/shown.ppm" null: 2>&1)
    # At most one pixel in a thousand may differ.
    case $differing in ''|*[!0-9]*) ;; *) [ "$differing" -le 121 ] && { loading=yes; break; } ;; esac
    sleep 0.5
  done
  [ -n "$loading" ] || { cat "$work/out"; fail "the loading screen never showed (last: $differing pixels of $region differ)"; }
  # Keys as a user types them: the window takes the keyboard focus, then the keys go through
  # the X server's input (XTEST), not as events sent to the window. A key typed while the load
  # runs leaves the start whole; the game's own scene follows once the load has ended.
  window=$(echo "$info" | awk '{ print $1 }')
  command -v xdotool >/dev/null || { kill -KILL "$pid"; fail "xdotool is missing"; }
  timeout 10 xdotool windowfocus --sync "$window" || { kill -KILL "$pid"; fail "the window took no focus"; }
  timeout 10 xdotool key space || { kill -KILL "$pid"; fail "xdotool could not type"; }
  # Up to 60 s of wall time for the rest of the slowed load on a loaded machine.
  deadline=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.5
    shoot
    inside=$(pixel "$work/shot.ppm" $((x + 200)) $((y + 150)))
    corner=$(pixel "$work/shot.ppm" $((x + 20)) $((y + 20)))
    is_scene "$inside" "$scene_inside" && is_scene "$corner" "$scene_corner" && break
  done
  outside=$(pixel "$work/shot.ppm" $((x + 850)) $((y + 650)))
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
  headless_run 0 "after BuildAllData" BuildAllData
  ;;
quit-request)
  headless_quit "after the quit request"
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
  ann_stats "Selected BoardSet=./Levels/Mine\r\n$(seen_cards_history)"
  inspect board-set "$levels/Mine.qzt" First:6 Second:5
  start_game
  # The loading screen, then a key ends the slide show's wait and play starts on "First".
  reach_play
  shoot before
  key F6
  # The palette stands at (550, 100) of the screen: its place changed (up to 20 s on a busy
  # machine).
  for _ in $(seq 40); do
    shoot editor
    changed=$(inspect changed "$work/before.ppm" "$work/editor.ppm" $((x + 560)) $((y + 105)) 150 20)
    [ "$changed" -gt 300 ] && break
    sleep 0.5
  done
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
  ctrl_q
  game_ends Ctrl+Q
  # "Second" now first; "First" 7 x 6 with 30 playable cells, one of them locked once.
  inspect edited-set "$levels/Mine.qzt" || { cat "$work/out"; fail "the set's file does not hold the edits"; }
  # After a restart F6 shows the edits: board 1 is now "Second" (5 x 5 from (300, 200)), and ">"
  # steps to "First", now 7 x 6 from (260, 180): the inserted column at its right edge and the
  # painted bottom row without boxes.
  start_game "no game window after the restart"
  reach_play
  key F6
  # Whether the cells at the points (x,y ...) of a new screenshot show a box (wooden brown, red
  # above blue, where the scene is blue), once they show what is expected or after 20 s.
  boxes_become() {  # expected, points...
    local expected=$1 seen
    shift
    for _ in $(seq 40); do
      shoot restarted
      seen=$(inspect boxes "$work/restarted.ppm" "$x" "$y" "$@")
      [ "$seen" = "$expected" ] && break
      sleep 0.5
    done
    echo "$seen"
  }
  # Inside board 1 at its corners and centre; just outside it, left and right.
  first=$(boxes_become "1 1 1 0 0" 310,210 490,390 400,300 290,300 510,300)
  [ "$first" = "1 1 1 0 0" ] || { cat "$work/out"; fail "board 1 after the restart is not the 5 x 5 \"Second\" ($first)"; }
  click 772 140                         # ">"
  # Columns 0 and 5 of rows 0 and 4 (column 0 from 260: the board is 7 columns wide); column 1
  # and 5 of the painted row 5; left of column 0; the inserted column 6, unplayable as new cells are.
  second=$(boxes_become "1 1 1 1 0 0 0 0" 270,200 480,200 270,360 480,360 300,400 480,400 250,300 520,200)
  [ "$second" = "1 1 1 1 0 0 0 0" ] ||
    { cat "$work/out"; fail "board 2 after the restart does not show the 7 columns and the painted row ($second)"; }
  key Escape
  kill -0 "$pid" 2>/dev/null || { cat "$work/out"; fail "the game ended after the restart"; }
  ctrl_q
  game_ends "Ctrl+Q after the restart"
  ;;
pause-menu)
  # Ann has seen every tutorial card: a card with a continue button would take the Escape.
  ann_stats "$(seen_cards_history)"
  start_game
  # The loading screen waits for a key; the main menu follows.
  reach_main_menu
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
  click 399 375                         # "Stop Game"
  wait_for menu 10 || fail "Stop Game brought back no main menu"
  shows welcome || fail "no welcome line after Stop Game"
  kill -0 "$pid" 2>/dev/null || { cat "$work/out"; fail "the game ended"; }
  click 394 480                         # "Exit"
  game_ends Exit
  inspect holds "$XDG_DATA_HOME/Marlowind/Stats.dat" Name=Ann || fail "Stats.dat does not hold Ann"
  ;;
main-menu)
  # The first start without "Stats.dat": the main menu's panel stands centred with its top at
  # y 300; the pointer over "Play Game" changes the hover box (600, 250)-(780, 330) within 0.5 s;
  # the click opens "New Player", and "Ann" with Return starts level 1 (the board, no panel);
  # Ctrl+Q ends with status 0 and "Stats.dat" holds "Ann". A second start over a damaged
  # "Stats.dat": the menu without a welcome line, a message box over it that Return closes, and
  # "Stats.dat.damaged" beside.
  stats=$XDG_DATA_HOME/Marlowind/Stats.dat
  # How many pixels of the box (left, top, width, height of the picture) differ between two
  # screenshots.
  differing() { inspect changed "$work/$1.ppm" "$work/$2.ppm" $((x + $3)) $((y + $4)) "$5" "$6"; }

  start_game
  reach_main_menu
  sleep 1
  shoot calm
  ask panel calm || fail "the panel is not centred with its top at y 300"
  ask welcome calm && fail "a welcome line without a player"
  timeout 10 xdotool mousemove $((x + 394)) $((y + 340)) sleep 0.5 || fail "xdotool could not move"
  shoot hover
  [ "$(differing hover calm 600 250 180 80)" -ge 150 ] || fail "the hover box did not change within 0.5 s over Play Game"
  timeout 10 xdotool mousedown 1 sleep 0.12 mouseup 1 sleep 1 || fail "xdotool could not click"
  shoot asked
  ask asked asked || fail "Play Game opened no \"New Player\" in place of the menu"
  timeout 10 xdotool type --delay 120 Ann || fail "xdotool could not type"
  key Return
  wait_for board 20 || { cat "$work/out"; fail "no board after the new player's Return"; }
  ask menu && fail "the panel is still shown over the board"
  ctrl_q
  game_ends Ctrl+Q
  inspect holds "$stats" Name=Ann || fail "Stats.dat does not hold Ann"

  # Records that cannot be read: a stray brace. The loading screen waits for a key; the menu
  # follows with the box over it.
  printf 'CStats\r\n{\r\nCurrent Player=0\r\n{\r\n}\r\n' > "$stats"
  cp "$stats" "$work/damaged"
  start_game
  sleep 2
  timeout 10 xdotool windowfocus --sync "$window" || fail "the window took no focus"
  for _ in $(seq 30); do
    shoot boxed
    ask message-box boxed && break
    ask menu boxed && break
    key space
    sleep 1
  done
  ask message-box boxed || { cat "$work/out"; fail "no message box over the first main menu"; }
  ask welcome boxed && fail "a welcome line over records that were set aside"
  cmp -s "$work/damaged" "$stats.damaged" || fail "no Stats.dat.damaged beside with the damaged bytes"
  grep -q 'Stats.dat.damaged' "$work/out" || { cat "$work/out"; fail "standard error does not name Stats.dat.damaged"; }
  key Return
  sleep 1
  shoot closed
  ask message-box closed && fail "Return did not close the message box"
  # A window stood in the middle of the screen in one of the two shots.
  [ "$(differing closed boxed 250 200 300 200)" -ge 4000 ] || fail "the message box left the screen as it was"
  ask menu closed || fail "no main menu after the message box"
  ctrl_q
  game_ends Ctrl+Q
  ;;
damaged-user-files)
  # Each damaged per-user file in turn, as a hand edit or a full disk leaves it: the game reaches
  # the main menu (a box about the damage closed with Return) and a board; a file set aside holds
  # the damaged bytes under a free name beside the copy set aside before, which keeps its own.
  home=$XDG_DATA_HOME/Marlowind
  stats=$home/Stats.dat
  levels=$home/Levels
  mkdir -p "$levels"
  # Past the loading screen to the main menu, closing a box about damage on the way when the
  # argument asks for one.
  menu_after_box() {
    sleep 2
    timeout 10 xdotool windowfocus --sync "$window" || fail "the window took no focus"
    for _ in $(seq 30); do
      shoot boxed
      ask message-box boxed && break
      [ "$1" = box ] || { ask menu boxed && break; }
      key space
      sleep 1
    done
    if [ "$1" = box ]; then
      ask message-box boxed || { cat "$work/out"; fail "$2: no box about the damage over the menu"; }
      key Return
      sleep 1
    fi
    shows menu || { cat "$work/out"; fail "$2: no main menu"; }
  }
  # From a box or menu on the way, on to a board: Return takes the first choice of each.
  on_to_board() {
    for _ in $(seq 10); do
      shows board && ! ask menu && return 0
      key Return
      sleep 1.5
    done
    cat "$work/out"; fail "$1: no board"
  }
  set_aside_beside() {  # file, damaged copy, what
    [ "$(cat "$1.damaged")" = "an earlier copy" ] || fail "$3: the earlier set-aside copy was replaced"
    cmp -s "$2" "$1.damaged.1" || fail "$3: no \"$(basename "$1").damaged.1\" with the damaged bytes"
    grep -q "$(basename "$1").damaged.1" "$work/out" || { cat "$work/out"; fail "$3: standard error does not name the copy"; }
  }

  # More players declared than the file holds.
  printf 'CStats\r\n{\r\nPlayers=Array\r\n{\r\nItem Count=5\r\nPlayer=CPlayerStats\r\n{\r\nName=Ann\r\n}\r\n}\r\nCurrent Player=3\r\n}\r\n' > "$stats"
  cp "$stats" "$work/damaged"
  printf 'an earlier copy' > "$stats.damaged"
  start_game
  menu_after_box box "Stats.dat with more players declared"
  set_aside_beside "$stats" "$work/damaged" "Stats.dat with more players declared"
  click 394 340                         # "Play Game": no player, so "New Player"
  sleep 1
  timeout 10 xdotool type --delay 120 Bea || fail "xdotool could not type"
  key Return
  wait_for board 20 || { cat "$work/out"; fail "no board after the new player"; }
  ctrl_q
  game_ends "Ctrl+Q after Stats.dat with more players declared"
  inspect holds "$stats" Name=Bea || fail "Stats.dat does not hold Bea"
  rm -f "$stats" "$stats".damaged*

  # A suspended game with its board copy at a level the set does not have.
  ann_stats 'Stats For Board Sets=Array\r\n{\r\nBoard Set=CPlayerStatsForBoardSet\r\n{\r\nBoard Set Name=Standard\r\nSuspended Game=CSuspendedGameStats\r\n{\r\nPoints Scored=70\r\nBoard Layout=CBoardLayout\r\n{\r\n}\r\nLevel number=4000000000\r\n}\r\nHighest Board Completed=1\r\n}\r\n}\r\n'"$(seen_cards_history)"
  start_game
  menu_after_box none "a suspended game beyond the set"
  click 394 340                         # "Play Game": the level menu, which drops the suspended game
  on_to_board "a suspended game beyond the set"
  grep -q 'suspended game .* dropped' "$work/out" || { cat "$work/out"; fail "standard error does not say the suspended game was dropped"; }
  ctrl_q
  game_ends "Ctrl+Q after a suspended game beyond the set"
  inspect holds "$stats" Name=Ann || fail "Ann was not kept"
  grep -qa 4000000000 "$stats" && fail "the damaged level number is still stored"

  # "Boardsets.dat" declaring more summaries than it holds, with sets enough for the chooser.
  ann_stats "$(seen_cards_history)"
  for name in Alpha Beta Gamma Delta; do
    inspect board-set "$levels/$name.qzt" "$name:5"
  done
  cache=$home/Boardsets.dat
  printf 'CBoardSetInfoCache\r\n{\r\nBoard Sets=Array\r\n{\r\nItem Count=7\r\nBoard Set=CBoardSetInfoCacheItem\r\n{\r\nFile Name=Alpha\r\n}\r\n}\r\n}\r\n' > "$cache"
  cp "$cache" "$work/damaged"
  printf 'an earlier copy' > "$cache.damaged"
  start_game
  menu_after_box none "Boardsets.dat with more summaries declared"
  click 394 340                         # "Play Game": the set chooser
  wait_for chooser 10 || { cat "$work/out"; fail "Play Game opened no set chooser over the damaged summaries"; }
  set_aside_beside "$cache" "$work/damaged" "Boardsets.dat with more summaries declared"
  on_to_board "Boardsets.dat with more summaries declared"
  ctrl_q
  game_ends "Ctrl+Q after Boardsets.dat with more summaries declared"

  # A damaged level set beside the good ones: said in a box over the chooser, once.
  printf 'CNoSuchSet\r\n{\r\n}\r\n' > "$levels/Broken.qzt"
  cp "$levels/Broken.qzt" "$work/damaged"
  printf 'an earlier copy' > "$levels/Broken.qzt.damaged"
  start_game
  menu_after_box none "a damaged level set"
  click 394 340                         # "Play Game": the set chooser lists the sets
  wait_for message-box 10 || { cat "$work/out"; fail "no box about the damaged level set over the chooser"; }
  set_aside_beside "$levels/Broken.qzt" "$work/damaged" "a damaged level set"
  grep -q 'Broken.qzt" is damaged and was not read: ' "$work/out" || { cat "$work/out"; fail "no line about the damaged level set"; }
  grep -q '\.\. It was renamed' "$work/out" && { cat "$work/out"; fail "a doubled full stop before the rename"; }
  key Return
  wait_for chooser 10 || fail "the chooser is not shown once the box is closed"
  on_to_board "a damaged level set"
  ctrl_q
  game_ends "Ctrl+Q after a damaged level set"
  rm -f "$levels"/*

  # Options that no start could use: a picture depth of 13 bits, a brightness of 0.
  printf '13' > "$home/INI/Marlowind.CFG/Options/Screen Bit Depth"
  printf '0' > "$home/INI/Marlowind.CFG/Options/Screen Brightness"
  cp "$home/INI/Marlowind.CFG/Options/Screen Bit Depth" "$home/INI/MarlowindCD.INI/Options/"
  cp "$home/INI/Marlowind.CFG/Options/Screen Brightness" "$home/INI/MarlowindCD.INI/Options/"
  start_game
  menu_after_box none "unusable options"
  grep -q '"Screen Bit Depth" holds "13"' "$work/out" || { cat "$work/out"; fail "standard error does not name the bit depth"; }
  click 394 340                         # "Play Game": Ann's set of one level, so straight to it
  on_to_board "unusable options"
  ctrl_q
  game_ends "Ctrl+Q after unusable options"
  ;;
display-options)
  # The display dialog opened from the pause menu over play. Its "General" page shows the rows
  # "Background:", "Fish:" and " Full Screen" below the brightness slider; choosing "Black" in
  # the background pop-up turns the scene behind the board black at once and stores "Background
  # Image" 0; checking " Full Screen" switches the mode (under Xvfb it may work or fail) and the
  # box then shows what the screen really is: a screen that took the whole 1024 x 768 display
  # shows the 800 x 600 picture in its middle, and "Full Screen" is stored as 1.
  # Ann has seen every tutorial card: a card with a continue button would take the Escape.
  ann_stats "$(seen_cards_history)"
  settings=$XDG_DATA_HOME/Marlowind/INI/Marlowind.CFG/Options
  start_game
  reach_main_menu
  click 394 340                         # "Play Game"
  wait_for board 20 || { cat "$work/out"; fail "no board after Play Game"; }
  sleep 3
  key Escape
  wait_for paused 5 || fail "Escape opened no pause menu"
  click 399 247                         # "Display Option"
  wait_for dialog 5 || fail "Display Option opened no dialog"
  sleep 0.5
  shoot
  cp "$work/shot.ppm" "$work/dialog.ppm"
  dialog_x=$x dialog_y=$y
  ask rows || fail "the General page does not show the three rows below the slider"
  ask black && fail "the scene is black before Black was chosen"
  [ "$(cat "$settings/Background Image" 2>/dev/null)" != 0 ] || fail "\"Background Image\" is 0 from the start"
  click 460 302                         # the "Background:" pop-up
  # Its list ("Black", "Ocean Floor") opens over the "Fish:" box; a busy machine opens it late.
  # The place looked at lies left of the pointer, which is drawn below and right of the click.
  opened=
  for _ in $(seq 30); do
    shoot
    changed=$(inspect changed "$work/shot.ppm" "$work/dialog.ppm" $((x + 426)) $((y + 314)) 12 22 \
      $((dialog_x + 426)) $((dialog_y + 314)))
    [ "$changed" -gt 20 ] && { opened=yes; break; }
    sleep 0.5
  done
  [ -n "$opened" ] || fail "the \"Background:\" pop-up did not open"
  click 450 318                         # its "Black"
  wait_for black 10 || fail "choosing Black did not turn the scene black"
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
  # How many pixels of the full-screen box differ from the first picture of the dialog.
  changed=$(inspect changed "$work/shot.ppm" "$work/dialog.ppm" $((x + 358)) $((y + 347)) 12 12 \
    $((dialog_x + 358)) $((dialog_y + 347)))
  echo "full screen: $full; box pixels changed: $changed; stored: $(cat "$settings/Full Screen")"
  if [ "$full" = 1 ]; then
    [ "$changed" -gt 8 ] || fail "full screen, but the box is not checked"
  else
    [ "$changed" -le 2 ] || fail "still in a window, but the box changed"
  fi
  [ "$(cat "$settings/Full Screen")" = "$full" ] || fail "\"Full Screen\" stored is not $full"
  click 400 388                         # "Done": the pause menu again
  wait_for paused 5 || fail "Done did not bring back the pause menu"
  shows black || fail "the scene is no longer black after Done"
  kill -0 "$pid" 2>/dev/null || { cat "$work/out"; fail "the game ended"; }
  ctrl_q
  game_ends Ctrl+Q
  [ "$(cat "$settings/Background Image")" = 0 ] || fail "\"Background Image\" is no longer 0 after the end"
  ;;
boardsets-save)
  # The level-set summaries learnt while the game runs are on disk once it has ended normally:
  # four per-user sets make "Play Game" open the set chooser, which sums up every set; "Cancel"
  # and "Exit" end the game (status 0), and "Boardsets.dat" (a compressed block) holds all six
  # sets; a second start reads it without setting it aside as damaged.
  ann_stats
  levels=$XDG_DATA_HOME/Marlowind/Levels
  mkdir -p "$levels"
  for name in Alpha Beta Gamma Delta; do
    inspect board-set "$levels/$name.qzt" "$name:5"
  done
  cache=$XDG_DATA_HOME/Marlowind/Boardsets.dat
  start_game
  reach_main_menu
  [ -e "$cache" ] && fail "\"Boardsets.dat\" exists before the set chooser opened"
  click 394 340                         # "Play Game": the set chooser
  wait_for chooser 10 || { cat "$work/out"; fail "Play Game opened no set chooser"; }
  click 512 424                         # "Cancel"
  wait_for menu 10 || fail "Cancel brought back no main menu"
  click 394 480                         # "Exit"
  game_ends Exit
  inspect summaries "$cache" || fail "\"Boardsets.dat\" does not hold the six sets"
  start_game
  reach_main_menu
  click 394 480                         # "Exit"
  game_ends Exit
  [ -e "$cache.damaged" ] && { cat "$work/out"; fail "the saved \"Boardsets.dat\" was set aside as damaged"; }
  [ -s "$cache" ] || fail "\"Boardsets.dat\" is gone after a second start"
  ;;
data-folder)
  tree=${3:?the staging tree}
  mkdir "$work/run" "$work/empty"
  cp -r "$tree" "$work/run/tree"
  cd "$work/run"
  headless_run 0 "after --data tree BuildAllData" --data tree BuildAllData
  headless_quit "after the quit request with --data" --data "$work/run/tree"
  headless_run 255 "with an empty --data folder" --data ../empty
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
  # display's event pump. The load still finishes, the main menu follows, Ctrl+Q ends the game
  # with status 0.
  ann_stats
  MARLOWIND_SLOW_LOADING=${MARLOWIND_SLOW_LOADING:-25} "$game" >"$work/out" 2>&1 &
  pid=$!
  find_game_window
  # The bar in the last screenshot: "<filled width> <outline whole: 1/0> <right of it untouched: 1/0>".
  bar() { inspect bar "$work/shot.ppm" "$x" "$y"; }
  widths=()
  toggled=
  menu=
  root=$(timeout 5 xwininfo -root | awk '/Window id:/ { print $4 }')
  # The load has ended when the main menu shows: the bar can stand for many seconds on a loaded
  # machine while a step of the load reads nothing that draws it, so a standing bar says nothing.
  # Up to 150 s of wall time for the slowed load under the whole test suite.
  deadline=$((SECONDS + 150))
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || { cat "$work/out"; fail "the game ended while loading"; }
    shoot
    read -r filled whole clean <<<"$(bar)"
    if [ "$whole" = 1 ]; then
      [ "$clean" = 1 ] || fail "the bar's colours right of its outline (width $filled)"
      widths+=("$filled")
      if [ -z "$toggled" ] && [ "$filled" -gt 0 ]; then
        # Half-way: the focus leaves and comes back, then full screen and back.
        timeout 10 xdotool windowfocus --sync "$root" || fail "the root window took no focus"
        sleep 0.5
        timeout 10 xdotool windowfocus --sync "$window" || fail "the window took no focus back"
        key alt+Return
        sleep 1
        key alt+Return
        sleep 1
        find_game_window
        toggled=${#widths[@]}
      fi
    elif [ -n "$toggled" ] && ask menu; then
      menu=yes
      break
    fi
    sleep 0.2
  done
  echo "bar widths seen: ${widths[*]}"
  [ -n "$toggled" ] || { cat "$work/out"; fail "the bar was never seen part-filled (${widths[*]})"; }
  [ "${#widths[@]}" -gt "$toggled" ] || fail "no bar after the focus change and the full-screen toggle"
  [ -n "$menu" ] || { cat "$work/out"; fail "no main menu after the load (bar widths seen: ${widths[*]})"; }
  # The bar only grows, through several widths, past a third of its length. The sequences' reads
  # draw it up to about 90 pixels; most frames that follow are read without drawing, so whether a
  # later read draws it once more (158 to 194 on a quiet machine) depends on the machine's load.
  previous=0 grew=0
  for w in "${widths[@]}"; do
    [ "$w" -ge "$previous" ] || fail "the bar shrank: ${widths[*]}"
    [ "$w" -gt "$previous" ] && grew=$((grew + 1))
    previous=$w
  done
  [ "$grew" -ge 3 ] || fail "the bar did not grow while loading: ${widths[*]}"
  [ "$previous" -ge 67 ] && [ "$previous" -le 200 ] || fail "the bar ended at $previous of 200 pixels: ${widths[*]}"
  timeout 10 xdotool windowfocus --sync "$window" || fail "the window took no focus"
  ctrl_q
  game_ends Ctrl+Q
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
  ann_stats "Selected BoardSet=./Levels/Timed\r\n$(seen_cards_history)"
  inspect board-set "$levels/Timed.qzt" Short:5:0.05 Long:5:10
  start_game
  reach_main_menu
  click 394 340                         # "Play Game": the set chooser, "Timed" first
  wait_for chooser 10 || { cat "$work/out"; fail "Play Game opened no set chooser"; }
  click 287 424                         # "Select": the level chooser at "Level 1"
  wait_for levels 10 || { cat "$work/out"; fail "Select opened no level chooser"; }
  click 371 456                         # "Play": the first board of "Timed"
  sleep 1
  shows levels && fail "the level chooser is still open after Play"
  wait_for small-board 20 || { cat "$work/out"; fail "no board after Play Game"; }
  wait_for out-of-time-box 20 || { cat "$work/out"; fail "no box when the 3 seconds ran out"; }
  sleep 0.5
  click 448 327                         # "Stop For Now", right of "Try Again" on the box's one row
  wait_for menu 5 || { cat "$work/out"; fail "\"Stop For Now\" brought back no main menu"; }
  shows out-of-time-box && fail "the box is still open over the main menu"
  kill -0 "$pid" 2>/dev/null || { cat "$work/out"; fail "the game ended"; }
  click 394 480                         # "Exit"
  game_ends Exit
  inspect stopped-game "$XDG_DATA_HOME/Marlowind/Stats.dat" || fail "Stats.dat does not hold the stopped game"
  ;;
credits)
  # Options, then Credits; the pointer leaves the lines. Screenshots every second or so while
  # the lines scroll by at 20 pixels a second (the whole credits pass in less than 45 s); what
  # they show is judged once the game has ended.
  tree=${3:?the staging tree}
  start_game
  reach_main_menu
  click 394 452                         # "Options"
  sleep 3
  click 400 375                         # "Credits"
  timeout 10 xdotool mousemove $((x + 795)) $((y + 5)) || fail "xdotool could not move"
  shots=()
  for i in $(seq 40); do
    shoot "credits-$i"
    shots+=("$work/credits-$i.ppm")
    sleep 0.8
  done
  kill -0 "$pid" 2>/dev/null || { cat "$work/out"; fail "the game ended during the credits"; }
  key space                             # any key closes the credits
  ctrl_q
  game_ends Ctrl+Q
  inspect credits "$tree" "$x" "$y" "${shots[@]}" || fail "the credits are not shown as the data means them"
  ;;
name-box)
  # The first start: "Play Game" asks for a player's name. A click on "Ok" with the field empty
  # (the focus goes to the clicked button) opens the box; its text must stand below its title
  # plate. The box's "OK" closes it, and what is typed then must reach the name field: with the
  # focus left on the menu's "Ok", the keys would go nowhere and Return would ask again.
  start_game
  reach_main_menu
  click 394 340                         # "Play Game": no player yet, so "New Player"
  wait_for asked 10 || fail "Play Game opened no \"New Player\""
  click 370 327                         # its "Ok", the name field empty
  wait_for name-box 10 || fail "Ok with no name opened no box"
  ask title-clear || fail "the box's title plate covers its text"
  click 399 327                         # the box's "OK"
  wait_for name-field 10 || fail "no \"New Player\" with its name field after the box's OK"
  timeout 10 xdotool type --delay 120 Ann || fail "xdotool could not type"
  key Return
  sleep 1
  shows name-box && fail "the name typed after the box did not reach the name field: the box asks again"
  wait_for board 20 || { cat "$work/out"; fail "no board after the name"; }
  ctrl_q
  game_ends Ctrl+Q
  inspect holds "$XDG_DATA_HOME/Marlowind/Stats.dat" Name=Ann || fail "Stats.dat does not hold Ann"
  ;;
*)
  fail "unknown check $check"
  ;;
esac
echo "passed: $check"
