#!/usr/bin/env bash
# Builds a Release build in build/bench, runs the benchmarks, the whole-program measurements on
# the headless back end and a short run of the real game in a window under Xvfb, and prints one
# table with each figure's target on this machine.
# Last, the web page in headless Chromium: its weight, its first menu frame, the plasma there
# against the native one, and the menu's CPU share.
# Usage: scripts/bench.sh [--quick] [--no-window] [--no-web]
#   --quick (fewer repetitions), --no-window (skip the Xvfb run), --no-web (skip the page).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# shellcheck source=lib/xvfb.sh
source scripts/lib/xvfb.sh
# shellcheck source=lib/web-tests.sh
source scripts/lib/web-tests.sh
quick=""
window=yes
web=yes
for argument in "$@"; do
    case $argument in
    --quick) quick=yes ;;
    --no-window) window="" ;;
    --no-web) web="" ;;
    -h | --help)
        sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    *)
        echo "bench: unknown option '$argument'" >&2
        exit 2
        ;;
    esac
done

build=$root/build/bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTATTOO_WERROR=ON -DTATTOO_BUILD_TESTS=OFF \
    -DTATTOO_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target tattoo tattoo_bench tattoo-perf sdl-first-frame >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/tattoo-bench.XXXXXX")
xvfb_pid=""
game_pid=""
trap 'end_window_run "$work"' EXIT

# --- Google Benchmark: every figure against a back-buffer memcpy of the same run --------------
# Other work on the machine only ever adds time, so each figure is the best of its repetitions.
repetitions=7
[[ -n $quick ]] && repetitions=3
echo "bench: benchmarks (best of $repetitions repetitions)..." >&2
"$build/tattoo_bench" --benchmark_repetitions="$repetitions" --benchmark_min_time=0.25 \
    --benchmark_out="$work/bench.json" --benchmark_out_format=json >"$work/bench.log" 2>&1 ||
    { cat "$work/bench.log" >&2; exit 1; }

