#!/usr/bin/env bash
# The window build left running under Xvfb: the bot plays five spins on machine 1, then on machine 2 and
# round again, through the buttons, with a purse that cannot run dry, for MINUTES of real time (default
# 30). Resident memory is sampled every 15 s and compared with the sample after the first minute, when the
# art of both machines, the popups and the texts in use are loaded. The game should stay within 10%.
#
# Under Xvfb the GL renderer is Mesa's llvmpipe, which pages in more of its own code (libLLVM, the DRI
# driver) as it compiles new shader variants; those pages are shared, file-backed and reclaimable, and a
# phone's driver has none of them. The figures are printed with and without them.
#
#   bench/window_soak.sh [MINUTES] [BUILD_DIR]     e.g. taskset -c 0,1 bench/window_soak.sh 30 build/release
set -euo pipefail
minutes="${1:-30}"
build="${2:-build/release}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
game="$build/reelvault"
[ -x "$game" ] || { echo "window_soak: no $game (./dev build release)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "window_soak: xvfb-run is missing (./dev setup)" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "window_soak: sqlite3 is missing (./dev setup)" >&2; exit 1; }

work="$(mktemp -d /tmp/reelvault-window-soak.XXXXXX)"
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  pkill -f -- "--folder $work/data/notifications" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A device that has played once, then a purse of two billion coins: the bot's MAX BET never empties it.
"$game" --headless --assets "$root/assets" --data-dir "$work/data" --bot 1 --seed 7 >"$work/first.log" 2>&1
sqlite3 "$work/data/preferences.sqlite" "UPDATE prefs SET value = 2000000000 WHERE key = 'vt_slot_coins'"

xvfb-run -a -s "-screen 0 1280x1024x24" "$game" --assets "$root/assets" --data-dir "$work/data" \
  --bot 5 --bot-rounds 100000 --seed 7 >"$work/game.log" 2>&1 &
xvfb_pid=$!
started=$(date +%s)

# The game's resident kilobytes, and those of the GL driver's code pages among them.
sample() {
  local pid="$1"
  awk '/^[0-9a-f]+-[0-9a-f]+ /{name=$6}
       /^Rss:/{all += $2; if (name ~ /libLLVM|swrast_dri|libGLX_mesa|libgallium/) driver += $2}
       END{print all + 0, driver + 0}' "/proc/$pid/smaps" 2>/dev/null
}

echo "seconds rss_kb driver_kb" >"$work/samples"
deadline=$((started + minutes * 60))
while [ "$(date +%s)" -lt "$deadline" ]; do
  sleep 15
  game_pid="$(pgrep -P "$xvfb_pid" -x reelvault || true)"
  [ -n "$game_pid" ] || { echo "window_soak: the game ended early" >&2; tail -5 "$work/game.log" >&2; exit 1; }
  echo "$(($(date +%s) - started)) $(sample "$game_pid")" >>"$work/samples"
done
spins=$(grep -c '^bot: spin ' "$work/game.log" || true)

awk -v spins="$spins" -v minutes="$minutes" '
  NR == 1 { next }
  { t = $1; all = $2 / 1024; own = ($2 - $3) / 1024 }
  first == "" && t >= 60 { first = all; firstOwn = own }
  first != "" { if (all > peak) peak = all; if (own > peakOwn) peakOwn = own; last = all; lastOwn = own }
  END {
    if (first == "") { print "window_soak: no sample after the first minute"; exit 1 }
    printf "window soak: %d min, %d spins through the buttons\n", minutes, spins
    printf "  resident:                 1 min %.1f MB, end %.1f MB, growth %+.1f%%, peak %+.1f%%\n",
           first, last, (last / first - 1) * 100, (peak / first - 1) * 100
    printf "  without the GL driver code: 1 min %.1f MB, end %.1f MB, growth %+.1f%%, peak %+.1f%%\n",
           firstOwn, lastOwn, (lastOwn / firstOwn - 1) * 100, (peakOwn / firstOwn - 1) * 100
  }' "$work/samples"
if [ -n "${REELVAULT_SOAK_VERBOSE:-}" ]; then cat "$work/samples"; fi
