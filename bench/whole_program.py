"""Whole-program figures for bench/compare: start-up to the first editor frame, headless and in a
window under Xvfb, with peak memory, and the window's idle CPU beside Xvfb's own.

The first editor frame is where a script of `wait 2` ends: start-up passes two frame boundaries
(its palette uploads) before the main loop's first poll. A run's wall time includes its shut-down
after that frame, so it bounds the time to the frame from above. Processes are started through
veldine_spawn_stats, a small C program, since a child's peak memory counts the memory of the
process it was forked from until its exec.

Beside them, from just before the exec to the first present whose colour table holds the start-up
colours (the editor notes its time in the file VELDINE_FIRST_FRAME_FILE names), run in turn with
a bare Xlib window that maps and fills itself once (bench/bare_window.c, built here).
"""
import os
import shutil
import signal
import statistics
import subprocess
import time

START_RUNS = 30        # runs of each start-up figure; the median is reported
IDLE_WARMUP_S = 1.5    # the window settles before the idle CPU is sampled
IDLE_SAMPLE_S = 5.0
XVFB_SCREEN = "1920x1200x24"

# The same figures for main at efaa848, before the window host showed only what changed and
# before the headless run stopped loading SDL: measured with this module on the machine of the
# README's figures, medians of four runs.
BEFORE = {
    "headless_ms": 8.4, "headless_mb": 9.3,
    "window_ms": 201.0, "window_mb": 87.4,
    "idle": {1: (4.7, 1.7), 2: (17.2, 4.2)},
}
TARGETS = {"headless_ms": 3.0, "headless_mb": 6.0, "window_ms": 120.0, "window_mb": 30.0, "idle": 6.0,
           "first_ms": 40.0, "first_x": 4.0}


def spawn_stats(helper, command, env, cwd, runs):
    """Median wall time (ms) and median peak resident size (MB) of `runs` runs of `command`."""
    out = subprocess.run([helper, str(runs)] + command, env=env, cwd=cwd, check=True,
                         capture_output=True, text=True).stdout.split("\n")
    rows = [tuple(int(v) for v in line.split()) for line in out if line.strip()]
    return statistics.median(r[0] for r in rows) / 1e3, statistics.median(r[1] for r in rows) / 1024


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def start_xvfb():
    """A private X server on a display it picks itself: (process, display name)."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", XVFB_SCREEN,
                               "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 15
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        c = os.read(read_end, 1)
        if not c:
            break
        number += c
    os.close(read_end)
    if not number.endswith(b"\n"):
        server.kill()
        raise RuntimeError("Xvfb did not come up")
    return server, ":" + number.decode().strip()


def window_environment(display, rundir):
    env = {k: v for k, v in os.environ.items() if k not in ("SDL_VIDEODRIVER", "WAYLAND_DISPLAY")}
    env["DISPLAY"] = display
    # A window run keeps its session: here, never in the user's state directory (which the
    # editor makes only below an existing home, so it is made here).
    env["XDG_STATE_HOME"] = os.path.join(rundir, "state")
    os.makedirs(env["XDG_STATE_HOME"], exist_ok=True)
    return env


def idle_cpu(veldine, scale, env, rundir, xvfb_pid):
    """Per cent of one core used by the idle editor at `scale`, and by Xvfb meanwhile."""
    frames = int((IDLE_WARMUP_S + IDLE_SAMPLE_S + 1) * 60)
    script = os.path.join(rundir, "idle.txt")
    with open(script, "w") as f:
        f.write(f"wait {frames}\n")
    editor = subprocess.Popen([veldine, "--scale", str(scale), "--script", script], env=env, cwd=rundir,
                              stdout=subprocess.DEVNULL)
    try:
        time.sleep(IDLE_WARMUP_S)
        e0, x0, t0 = cpu_seconds(editor.pid), cpu_seconds(xvfb_pid), time.monotonic()
        time.sleep(IDLE_SAMPLE_S)
        e1, x1, t1 = cpu_seconds(editor.pid), cpu_seconds(xvfb_pid), time.monotonic()
        editor.wait(timeout=30)
    finally:
        if editor.poll() is None:
            editor.send_signal(signal.SIGKILL)
            editor.wait()
    return 100 * (e1 - e0) / (t1 - t0), 100 * (x1 - x0) / (t1 - t0)


def bare_window(rundir):
    """bench/bare_window.c built with the host's compiler, or None where it cannot be built."""
    compiler = shutil.which("cc") or shutil.which("gcc")
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bare_window.c")
    program = os.path.join(rundir, "bare_window")
    if not compiler or subprocess.run([compiler, "-O2", "-o", program, source, "-lX11"],
                                      capture_output=True).returncode != 0:
        return None
    return program


