#!/usr/bin/env bash
# Start-up, idle and input figures of one or more builds of the program, side by
# side in one run, under a private Xvfb:
#   scripts/bench-startup.sh [--runs N] [--idle SECONDS] PROGRAM [PROGRAM...]
# Each PROGRAM runs from the source tree it was built in (the nearest folder
# above it with data/ and config/), with that tree's data and engines, so an
# older build in a folder of its own (git archive COMMIT | tar -x -C DIR, then
# scripts/build.sh build there, fonts target included) runs as it was.
# Per program it prints min / median / max over the runs of: window mapped after
# exec, first board frame after exec with a cold and with a warm shader cache,
# CPU, thread wake-ups and frames presented at idle with the board shown, the
# memory held then, the start animation's end after the key O, the slowest
# switch to another mode's first picture (key V) and a new game's animation
# end after the key E, and the time from a click to the preview stone and from the
# click that plays it to the played stone on screen, for the run's first stone
# and then alone and behind 50 and 500 queued pointer motions.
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
trap 'rm -rf "$work"' EXIT

# No sound card: the samples go to a FIFO drained at the real-time rate (a
# drain per run, since a drain ends with its writer), so the sound thread idles
# as it would on a card.
mkfifo "$work/sink"
export TAVLO_SILENT_SINK="$work/sink" SDL_VIDEODRIVER=x11

python3 - "$work" "$runs" "$idle" "${programs[@]}" <<'EOF'
import atexit, ctypes, ctypes.util, hashlib, os, re, statistics, subprocess, sys, time

work, runs, idle = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
programs = sys.argv[4:]

def start_display():
    """A private Xvfb on a display number it picks itself as free (-displayfd)."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    with os.fdopen(read, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                sys.exit("Xvfb ended without a display number")
            number += chunk
    os.environ["DISPLAY"] = ":" + number.decode().strip()
    return server

xvfb = start_display()
atexit.register(lambda: (xvfb.terminate(), xvfb.wait()))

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
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]

class Image(ctypes.Structure):  # the head of XImage
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int)]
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
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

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


def rows_digest(window):
    """A digest of three rows across the board, clear of the HUD's corners."""
    h = hashlib.md5()
    for y in (250, 384, 520):
        image = x11.XGetImage(dpy, window, 150, y, 724, 1, 0xffffffff, 2)
        if not image:
            return None
        head = Image.from_address(image)
        h.update(ctypes.string_at(head.data, head.bytes_per_line))
        x11.XDestroyImage(image)
    return h.digest()

def key(name):
    code = x11.XKeysymToKeycode(dpy, x11.XStringToKeysym(name.encode()))
    xtst.XTestFakeKeyEvent(dpy, code, 1, 0)
    xtst.XTestFakeKeyEvent(dpy, code, 0, 0)
    x11.XFlush(dpy)

def animation_end(window, name, quiet=1.0):
    """Seconds from the key to the last change of the picture (none for quiet seconds after it)."""
    x11.XSync(dpy, 0)
    before = rows_digest(window)
    key(name)
    start = time.perf_counter()
    last_change, seen = None, before
    while time.perf_counter() - start < 10:
        now = time.perf_counter()
        digest = rows_digest(window)
        if digest != seen:
            seen, last_change = digest, now - start
        elif last_change is not None and now - start - last_change > quiet:
            break
        time.sleep(0.002)
    return float("nan") if last_change is None else last_change

def first_change(window, name):
    """Seconds from the key to the first change of the picture."""
    x11.XSync(dpy, 0)
    before = rows_digest(window)
    key(name)
    start = time.perf_counter()
    while time.perf_counter() - start < 10:
        if rows_digest(window) != before:
            return time.perf_counter() - start
        time.sleep(0.002)
    return float("nan")

def queue_motions(x, y, motions, spread):
    for i in range(motions):
        xtst.XTestFakeMotionEvent(dpy, -1, x + spread(i)[0], y + spread(i)[1], 0)
    xtst.XTestFakeMotionEvent(dpy, -1, x, y, 0)

