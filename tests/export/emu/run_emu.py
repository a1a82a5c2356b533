"""Runs a ROM in an emulator and returns its frame as a Pillow RGB image."""
import os
import shutil
import subprocess
import tempfile
import time

from PIL import Image

MEDNAFEN = shutil.which("mednafen") or ("/usr/games/mednafen" if os.access("/usr/games/mednafen", os.X_OK) else None)


def run_mgba(runner, rom, frames=10):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "frame.ppm")
        subprocess.run([runner, rom, str(frames), out], check=True, timeout=60)
        with Image.open(out) as image:
            return image.convert("RGB")


def _start_xvfb():
    """Starts Xvfb on a free display (-displayfd) and returns (process, display)."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "800x600x24", "-nolisten", "tcp"],
                            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        xvfb.kill()
        raise RuntimeError("Xvfb did not start")
    return xvfb, ":" + number


def _complete_png(path):
    """The snapshot is written in steps: it is whole once its IEND chunk is there."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return None
    return data if data.endswith(b"IEND\xaeB`\x82") else None


def _until(what, timeout, step=0.1):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        got = what()
        if got:
            return got
        time.sleep(step)
    return None


def run_mednafen(module, rom, timeout=30, attempts=3):
    """Runs rom in mednafen's module and returns its settled frame. On a loaded machine the
    emulator's window or its snapshots can fail to come in time; that is the harness's failure,
    not the ROM's, so the run is tried again from a fresh emulator, a few times at most."""
    for attempt in range(attempts):
        try:
            return _run_mednafen_once(module, rom, timeout)
        except RuntimeError:
            if attempt == attempts - 1:
                raise


def _run_mednafen_once(module, rom, timeout):
    """Runs rom in mednafen's module under its own Xvfb and returns the frame: snapshots (F9)
    are taken until two in a row are the same and not of one colour (the screen before the ROM
    has drawn), so the ROM has finished drawing."""
    with tempfile.TemporaryDirectory() as tmp:
        home, runtime = os.path.join(tmp, "home"), os.path.join(tmp, "run")
        os.makedirs(runtime, mode=0o700)
        os.makedirs(home)
        xvfb, display = _start_xvfb()
        env = dict(os.environ, DISPLAY=display, MEDNAFEN_HOME=home, XDG_RUNTIME_DIR=runtime)
        log = open(os.path.join(tmp, "mednafen.log"), "w")
        emulator = subprocess.Popen([MEDNAFEN, "-video.driver", "sdl", "-video.fs", "0", "-sound", "0",
                                     "-force_module", module, rom], env=env, stdout=log, stderr=log)
        try:
            def window():
                found = subprocess.run(["xdotool", "search", "--class", "mednafen"], env=env,
                                       capture_output=True, text=True).stdout.split()
                return found[0] if found else None
            wid = _until(window, timeout)
            if wid is None:
                raise RuntimeError("mednafen opened no window:\n" + open(log.name).read())
            snaps, frames = os.path.join(home, "snaps"), []

            # Snapshots are numbered from 0000 under a name of the system's.
            def snapshot():
                suffix = f"-{len(frames):04d}.png"
                names = [n for n in os.listdir(snaps) if n.endswith(suffix)] if os.path.isdir(snaps) else []
                return names and _complete_png(os.path.join(snaps, names[0])) and os.path.join(snaps, names[0])
            deadline = time.monotonic() + timeout
            while time.monotonic() < deadline:
                time.sleep(0.3)
                # A key sent while the window is still starting can be lost: then F9 again.
                subprocess.run(["xdotool", "key", "--window", wid, "F9"], env=env, check=True, capture_output=True)
                path = _until(snapshot, 3)
                if not path:
                    continue
                with Image.open(path) as image:
                    frames.append(image.convert("RGB"))
                drawn = any(low != high for low, high in frames[-1].getextrema())
                if drawn and len(frames) > 1 and frames[-1].tobytes() == frames[-2].tobytes():
                    return frames[-1]
            raise RuntimeError(f"mednafen's frame did not settle in {timeout} s ({len(frames)} snapshots):\n"
                               + open(log.name).read()[-2000:])
        finally:
            emulator.kill()
            emulator.wait()
            xvfb.kill()
            xvfb.wait()
            log.close()
