#!/usr/bin/env bash
# Start-up, idle and input figures of one or more builds of the program, side by
# side in one run, under a private Xvfb:
#   scripts/bench-startup.sh [--runs N] [--idle SECONDS] PROGRAM [PROGRAM...]
# Every PROGRAM runs from this source tree, with its data/ and config/ (build the
# fonts target first).
# Per program it prints min / median / max over the runs of: window mapped after
# exec, first board frame after exec with a cold and with a warm shader cache,
# CPU at idle with the board shown, and the time from a click to the preview
# stone on screen, alone and behind 50 queued pointer motions.
# Runs of the programs alternate, so that the machine's load falls on each alike.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=5
idle=20
programs=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --idle) idle=$2; shift 2 ;;
    *) programs+=("$(realpath "$1")"); shift ;;
  esac
done
[ ${#programs[@]} -gt 0 ] || programs=("$PWD/build/app/tavlo")

work=$(mktemp -d)
trap 'kill "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

# No sound card: the samples go to a FIFO drained at the real-time rate (a
# drain per run, since a drain ends with its writer), so the sound thread idles
# as it would on a card.
mkfifo "$work/sink"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
sleep 1

export DISPLAY=$display SDL_VIDEODRIVER=x11
export ALSA_CONFIG_PATH="$PWD/config/alsa-silent.conf" TAVLO_SILENT_SINK="$work/sink"

python3 - "$work" "$runs" "$idle" "${programs[@]}" <<'EOF'
import ctypes, ctypes.util, os, statistics, subprocess, sys, time

work, runs, idle = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
programs = sys.argv[4:]

x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XFlush.argtypes = [ctypes.c_void_p]

class Attributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]
x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(Attributes)]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

# A window that goes away between two requests is no error here.
ErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore_errors = ErrorHandler(lambda display, event: 0)
x11.XSetErrorHandler(ignore_errors)

dpy = x11.XOpenDisplay(None)
root = x11.XDefaultRootWindow(dpy)

def mapped_window():
    """The top-level window named "Tavlo" once it is viewable, else 0."""
    r, p, n = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_uint()
    kids = ctypes.POINTER(ctypes.c_ulong)()
    if not x11.XQueryTree(dpy, root, ctypes.byref(r), ctypes.byref(p), ctypes.byref(kids), ctypes.byref(n)):
        return 0
    found = 0
    for i in range(n.value):
        name = ctypes.c_char_p()
        if x11.XFetchName(dpy, kids[i], ctypes.byref(name)) and name.value:
            hit = name.value == b"Tavlo"
            x11.XFree(name)
            a = Attributes()
            if hit and x11.XGetWindowAttributes(dpy, kids[i], ctypes.byref(a)) and a.map_state == 2:
                found = kids[i]
                break
    if kids:
        x11.XFree(kids)
    return found

def pixel(window, x, y):
    image = x11.XGetImage(dpy, window, x, y, 1, 1, 0xffffffff, 2)
    if not image:
        return (0, 0, 0)
    v = x11.XGetPixel(image, 0, 0)
    x11.XDestroyImage(image)
    return ((v >> 16) & 255, (v >> 8) & 255, v & 255)

# Wood between the board's points under the starting camera; black before the
# first frame with the board.
board_probes = [(529, 401), (300, 200), (720, 600)]

def shows_board(window):
    return any(sum(pixel(window, x, y)) > 60 for x, y in board_probes)