def click():
    xtst.XTestFakeButtonEvent(dpy, 1, 1, 0)
    xtst.XTestFakeButtonEvent(dpy, 1, 0, 0)
    x11.XFlush(dpy)

def wait_for(window, px, py, test, limit=10):
    start = time.perf_counter()
    while time.perf_counter() - start < limit:
        p = pixel(window, px, py)
        if test(p):
            return time.perf_counter() - start, p
        time.sleep(0.0005)
    return float("nan"), pixel(window, px, py)

def click_and_play(window, x, y, motions):
    """Seconds from a click (behind motions queued pointer moves) to the preview
    stone at (x, y), and from the click that plays it to the played stone."""
    far = lambda i: (-200 + (i * 7) % 400, -150 + (i * 5) % 300)
    near = lambda i: (1 + i % 3, i % 2)
    queue_motions(x, y, motions, far)
    x11.XSync(dpy, 0)
    time.sleep(0.5)  # the pointer's own hover frames are not the click's
    queue_motions(x, y, motions, near)
    # The stone's body, off the grid lines through the point.
    px, py = x + 8, y + 8
    wood = pixel(window, px, py)
    click()
    preview_time, _ = wait_for(window, px, py, lambda p: sum(p) < sum(wood) - 120)  # a black stone over the wood
    time.sleep(0.5)
    preview = pixel(window, px, py)
    queue_motions(x, y, motions, near)
    click()
    # The played stone: dark, and either unlike the preview (which lets the wood
    # through) or back after the preview was withdrawn (a build that draws the
    # preview as the stone).
    withdrawn = False
    def played(p):
        nonlocal withdrawn
        withdrawn = withdrawn or sum(p) > sum(wood) - 60
        return sum(p) < sum(wood) - 120 and (withdrawn or abs(sum(p) - sum(preview)) > 24)
    stone_time, _ = wait_for(window, px, py, played)
    return preview_time, stone_time

def cpu_and_wakes(pid):
    """CPU seconds and context switches of all the process's threads."""
    switches = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        switches += int(line.split()[1])
        except FileNotFoundError:
            pass
    return cpu_seconds(pid), switches

def memory_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return float("nan")

def tree_of(program):
    """The source tree a build belongs to: the nearest folder above with data/ and config/."""
    folder = os.path.dirname(program)
    while folder != "/":
        if os.path.isdir(os.path.join(folder, "data", "glsl")) and os.path.isdir(os.path.join(folder, "config")):
            return folder
        folder = os.path.dirname(folder)
    sys.exit(f"{program}: no source tree with data/ and config/ above it")

# Points of the 19 x 19 board under the starting camera, far from where GNU Go
# answers: D4 for the run's first stone, then S2, B18 and S18.
first_point = (311, 584)
click_points = [(779, 651), (244, 116), (780, 116)]
motion_counts = [0, 50, 500]