def first_frame_ms(command, env, rundir):
    """Milliseconds from just before the exec of `command` to the first coloured frame it notes."""
    note = os.path.join(rundir, "first_frame")
    if os.path.exists(note):
        os.unlink(note)
    env = dict(env, VELDINE_FIRST_FRAME_FILE=note)
    start = time.monotonic_ns()
    subprocess.run(command, env=env, cwd=rundir, check=True, stdout=subprocess.DEVNULL)
    with open(note) as f:
        return (int(f.read()) - start) / 1e6


def first_frames(veldine, env, rundir):
    """Medians of the editor's first coloured frame and a bare window's first frame, run in turn."""
    bare = bare_window(rundir)
    if not bare:
        return None
    script = os.path.join(rundir, "four.txt")
    with open(script, "w") as f:
        f.write("wait 4\n")
    editor, floor = [], []
    for _ in range(START_RUNS // 2):
        editor.append(first_frame_ms([veldine, "--scale", "2", "--script", script], env, rundir))
        floor.append(first_frame_ms([bare], env, rundir))
    return statistics.median(editor), statistics.median(floor)


def figures(veldine, helper, rundir):
    """Measures everything; the window figures only where Xvfb is installed."""
    two = os.path.join(rundir, "two.txt")
    with open(two, "w") as f:
        f.write("wait 2\n")
    got = {}
    got["headless_ms"], got["headless_mb"] = spawn_stats(
        helper, [veldine, "--headless", "--script", two], dict(os.environ), rundir, START_RUNS)
    if not shutil.which("Xvfb"):
        return got
    server, display = start_xvfb()
    try:
        env = window_environment(display, rundir)
        got["window_ms"], got["window_mb"] = spawn_stats(
            helper, [veldine, "--scale", "2", "--script", two], env, rundir, START_RUNS // 3)
        got["first"] = first_frames(veldine, env, rundir)
        got["idle"] = {scale: idle_cpu(veldine, scale, env, rundir, server.pid) for scale in (1, 2)}
    finally:
        server.terminate()
        server.wait()
    return got


def rows(got):
    """Table rows: measure, now, before, target."""
    out = [
        ("headless start to first editor frame", f"{got['headless_ms']:6.1f} ms",
         f"{BEFORE['headless_ms']:6.1f} ms", f"<= {TARGETS['headless_ms']:.0f} ms"),
        ("headless peak resident memory", f"{got['headless_mb']:6.1f} MB",
         f"{BEFORE['headless_mb']:6.1f} MB", f"<= {TARGETS['headless_mb']:.0f} MB"),
    ]
    if "window_ms" not in got:
        out.append(("window figures", "no Xvfb installed", "", ""))
        return out
    out += [
        ("window start to first editor frame (Xvfb, scale 2)", f"{got['window_ms']:6.1f} ms",
         f"{BEFORE['window_ms']:6.1f} ms", f"<= {TARGETS['window_ms']:.0f} ms"),
        ("window peak resident memory", f"{got['window_mb']:6.1f} MB",
         f"{BEFORE['window_mb']:6.1f} MB", f"<= {TARGETS['window_mb']:.0f} MB"),
    ]
    if got["first"]:
        editor, bare = got["first"]
        out.append(("exec to the first coloured frame (Xvfb, scale 2)", f"{editor:6.1f} ms", "",
                    f"<= {TARGETS['first_ms']:.0f} ms"))
        out.append(("  a bare Xlib window's first frame; ratio", f"{bare:6.1f} ms; {editor / bare:.1f}x", "",
                    f"<= {TARGETS['first_x']:.0f}x"))
    else:
        out.append(("first coloured frame", "no C compiler or Xlib headers", "", ""))
    for scale in (1, 2):
        editor, xvfb = got["idle"][scale]
        was_editor, was_xvfb = BEFORE["idle"][scale]
        out.append((f"window idle CPU, scale {scale}: editor / Xvfb", f"{editor:4.1f}% / {xvfb:4.1f}%",
                    f"{was_editor:4.1f}% / {was_xvfb:4.1f}%",
                    f"editor <= {TARGETS['idle']:.0f}%" if scale == 2 else ""))
    return out