def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def click_to_preview(window, x, y, motions):
    """Seconds from a click (after motions queued pointer moves) to the preview stone at (x, y)."""

    for i in range(motions):
        xtst.XTestFakeMotionEvent(dpy, -1, 100 + (i * 7) % 800, 100 + (i * 5) % 500, 0)
    xtst.XTestFakeMotionEvent(dpy, -1, x, y, 0)
    x11.XSync(dpy, 0)
    time.sleep(0.3)  # the pointer's own hover frame is not the click's
    for i in range(motions):
        xtst.XTestFakeMotionEvent(dpy, -1, x + 1 + i % 3, y + i % 2, 0)
    xtst.XTestFakeMotionEvent(dpy, -1, x, y, 0)
    # The stone's body, off the grid lines through the point.
    px, py = x + 8, y + 8
    base = pixel(window, px, py)
    xtst.XTestFakeButtonEvent(dpy, 1, 1, 0)
    xtst.XTestFakeButtonEvent(dpy, 1, 0, 0)
    x11.XFlush(dpy)
    start = time.perf_counter()
    while time.perf_counter() - start < 10:
        p = pixel(window, px, py)
        if sum(p) < sum(base) - 120:  # a black stone over the wood
            return time.perf_counter() - start
        time.sleep(0.0005)
    return float("nan")

def one_run(program, cache, measure_idle):
    env = dict(os.environ, MESA_SHADER_CACHE_DIR=cache)
    drain = subprocess.Popen(["pv", "-q", "-L", "352800", os.environ["TAVLO_SILENT_SINK"]],
                             stdout=subprocess.DEVNULL)
    t0 = time.perf_counter()
    child = subprocess.Popen([program], cwd=os.getcwd(), env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    figures = {}
    try:
        window = 0
        while not window and time.perf_counter() - t0 < 30:
            window = mapped_window()
            if not window:
                time.sleep(0.001)
        figures["mapped"] = time.perf_counter() - t0
        while time.perf_counter() - t0 < 60 and not shows_board(window):
            time.sleep(0.001)
        figures["board"] = time.perf_counter() - t0
        if measure_idle:
            time.sleep(2.0)  # past the start animation
            c0, w0 = cpu_seconds(child.pid), time.perf_counter()
            time.sleep(idle)
            figures["idle"] = 100.0 * (cpu_seconds(child.pid) - c0) / (time.perf_counter() - w0)
            # Points of the 19 x 19 board under the starting camera: D4, then B18,
            # where GNU Go's answer to D4 will not be.
            figures["click"] = click_to_preview(window, 311, 584, 0)
            xtst.XTestFakeButtonEvent(dpy, 1, 1, 0)  # the second click plays the stone
            xtst.XTestFakeButtonEvent(dpy, 1, 0, 0)
            x11.XFlush(dpy)
            time.sleep(3.0)  # GNU Go answers; the next click shows a preview again
            figures["click50"] = click_to_preview(window, 244, 116, 50)
    finally:
        child.kill()
        child.wait()
        drain.kill()
        drain.wait()
    return figures

results = {p: {} for p in programs}
for p in programs:  # a first run fills each program's warm cache
    one_run(p, os.path.join(work, "warm-" + str(programs.index(p))), False)
for r in range(runs):
    for i, p in enumerate(programs):
        cold = one_run(p, os.path.join(work, f"cold-{i}-{r}"), False)
        warm = one_run(p, os.path.join(work, f"warm-{i}"), True)
        for key, value in [("mapped", warm["mapped"]), ("board cold", cold["board"]),
                           ("board warm", warm["board"]), ("idle", warm["idle"]),
                           ("click", warm["click"]), ("click50", warm["click50"])]:
            results[p].setdefault(key, []).append(value)

labels = {"mapped": ("Window mapped after exec", "ms", 1000), "board cold": ("First board, cold shader cache", "ms", 1000),
          "board warm": ("First board, warm shader cache", "ms", 1000),
          "idle": (f"CPU at idle over {idle:g} s", "% of a core", 1),
          "click": ("Click to preview stone on screen", "ms", 1000),
          "click50": ("The same behind 50 queued motions", "ms", 1000)}
load = open("/proc/loadavg").read().split()[:3]
print(f"{runs} runs each, min / median / max; load average at the end {' '.join(load)} on {os.cpu_count()} cores")
for p in programs:
    print(p)
    for key, (label, unit, factor) in labels.items():
        v = [x * factor for x in results[p][key]]
        print(f"  {label:36s} {min(v):9.3f} / {statistics.median(v):9.3f} / {max(v):9.3f} {unit}")
EOF