# name -> "time unit x_memcpy", the lowest of the repetitions (the JSON has one field a line).
awk '
    /^ *"name":/ { name = $2; gsub(/[",]/, "", name); sub(/\/manual_time$/, "", name)
                   rt = ""; tu = ""; ratio = ""; kind = "" }
    /^ *"run_type":/ { kind = $2; gsub(/[",]/, "", kind) }
    /^ *"real_time":/ { rt = $2; gsub(/,/, "", rt) }
    /^ *"time_unit":/ { tu = $2; gsub(/[",]/, "", tu) }
    /^ *"x_memcpy":/ { ratio = $2; gsub(/,/, "", ratio) }
    /^ *}/ && kind == "iteration" && name != "" {
        if (!(name in best) || rt + 0 < best[name] + 0) {
            best[name] = rt; unit[name] = tu; ratios[name] = (ratio == "" ? "-" : ratio)
        }
        name = ""
    }
    END { for (n in best) print n, best[n], unit[n], ratios[n] }' "$work/bench.json" >"$work/bench.txt"

# --- whole program, headless ----------------------------------------------------------------
echo "bench: start-up, headless runs and a whole game..." >&2
runs=15
seconds=5
[[ -n $quick ]] && runs=5 && seconds=2
"$build/tattoo-perf" all --runs "$runs" --seconds "$seconds" >"$work/perf.tsv"

# --- the real game in a window under Xvfb, at scales 1, 3 and 6 -----------------------------
# Screens of 400 x 560, 1280 x 1024 and 3840 x 2160 make the window open at whole scales 1, 3
# and 6. CPU comes from the scheduler's nanosecond run times of every thread (/proc/PID/task/*/
# schedstat), so a 5 s window resolves far better than 0.1 point; the X server's own share is
# measured the same way. tattoo-perf then times the frames on their way to the window and the
# start to the first menu frame, against a minimal SDL2 program (sdl-first-frame).
: >"$work/window.tsv"
window_note=""
if [[ -n $window ]]; then
    for tool in Xvfb xdotool; do
        if ! command -v "$tool" >/dev/null; then
            window_note="skipped: '$tool' is missing (scripts/setup.sh --test installs it)"
        fi
    done
fi
[[ -z $window ]] && window_note="skipped (--no-window)"

# Nanoseconds every thread of a process has run so far.
run_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%.0f", n }'; }
now() { date +%s.%N; }
# The share of one core of the game and of the X server over `seconds`: "game xserver".
measure_cpu() {
    local g0 g1 x0 x1 t0 t1
    g0=$(run_ns "$game_pid"); x0=$(run_ns "$xvfb_pid"); t0=$(now)
    sleep "$seconds"
    g1=$(run_ns "$game_pid"); x1=$(run_ns "$xvfb_pid"); t1=$(now)
    awk -v g0="$g0" -v g1="$g1" -v x0="$x0" -v x1="$x1" -v t0="$t0" -v t1="$t1" \
        'BEGIN { d = (t1 - t0) * 1e9; printf "%.3f %.3f", 100 * (g1 - g0) / d, 100 * (x1 - x0) / d }'
}
# A level's picture stands still once its caption is gone; the menu's plasma never does.
picture_changes() {
    command -v xwd >/dev/null || { echo unknown; return; }
    local one two
    one=$(xwd -id "$win" -silent | md5sum)
    sleep 0.3
    two=$(xwd -id "$win" -silent | md5sum)
    [[ $one == "$two" ]] && echo no || echo yes
}

# window_run SCREEN: one scale's rows into window.tsv.
window_run() {
    local screen=$1 sub=$work/screen-$1
    mkdir -p "$sub"
    start_xvfb "$sub" "$screen" || { echo "bench: Xvfb did not start" >&2; exit 1; }
    "$build/tattoo" >"$sub/game.log" 2>&1 &
    game_pid=$!
    win=$(timeout 30 xdotool search --sync --name '^Tattoo$' 2>/dev/null | head -n1) || true
    [[ -n $win ]] || { echo "bench: no window named Tattoo appeared" >&2; exit 1; }
    sleep 1.5 # loading done, the menu buttons slid in
    eval "$(xdotool getwindowgeometry --shell "$win")" # X Y WIDTH HEIGHT
    local scale left top menu level bx by menu_moving level_moving peak
    scale=$(( WIDTH / 240 < HEIGHT / 320 ? WIDTH / 240 : HEIGHT / 320 ))
    left=$(( (WIDTH - 240 * scale) / 2 ))
    top=$(( (HEIGHT - 320 * scale) / 2 ))
    menu_moving=$(picture_changes)
    menu=$(measure_cpu)
    read -r bx by < <("$build/tattoo-perf" button mmStartGame)
    xdotool mousemove --window "$win" $(( left + bx * scale + scale / 2 )) \
        $(( top + by * scale + scale / 2 )) click 1
    sleep 1 # the level's buttons slide in, the greeting plays
    level=$(measure_cpu)
    level_moving=$(picture_changes)
    peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$game_pid/status")
    kill -TERM "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
    if [[ $menu_moving == no || $level_moving == yes ]]; then
        echo "bench: the click on \"start\" did not start a level (menu moving: $menu_moving," \
            "level moving: $level_moving)" >&2
        exit 1
    fi
    "$build/tattoo-perf" window-present --seconds "$seconds" >"$sub/present.tsv"
    "$build/tattoo-perf" window-startup --runs "$startup_runs" >"$sub/startup.tsv"
    # The display server's own time for a whole new window picture, from the minimal program.
    "$build/sdl-first-frame" --updates "$floor_updates" |
        awk '/^update\./ { printf "window.floor.%s\t%s\tms\n", substr($1, 8), $2 }' >"$sub/floor.tsv"
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    {
        printf 'window.s%s.scale\t%s\tx\n' "$scale" "$scale"
        printf 'window.s%s.menu.cpu\t%s\t%%core\n' "$scale" "${menu% *}"
        printf 'window.s%s.menu.xserver\t%s\t%%core\n' "$scale" "${menu#* }"
        printf 'window.s%s.level.cpu\t%s\t%%core\n' "$scale" "${level% *}"
        printf 'window.s%s.level.xserver\t%s\t%%core\n' "$scale" "${level#* }"
        printf 'window.s%s.peak_rss\t%s\tMiB\n' "$scale" "$(awk -v k="$peak" 'BEGIN { printf "%.2f", k / 1024 }')"
        sed "s/^window\./window.s$scale./" "$sub/present.tsv" "$sub/startup.tsv" "$sub/floor.tsv"
    } >>"$work/window.tsv"
}

if [[ -z $window_note ]]; then
    startup_runs=9
    floor_updates=100
    [[ -n $quick ]] && startup_runs=3 && floor_updates=30
    for screen in 400x560x24 1280x1024x24 3840x2160x24; do
        echo "bench: the game in a window under Xvfb, screen $screen..." >&2
        window_run "$screen"
    done
fi

# --- the web page in headless Chromium -----------------------------------------------------
: >"$work/web.tsv"
web_note=""
if [[ -z $web ]]; then
    web_note="skipped (--no-web)"
else
    web_note=$(missing_web_tools)
    [[ -n $web_note ]] && web_note="skipped: $web_note"
fi
if [[ -z $web_note ]]; then
    echo "bench: the web page in headless Chromium..." >&2
    scripts/web.sh --build-only --out "$build/web" >"$work/web-build.log" 2>&1 ||
        { cat "$work/web-build.log" >&2; exit 1; }
    # What a visitor downloads, as stored and as a server compresses it (gzip -9).
    for kind in wasm js data; do
        raw=0
        packed=0
        for file in "$build/web"/*."$kind"; do
            [[ -f $file ]] || continue
            raw=$(( raw + $(stat -c %s "$file") ))
            packed=$(( packed + $(gzip -9c "$file" | wc -c) ))
        done
        # The assets are inside the wasm, as in the desktop binary: no data file is the norm.
        (( raw > 0 )) || continue
        printf 'web.%s.raw\t%s\tKB\nweb.%s.gzip\t%s\tKB\n' "$kind" \
            "$(awk -v b="$raw" 'BEGIN { printf "%.1f", b / 1000 }')" "$kind" \
            "$(awk -v b="$packed" 'BEGIN { printf "%.1f", b / 1000 }')"
    done >>"$work/web.tsv"
    all_raw=0
    all_packed=0
    for file in "$build/web"/*; do
        [[ -f $file ]] || continue
        all_raw=$(( all_raw + $(stat -c %s "$file") ))
        all_packed=$(( all_packed + $(gzip -9c "$file" | wc -c) ))
    done
    printf 'web.all.raw\t%s\tMB\nweb.all.gzip\t%s\tMB\n' \
        "$(awk -v b="$all_raw" 'BEGIN { printf "%.3f", b / 1e6 }')" \
        "$(awk -v b="$all_packed" 'BEGIN { printf "%.3f", b / 1e6 }')" >>"$work/web.tsv"
    install_web_tests "$build/web-bench" >&2
    web_runs=5
    [[ -n $quick ]] && web_runs=3
    node "$build/web-bench/page-bench.mjs" --page "$build/web" --runs "$web_runs" \
        --seconds "$seconds" >>"$work/web.tsv"
fi

# --- the table ------------------------------------------------------------------------------
awk -v note="$window_note" -v web_note="$web_note" '
    FILENAME ~ /bench.txt$/ { t[$1] = $2; u[$1] = $3; r[$1] = $4; next }
    { v[$1] = $2; vu[$1] = $3 }
    function line(label, value, target, ok) {
        printf "| %-44s | %22s | %-12s | %-4s |\n", label, value, target, ok
    }
    function timefmt(name,    n) {
        if (!(name in t)) return "missing"
        n = ns(name)
        if (n < 1e3) return sprintf("%.0f ns", n)
        if (n < 1e6) return sprintf("%.1f us", n / 1e3)
        return sprintf("%.2f ms", n / 1e6)
    }
    function ns(name) {
        return t[name] * (u[name] == "s" ? 1e9 : u[name] == "ms" ? 1e6 : u[name] == "us" ? 1e3 : 1)
    }
    # Best time over the best time of the memcpy benchmark of the same run: steadier than each
    # benchmark'"'"'s own x_memcpy, whose baseline is taken once, in a few milliseconds.
    function frame(label, name, limit,    ratio, ok) {
        if (!(name in t)) { line(label, "missing", "", "?"); return }
        ratio = ns(name) / ns("BM_MemcpyBackBuffer")
        ok = limit == "" ? "" : (ratio + 0 <= limit + 0 ? "ok" : "OVER")
        line(label, sprintf("%s  %6.2fx", timefmt(name), ratio),
             limit == "" ? "" : "< " limit "x", ok)
    }
    function value(label, name, limit, fmt,    ok, shown) {
        if (!(name in v)) { line(label, "missing", "", "?"); return }
        ok = limit == "" ? "" : (v[name] + 0 < limit + 0 ? "ok" : "OVER")
        shown = sprintf(fmt, v[name]) " " vu[name]
        line(label, shown, limit == "" ? "" : "< " limit " " vu[name], ok)
    }
    END {
        printf "| %-44s | %22s | %-12s | %-4s |\n", "measurement (benchmarks: best of runs)", "time, x memcpy / value", "target", ""
        printf "|%s|%s|%s|%s|\n", "----------------------------------------------",
               "------------------------", "--------------", "------"
        line("back-buffer memcpy (153,600 bytes)", timefmt("BM_MemcpyBackBuffer"), "", "")
        frame("frame: menu (plasma, title, buttons)", "BM_RenderMenu", 8)
        frame("frame: level result (plasma)", "BM_RenderLevelResult", 8)
        frame("frame: credits (plasma)", "BM_RenderCredits", 8)
        frame("frame: high scores, rows arriving (plasma)", "BM_RenderHighScores", 8)
        frame("frame: tattooing", "BM_RenderTattooing", 5)
        frame("frame: tattooing, finish question open", "BM_RenderTattooingFinishDialog", 5)
        frame("frame: tattooing, abort question open", "BM_RenderTattooingAbortDialog", 5)
        frame("frame: game over", "BM_RenderGameOver", 5)
        frame("frame: victory", "BM_RenderVictory", 5)
        frame("plasma alone", "BM_PlasmaFrame", 10)
        frame("plasma, one lookup a pixel", "BM_PlasmaFramePerPixel", "")
        frame("plasma, plain formula", "BM_PlasmaFrameFormula", "")
        frame("tattooing frame (made-up level, no present)", "BM_TattooingFrame", "")
        frame("blit: opaque, full screen", "BM_BlitOpaqueFullScreen", "")
        frame("blit: keyed, 95 x 165 design", "BM_BlitKeyedDesign", "")
        frame("blit: keyed, full screen", "BM_BlitKeyedFullScreen", "")
        frame("blit: keyed, a line of 20 glyphs", "BM_BlitKeyedTextLine", "")
        frame("present: scale by 3 into 720 x 960 window", "BM_PresentScaleBy3", "")
        frame("  the plain path", "BM_PresentScaleBy3Plain", "")
        frame("present: scale by 6 into 1440 x 1920 window", "BM_PresentScaleBy6", "")
        frame("  the SSE2 path", "BM_PresentScaleBy6Sse2", "")
        frame("  the plain path", "BM_PresentScaleBy6Plain", "")
        frame("  only the changes of a menu frame", "BM_PresentChangesBy6", "")
        frame("present: the closing fade (plain), scale 3", "BM_PresentScaleBy3Shrunken", "")
        frame("present: the check for a frame at rest", "BM_PresentUnchangedCheck", "")
        frame("CountErrors, 95 x 165 grid", "BM_CountErrors", "")
        frame("mixer: one 35 ms frame, music alone", "BM_MixFrameMusic", "")
        frame("mixer: one 35 ms frame, 16 channels", "BM_MixFrameSixteenChannels", "")
        frame("LoadAssets (window and loading)", "BM_LoadAssets", "")
        frame("  its pictures", "BM_LoadAssetsPictures", "")
        frame("  its music (24 s of Vorbis)", "BM_LoadAssetsMusic", "")
        frame("  its other 12 sounds", "BM_LoadAssetsOtherSounds", "")
        frame("  its 26 loading screens", "BM_LoadAssetsScreens", "")
        value("start-up to the first menu frame, headless", "startup.first_menu_frame", 150, "%.1f")
        value("  exec to main", "startup.exec_to_main", "", "%.1f")
        value("  window and LoadAssets", "startup.window_and_loading", "", "%.1f")
        value("headless menu: frames per second", "headless.menu.frames_per_s", "", "%.1f")
        value("headless menu: ticks per second", "headless.menu.ticks_per_s", "", "%.1f")
        value("headless menu: CPU", "headless.menu.cpu", "", "%.2f")
        value("headless level: frames per second", "headless.level.frames_per_s", "", "%.1f")
        value("headless level: ticks per second", "headless.level.ticks_per_s", "", "%.1f")
        value("headless level: CPU", "headless.level.cpu", "", "%.2f")
        value("headless run: peak RSS", "headless.peak_rss", "", "%.1f")
        value("headless menu: frames per second, unpaced", "headless.menu.max_frames_per_s", "", "%.0f")
        value("headless level: frames per second, unpaced", "headless.level.max_frames_per_s", "", "%.0f")
        value("whole won game (12 levels): peak RSS", "wholegame.peak_rss", 40, "%.1f")
        if (note != "") {
            line("window under Xvfb", note, "", "")
        } else {
            for (i = 1; i <= 3; i++) {
                s = i == 1 ? 1 : i == 2 ? 3 : 6
                p = "window.s" s "."
                if (!((p "scale") in v)) { line("window at scale " s, "missing", "", "?"); continue }
                value("window, scale " s ": menu CPU (game)", p "menu.cpu", s == 6 ? 3 : "", "%.2f")
                value("  menu CPU of the X server", p "menu.xserver", "", "%.2f")
                value("  level CPU (game)", p "level.cpu", s == 3 ? 2 : "", "%.2f")
                value("  level CPU of the X server", p "level.xserver", "", "%.2f")
                value("  peak RSS", p "peak_rss", 40, "%.1f")
                value("  frames shown per second (menu)", p "present.frames_per_s", "", "%.1f")
                value("  drawn to on screen, worst", p "present.latency_max", 2, "%.2f")
                value("  drawn to on screen, 99th percentile", p "present.latency_p99", 2, "%.2f")
                value("    of it waiting for the main thread", p "present.wait_p99", "", "%.2f")
                value("    of it scaling and handing to X (median)", p "present.present_median", "", "%.2f")
                value("    X alone for a whole frame (median)", p "floor.median", "", "%.2f")
                value("    X alone for a whole frame (99th pct.)", p "floor.p99", "", "%.2f")
                value("  interval between frames, median", p "present.interval_median", "", "%.2f")
                value("  interval spread (99th - 1st percentile)", p "present.interval_spread", 2, "%.2f")
                value("    spread as drawn by the render thread", p "present.drawn_spread", "", "%.2f")
                value("  interval, shortest", p "present.interval_min", "", "%.2f")
                value("  interval, longest", p "present.interval_max", "", "%.2f")
                value("  start to first menu frame in the window", p "startup.game", "", "%.1f")
                value("  minimal SDL2 program: start to its frame", p "startup.minimal", "", "%.1f")
                value("  start-up, game over minimal program", p "startup.ratio", 1.3, "%.2f")
            }
        }
        if (web_note != "") {
            line("web page", web_note, "", "")
        } else {
            value("web: page, all files (gzip -9)", "web.all.gzip", 2, "%.3f")
            value("web: page, all files (as stored)", "web.all.raw", "", "%.3f")
            value("  wasm (gzip -9)", "web.wasm.gzip", "", "%.1f")
            value("  wasm (as stored)", "web.wasm.raw", "", "%.1f")
            value("  script (gzip -9)", "web.js.gzip", "", "%.1f")
            value("  script (as stored)", "web.js.raw", "", "%.1f")
            if ("web.data.raw" in v) {
                value("  data (gzip -9)", "web.data.gzip", "", "%.1f")
                value("  data (as stored)", "web.data.raw", "", "%.1f")
            } else {
                line("  data", "none (assets in wasm)", "", "")
            }
            value("web: open to first menu frame (best)", "web.first_menu_frame.best", 1000, "%.0f")
            value("web: open to first menu frame (median)", "web.first_menu_frame.median", 1000, "%.0f")
            value("web: plasma frame in the browser", "web.plasma_frame", "", "%.1f")
            if ("web.plasma_frame" in v && "BM_PlasmaFrame" in t) {
                ratio = v["web.plasma_frame"] * 1000 / ns("BM_PlasmaFrame")
                line("web: plasma, browser / native", sprintf("%.2fx", ratio), "< 3x",
                     ratio < 3 ? "ok" : "OVER")
            }
            # The same against the native one-lookup-a-pixel route, the one the wasm build takes
            # (the two-pixel route is written for AVX2): the cost of wasm itself.
            if ("web.plasma_frame" in v && "BM_PlasmaFramePerPixel" in t) {
                line("web: plasma / native one-lookup-a-pixel",
                     sprintf("%.2fx", v["web.plasma_frame"] * 1000 / ns("BM_PlasmaFramePerPixel")),
                     "", "")
            }
            value("web: first menu frame offline (median)", "web.first_menu_frame.offline", "", "%.0f")
            value("web: menu CPU, all Chromium processes", "web.menu.cpu", 5, "%.2f")
            value("  bare page, changing canvas, same rate", "web.bare.cpu", "", "%.2f")
            value("  menu over bare page", "web.menu.cpu_ratio", 1.2, "%.2f")
            value("  bare page with a 10 ms timer, as the loop", "web.bare_ticking.cpu", "", "%.2f")
            value("  menu over that page", "web.menu.cpu_ratio_ticking", "", "%.2f")
            value("web: hidden, frames drawn a second", "web.hidden.frames_per_s", 0.1, "%.1f")
            value("web: hidden, sound samples fed a second", "web.hidden.samples_per_s", 1, "%.0f")
            value("web: hidden, CPU of all Chromium processes", "web.hidden.cpu", "", "%.2f")
        }
    }' "$work/bench.txt" "$work/perf.tsv" "$work/window.tsv" "$work/web.tsv"
