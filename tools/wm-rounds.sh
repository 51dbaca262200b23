#!/usr/bin/env bash
# Runs the program under a window manager (openbox on a virtual display), round after round, as
# a user would: start it, close the splash, type a one-slab document, F5, click the progress
# window's frame close button, Alt+F4 (both refused), then OK. Each round checks that
#   - the progress window hides at once,
#   - the program and the window manager then use no processor time while idle,
#   - the program still answers: Alt+F opens the first menu, right under the menu bar.
# It ends with one line per round, a summary and "N passed, N failed"; the exit status is 0 only
# when every round passed.
#
#   tools/wm-rounds.sh [ROUNDS]          (default 20)
#
# Environment:
#   BIN           the program (default build/bin/dimquarzeno)
#   WM_DISPLAY    a free display number for the virtual screen (default :7)
#   IDLE_SECONDS  how long the idle processor time is measured (default 10)
#   IDLE_MS       the most an idle program or window manager may use in that time (default 20)
#   SHOTS         a folder: the first round also saves screenshots there of an open menu, an
#                 open combo list and a hint (needs imagemagick's import)
# Needs: apt-get install -y xvfb openbox xdotool x11-utils (and imagemagick for SHOTS).
set -euo pipefail
cd "$(dirname "$0")/.."

ROUNDS=${1:-20}
BIN=${BIN:-build/bin/dimquarzeno}
export DISPLAY=${WM_DISPLAY:-:7}
IDLE_SECONDS=${IDLE_SECONDS:-10}
IDLE_MS=${IDLE_MS:-20}
SHOTS=${SHOTS:-}
TICK_MS=$((1000 / $(getconf CLK_TCK)))

for tool in Xvfb openbox xdotool xwininfo xprop; do
    command -v "$tool" >/dev/null || { echo "missing $tool: apt-get install -y xvfb openbox xdotool x11-utils" >&2; exit 2; }
done
[ -z "$SHOTS" ] || command -v import >/dev/null || { echo "missing import: apt-get install -y imagemagick" >&2; exit 2; }
[ -x "$BIN" ] || { echo "no program at $BIN (build it first: cmake --build build)" >&2; exit 2; }
BIN=$(realpath "$BIN")
if xdpyinfo >/dev/null 2>&1 || xwininfo -root >/dev/null 2>&1; then
    echo "display $DISPLAY is in use: choose another with WM_DISPLAY" >&2
    exit 2
fi

WORK=$(mktemp -d)
XVFB_PID=""
WM_PID=""
PROG_PID=""
cleanup() {
    for p in $PROG_PID $WM_PID $XVFB_PID; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

Xvfb "$DISPLAY" -screen 0 1280x900x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.05; done
openbox >"$WORK/openbox.log" 2>&1 &
WM_PID=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done

now_ms() { date +%s%3N; }
# Processor time of a process so far, in milliseconds.
cpu_ms() { awk -v t="$TICK_MS" '{ sub(/^.*\) /, ""); print ($12 + $13) * t }' "/proc/$1/stat"; }
mapped() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
# The client area's place and size: x y width height.
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                              /^ *Width/ {w=$NF} /^ *Height/ {h=$NF} END {print x, y, w, h}'
}
# Waits (at most 20 s) for a shown window of the program whose title matches; prints its id.
wait_window() {
    local pattern=$1 id
    for _ in $(seq 400); do
        id=$(xdotool search --all --onlyvisible --pid "$PROG_PID" --name "$pattern" 2>/dev/null | head -1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}
# A shown window of the program other than the ones named, within 2 s: a popup that opened.
wait_popup() {
    local id
    for _ in $(seq 40); do
        for id in $(xdotool search --onlyvisible --pid "$PROG_PID" 2>/dev/null || true); do
            case " $* " in *" $id "*) ;; *) echo "$id"; return 0 ;; esac
        done
        sleep 0.05
    done
    return 1
}
click() { xdotool mousemove "$1" "$2" click 1; }
# Where a popup opened, for the screenshots' notes.
where() { if [ -n "$1" ]; then geometry "$1" | cut -d' ' -f1,2 | tr ' ' ,; else echo "(none opened)"; fi; }

# Screenshots of the popups on the main window, with a document open (the first round only).
shots() {
    local main=$1 mx my mw mh popup
    read -r mx my mw mh < <(geometry "$main")
    mkdir -p "$SHOTS"
    click $((mx + 30)) $((my + 9))  # "Ficheiros" on the menu bar
    popup=$(wait_popup "$main") && sleep 0.3
    import -window root "$SHOTS/menu.png"
    echo "  menu.png: the main window's client area at $mx,$my; the first menu at $(where "$popup")"
    xdotool key Escape
    sleep 0.3
    click $((mx + 210)) $((my + 32))  # the font name combo box's button
    popup=$(wait_popup "$main") && sleep 0.3
    import -window root "$SHOTS/combo.png"
    echo "  combo.png: the font name combo box's list at $(where "$popup")"
    xdotool key Escape
    sleep 0.3
    xdotool mousemove $((mx + 150)) $((my + 30))
    sleep 0.1
    xdotool mousemove $((mx + 152)) $((my + 32))
    popup=$(wait_popup "$main") && sleep 0.3
    import -window root "$SHOTS/hint.png"
    echo "  hint.png: the pointer at $((mx + 152)),$((my + 32)); the hint at $(where "$popup")"
    xdotool mousemove $((mx + 600)) $((my + 400))
    sleep 0.3
}

