#!/usr/bin/python3
"""The Debian package as Debian builds it: the tracked files copied into a temporary directory,
`dpkg-buildpackage -b -uc -us` there (debhelper's default hardening flags, the build dependencies
checked), lintian on the result with no error, every library and header the build used owned by a
package that Build-Depends names (or that build-essential brings), and the packaged program run
from the unpacked package, finding its window module in the multiarch library directory.

    package_check.py SOURCE_DIR VERSION

Exit 0 pass, 1 fail, 77 skipped (a tool is missing). With CI=true in the environment a missing
tool fails the test instead, since CI installs them all (scripts/install-deps).
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

source, version = sys.argv[1:3]
TOOLS = {"dpkg-buildpackage": "dpkg-dev", "dh": "debhelper", "lintian": "lintian", "dpkg-deb": "dpkg"}
missing = [f"{tool} ({package})" for tool, package in TOOLS.items() if not shutil.which(tool)]
if missing:
    print("missing:", ", ".join(missing), "- scripts/install-deps installs them")
    sys.exit(1 if os.environ.get("CI") == "true" else 77)

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def tracked_files():
    r = run(["git", "-C", source, "ls-files", "-z"])
    if r.returncode == 0 and r.stdout:
        return [f for f in r.stdout.split("\0") if f and os.path.lexists(os.path.join(source, f))]
    # Not a git checkout (an unpacked tarball): everything but the build trees.
    return [os.path.relpath(os.path.join(d, f), source) for d, dirs, fs in os.walk(source)
            for f in fs if not os.path.relpath(d, source).split(os.sep)[0].startswith(("build", ".git"))]


def package_names(field):
    """The package names of a Depends-like field, alternatives included, versions and arches left off."""
    return {re.split(r"[\s(:\[<]", alt.strip())[0] for part in field.split(",") for alt in part.split("|")
            if alt.strip()}


def build_essential_closure():
    """build-essential and everything it depends on, as installed."""
    seen, todo = set(), ["build-essential"]
    while todo:
        p = todo.pop()
        if p in seen:
            continue
        seen.add(p)
        r = run(["dpkg-query", "-W", "-f", "${Depends}, ${Pre-Depends}, ${Provides}", p])
        if r.returncode == 0:
            todo.extend(package_names(r.stdout) - seen)
    return seen


def files_the_build_used(obj):
    """The files under /usr that the compiler read (every object's dependency file) and that the
    program and its module were linked with."""
    used = set()
    for depfile in glob.glob(os.path.join(obj, "**", "*.o.d"), recursive=True):
        with open(depfile) as f:
            used.update(w for w in f.read().replace("\\\n", " ").split() if w.startswith("/usr/"))
    for link in glob.glob(os.path.join(obj, "CMakeFiles", "veldine*.dir", "link.txt")):
        with open(link) as f:
            used.update(w for w in f.read().split() if w.startswith("/usr/") and ".so" in w)
    # A library named by its versioned file is the development package's: its .so link.
    named = set()
    for p in map(os.path.normpath, used):
        link = re.sub(r"\.so\.[0-9.]+$", ".so", p)
        named.add(link if os.path.lexists(link) else p)
    return sorted(named)


def owners(paths):
    """The package owning each path, by dpkg's database."""
    owner = {}
    for i in range(0, len(paths), 200):
        r = run(["dpkg", "-S"] + paths[i:i + 200])
        for line in r.stdout.splitlines():
            packages, _, path = line.partition(": ")
            if not packages.startswith("diversion by"):
                owner[path] = {p.strip().split(":")[0] for p in packages.split(",")}
    return owner


top = tempfile.mkdtemp(prefix="veldine-package-")
try:
    tree = os.path.join(top, "veldine")
    for f in tracked_files():
        dst = os.path.join(tree, f)
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        shutil.copy2(os.path.join(source, f), dst, follow_symlinks=False)
    jobs = min(os.cpu_count() or 1, 8)
    env = dict(os.environ, HOME=top, DEB_BUILD_OPTIONS=f"parallel={jobs}")
    env.pop("DEB_BUILD_MAINT_OPTIONS", None)
    r = run(["dpkg-buildpackage", "-b", "-uc", "-us"], cwd=tree, env=env, stdin=subprocess.DEVNULL)
    if r.returncode != 0:
        print(r.stdout[-6000:], r.stderr[-6000:])
        print("FAIL: dpkg-buildpackage -b -uc -us exited", r.returncode)
        sys.exit(1)
    arch = run(["dpkg", "--print-architecture"]).stdout.strip()
    deb = os.path.join(top, f"veldine_{version}_{arch}.deb")
    changes = os.path.join(top, f"veldine_{version}_{arch}.changes")
    check(os.path.isfile(deb) and os.path.isfile(changes), f"the package and its .changes: {os.listdir(top)}")

    # The hardening the build asked for reached the compiler, format-security included.
    check("-Werror=format-security" in r.stdout and "-D_FORTIFY_SOURCE=2" in r.stdout,
          "the build ran with debhelper's hardening flags")

    r = run(["lintian", "--no-cfg", "--fail-on", "error", changes], env=env)
    errors = [line for line in r.stdout.splitlines() if line.startswith("E:")]
    check(r.returncode == 0 and not errors, "lintian reports no error:\n" + r.stdout + r.stderr)
    print("lintian:\n" + (r.stdout or "(nothing)\n"))

    # Build-Depends names every package the build took a header or a library from.
    with open(os.path.join(tree, "debian/control")) as f:
        control = f.read()
    field = re.search(r"^Build-Depends:(.*?)^\S", control, re.S | re.M).group(1)
    allowed = package_names(field) | build_essential_closure()
    obj = next(iter(glob.glob(os.path.join(tree, "obj-*"))), None)
    check(obj is not None, "the build tree obj-* is left for the check of the build dependencies")
    used = files_the_build_used(obj) if obj else []
    check(any("SDL2" in p for p in used) and any("zstd" in p for p in used), "the build's files are found")
    owner = owners(used)
    unlisted = {}
    for path in used:
        packages = owner.get(path)
        if packages is None:
            unlisted.setdefault("(no package)", []).append(path)
        elif not packages & allowed:
            unlisted.setdefault(",".join(sorted(packages)), []).append(path)
    check(not unlisted, "Build-Depends lacks " + "; ".join(f"{p} (for {fs[0]})" for p, fs in unlisted.items()))

    # The packaged program, unpacked away from the build: its version, and its window module found
    # from /usr/bin in the multiarch directory (with no display the module itself says so).
    root = os.path.join(top, "root")
    run(["dpkg-deb", "-x", deb, root])
    program = os.path.join(root, "usr/bin/veldine")
    r = run([program, "--version"], cwd=top)
    check(r.returncode == 0 and r.stdout == f"veldine {version}\n", f"--version: {r.returncode} {r.stdout!r}")
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(SDL_VIDEODRIVER="x11", HOME=top, XDG_STATE_HOME=top)
    r = run([program], cwd=top, env=env, stdin=subprocess.DEVNULL, timeout=60)
    check(r.returncode == 1 and "cannot load the window host" not in r.stderr and r.stderr.startswith("veldine: "),
          f"the packaged module is found: {r.returncode} {r.stderr!r}")
finally:
    shutil.rmtree(top, ignore_errors=True)

sys.exit(1 if failures else 0)
