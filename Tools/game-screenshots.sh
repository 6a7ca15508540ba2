#!/usr/bin/env bash
# The game itself as a player sees it, on the X display it runs under (make screenshots runs it
# under Xvfb): Tools/game-screenshots.sh <marlowind> <output folder>. It starts the game with a
# home of its own, skips the start pictures with a key, takes "Main Menu.png", opens the credits
# from the options menu for "Credits.png", clicks "Play Game",
# names the new player and takes "Level In Play.png" once the first board is in play. A second
# start, with four level sets of the player's own beside the shipped ones, takes "Level Sets.png":
# the set chooser that "Play Game" opens once there are several sets. Status 1, with the reason,
# when the window does not come up or the game ends on the way.
set -u
game=$1
out=$2
# The checks' helper writes level sets in the game's own form.
tests=$(cd "$(dirname "${BASH_SOURCE[0]}")/../Tests/Display" && pwd)
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export HOME=$work XDG_DATA_HOME=$work/data ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
# A window, not the whole screen.
for file in Marlowind.CFG MarlowindCD.INI; do
  mkdir -p "$XDG_DATA_HOME/Marlowind/INI/$file/Options"
  printf '0' > "$XDG_DATA_HOME/Marlowind/INI/$file/Options/Full Screen"
done
fail() { echo "game-screenshots: $*" >&2; exit 1; }
alive() { kill -0 "$pid" 2>/dev/null || fail "the game ended: $(tail -3 "$work/out")"; }

# Starts the game and waits for its window: sets x and y, its place on the screen, and window.
start_game() {
  "$game" >"$work/out" 2>&1 &
  pid=$!
  info=
  for _ in $(seq 150); do
    info=$(timeout 5 xwininfo -root -tree 2>/dev/null | grep '"Marlowind".*800x600') && break
    sleep 0.2
  done
  [ -n "$info" ] || fail "no 800x600 window titled Marlowind"
  geometry=$(echo "$info" | grep -o '800x600+[0-9]*+[0-9]*')
  x=$(echo "$geometry" | cut -d+ -f2)
  y=$(echo "$geometry" | cut -d+ -f3)
  window=$(echo "$info" | awk '{ print $1 }')
}
shot() { alive; import -window root -crop "800x600+$x+$y" +repage "$out/$1" || fail "import failed"; }
# Ctrl+Q keeps the game and ends the program.
quit_game() {
  xdotool key ctrl+q
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
}
# The maker's mark and the loading screen; a key ends the start pictures' wait.
past_loading() {
  sleep 5
  timeout 10 xdotool windowfocus --sync "$window" || fail "the window took no focus"
  xdotool key space
  sleep 6
}

# The pointer in the picture's bottom right corner, off every text and button.
pointer_aside() { xdotool mousemove $((x + 799)) $((y + 599)); }

start_game
past_loading
pointer_aside
sleep 1
shot "Main Menu.png"
# "Options", then "Credits": the lines have scrolled up to the middle after 14 s. Any key closes
# the credits, and "Done" brings the main menu back.
xdotool mousemove $((x + 394)) $((y + 452)) click 1
sleep 2
xdotool mousemove $((x + 400)) $((y + 375)) click 1
pointer_aside
sleep 14
shot "Credits.png"
xdotool key space
sleep 2
xdotool mousemove $((x + 400)) $((y + 413)) click 1
sleep 2
# "Play Game" (the menu's first button), a name for the new player, and the first board.
xdotool mousemove $((x + 394)) $((y + 340)) click 1
sleep 2
xdotool type Ann
xdotool key Return
sleep 8
shot "Level In Play.png"
quit_game

# Four sets of the player's own in the per-user "Levels" folder, written the way the game-program
# checks write theirs; with the shipped sets there are more than four, and "Play Game" now opens
# the set chooser.
levels=$XDG_DATA_HOME/Marlowind/Levels
mkdir -p "$levels"
make_set() { python3 "$tests/GameProgramCheck.py" board-set "$@" || fail "could not write the set $1"; }
make_set "$levels/Coral Garden.qzt" "Garden Gate:6" "Sea Fans:7" "Brain Coral:7" "Anemone Bed:8"
make_set "$levels/Kelp Forest.qzt" "Holdfast:6" "Canopy:7" "Otter Raft:8"
make_set "$levels/Tide Pools.qzt" "Rock Pool:5" "Periwinkles:6" "Starfish:6" "Hermit Crabs:7" "Low Tide:8"
make_set "$levels/Wreck Reef.qzt" "The Bow:7" "Cargo Hold:8"
start_game
past_loading
xdotool mousemove $((x + 394)) $((y + 340)) click 1
pointer_aside
sleep 3
shot "Level Sets.png"
quit_game