passed=0
failed=0
hid=0
answered=0
max_prog=0
max_wm=0
for n in $(seq "$ROUNDS"); do
    home="$WORK/home$n"
    mkdir -p "$home/.config"
    HOME=$home XDG_CONFIG_HOME=$home/.config "$BIN" >"$home/program.log" 2>&1 &
    PROG_PID=$!
    notes=""
    hide_ms="-" prog_ms="-" wm_ms="-" menu_dy="-"
    if ! wait_window . >/dev/null; then
        notes="no splash"
    else
        sleep 0.5
        xdotool key Return
        if ! main=$(wait_window "Lages Aligeiradas"); then
            notes="no main window"
        else
            sleep 0.5
            xdotool key ctrl+n
            wait_window "Calculo1" >/dev/null || notes="no new document"
            sleep 0.3
            read -r mx my mw mh < <(geometry "$main")
            click $((mx + 45)) $((my + 112))  # the grid's first cell
            for value in 1 L1 4 2 1 1; do
                xdotool type --delay 20 "$value"
                xdotool key Tab
            done
            [ -n "$SHOTS" ] && [ "$n" = 1 ] && shots "$main"
            xdotool key F5
            if ! progress=$(wait_window "^Aguarde"); then
                notes="no progress window"
            else
                sleep 1
                read -r px py pw ph < <(geometry "$progress")
                read -r _ right top _ < <(xprop -id "$progress" _NET_FRAME_EXTENTS | tr -d ',' | awk '{print $3, $4, $5, $6}')
                click $((px + pw + right - 11)) $((py - top / 2 - 1))  # the frame's close button
                sleep 0.3
                xdotool key alt+F4
                sleep 0.3
                click $((px + pw - 48)) $((py + ph - 21))  # OK
                start=$(now_ms)
                while mapped "$progress" && [ $(($(now_ms) - start)) -lt 2000 ]; do sleep 0.02; done
                if mapped "$progress"; then
                    notes="progress window still shown after 2 s"
                else
                    hide_ms=$(($(now_ms) - start))
                    [ "$hide_ms" -le 500 ] && hid=$((hid + 1)) || notes="progress window hid late"
                fi
                sleep 1
                p0=$(cpu_ms "$PROG_PID")
                w0=$(cpu_ms "$WM_PID")
                sleep "$IDLE_SECONDS"
                prog_ms=$(($(cpu_ms "$PROG_PID") - p0))
                wm_ms=$(($(cpu_ms "$WM_PID") - w0))
                [ "$prog_ms" -gt "$max_prog" ] && max_prog=$prog_ms
                [ "$wm_ms" -gt "$max_wm" ] && max_wm=$wm_ms
                [ "$prog_ms" -le "$IDLE_MS" ] || notes="$notes; program busy while idle"
                [ "$wm_ms" -le "$IDLE_MS" ] || notes="$notes; window manager busy"
                read -r mx my mw mh < <(geometry "$main")
                xdotool key alt+f
                if menu=$(wait_popup "$main" "$progress"); then
                    menu_dy=$(($(geometry "$menu" | cut -d' ' -f2) - my))
                    # Under the bar, not over it: the bar is about a line of text high.
                    if [ "$menu_dy" -ge 10 ] && [ "$menu_dy" -le 40 ]; then
                        answered=$((answered + 1))
                    else
                        notes="$notes; menu not under the bar"
                    fi
                    xdotool key Escape
                else
                    notes="$notes; no menu: the program does not answer"
                fi
            fi
        fi
    fi
    kill "$PROG_PID" 2>/dev/null || true
    wait "$PROG_PID" 2>/dev/null || true
    PROG_PID=""
    notes=${notes#; }
    if [ -z "$notes" ]; then passed=$((passed + 1)); verdict=ok; else failed=$((failed + 1)); verdict="FAILED: $notes"; fi
    printf 'round %2d: hid in %s ms; idle %s s: program %s ms, window manager %s ms; menu %s px under the client top; %s\n' \
        "$n" "$hide_ms" "$IDLE_SECONDS" "$prog_ms" "$wm_ms" "$menu_dy" "$verdict"
done
echo "rounds $ROUNDS; progress window hid at once $hid/$ROUNDS; menu opened under the bar $answered/$ROUNDS;" \
     "most idle processor time in $IDLE_SECONDS s: program $max_prog ms, window manager $max_wm ms"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