def one_run(program, cache, measure_idle):
    tree = tree_of(program)
    env = dict(os.environ, MESA_SHADER_CACHE_DIR=cache, ALSA_CONFIG_PATH=os.path.join(tree, "config", "alsa-silent.conf"))
    drain = subprocess.Popen(["pv", "-q", "-L", "352800", os.environ["TAVLO_SILENT_SINK"]],
                             stdout=subprocess.DEVNULL)
    log = open(os.path.join(work, "log.txt"), "w+")
    t0 = time.perf_counter()
    child = subprocess.Popen([program], cwd=tree, env=env, stdout=log, stderr=subprocess.STDOUT)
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
            time.sleep(4.0)  # past the start animation and the work held back from the first frame
            log.seek(0, os.SEEK_END)
            at = log.tell()
            (c0, s0), w0 = cpu_and_wakes(child.pid), time.perf_counter()
            time.sleep(idle)
            (c1, s1), w1 = cpu_and_wakes(child.pid), time.perf_counter()
            figures["idle"] = 100.0 * (c1 - c0) / (w1 - w0)
            figures["wakes"] = (s1 - s0) / (w1 - w0)
            log.seek(at)
            rates = [float(m) for m in re.findall(r"FPS: ([0-9.]+)", log.read())]
            figures["frames"] = statistics.mean(rates[1:]) if len(rates) > 1 else float("nan")
            figures["memory"] = memory_mib(child.pid)
            figures["anim O"] = animation_end(window, "o")
            key("p")  # the game starts, with the user on turn
            time.sleep(1.0)
            # The run's first stone also pays for what the driver compiles at
            # the first move (the move-number overlay's first draw).
            figures["first preview"], figures["first stone"] = click_and_play(window, *first_point, 0)
            time.sleep(3.0)
            for (x, y), n in zip(click_points, motion_counts):
                figures[f"preview {n}"], figures[f"stone {n}"] = click_and_play(window, x, y, n)
                time.sleep(3.0)  # GNU Go answers; the next click shows a preview again
            # Each other mode once (key V), a mode's first use in the run: the
            # slowest of the three switches to a new picture.
            switches = []
            for _ in range(3):
                switches.append(first_change(window, "v"))
                time.sleep(1.0)
            figures["mode"] = max(switches)
            key("v")  # back to 3D
            time.sleep(1.0)
            figures["anim E"] = animation_end(window, "e")
    finally:
        child.kill()
        child.wait()
        drain.kill()
        drain.wait()
        log.close()
        # The next run must not find this run's window before the server drops it.
        gone = time.perf_counter()
        while mapped_window() and time.perf_counter() - gone < 10:
            time.sleep(0.01)
    return figures

results = {p: {} for p in programs}
for p in programs:  # a first run fills each program's warm cache
    one_run(p, os.path.join(work, "warm-" + str(programs.index(p))), False)
for r in range(runs):
    for i, p in enumerate(programs):
        cold = one_run(p, os.path.join(work, f"cold-{i}-{r}"), False)
        warm = one_run(p, os.path.join(work, f"warm-{i}"), True)
        warm["board cold"], warm["board warm"] = cold["board"], warm.pop("board")
        for k, value in warm.items():
            results[p].setdefault(k, []).append(value)

labels = {"mapped": ("Window mapped after exec", "ms", 1000),
          "board cold": ("First board, cold shader cache", "ms", 1000),
          "board warm": ("First board, warm shader cache", "ms", 1000),
          "idle": (f"CPU at idle over {idle:g} s", "% of a core", 1),
          "wakes": ("Thread wake-ups at idle", "per s", 1),
          "frames": ("Frames presented at idle (FPS log)", "per s", 1),
          "memory": ("Memory at idle (resident)", "MiB", 1),
          "anim O": ("Start animation ends after key O", "ms", 1000),
          "mode": ("Key V to a mode's first picture, slowest", "ms", 1000),
          "anim E": ("New game's animation ends after key E", "ms", 1000)}
labels["first stone"] = ("Click to the run's first played stone", "ms", 1000)
for n in motion_counts:
    behind = f" behind {n} motions" if n else ""
    labels[f"preview {n}"] = ("Click to preview stone" + behind, "ms", 1000)
for n in motion_counts:
    behind = f" behind {n} motions" if n else ""
    labels[f"stone {n}"] = ("Click to played stone" + behind, "ms", 1000)
load = open("/proc/loadavg").read().split()[:3]
print(f"{runs} runs each, min / median / max; load average at the end {' '.join(load)} on {os.cpu_count()} cores")
for p in programs:
    print(p)
    for k, (label, unit, factor) in labels.items():
        v = [x * factor for x in results[p].get(k, [])]
        if v:
            print(f"  {label:42s} {min(v):9.3f} / {statistics.median(v):9.3f} / {max(v):9.3f} {unit}")
EOF
