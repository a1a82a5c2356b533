#!/usr/bin/python3
"""The installed tree: `cmake --install` of the build into a staging directory (DESTDIR) with
the prefix /usr, the installed program's --version and --help, its manual page listing what --help lists, its
window module found from the installed program, its desktop entry valid, and the tree packed with dpkg-deb and checked by lintian, which must report no
error.

    install_check.py BUILD_DIR SOURCE_DIR VERSION
"""
import gzip
import os
import shutil
import subprocess
import sys
import tempfile

build, source, version = sys.argv[1:4]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


top = tempfile.mkdtemp(prefix="veldine-install-")
try:
    root = os.path.join(top, "root")
    env = dict(os.environ, DESTDIR=root)
    r = run(["cmake", "--install", build, "--prefix", "/usr"], env=env)
    assert r.returncode == 0, r.stdout + r.stderr
    files = sorted(os.path.relpath(os.path.join(d, f), root) for d, _, fs in os.walk(root) for f in fs)
    modules = [f for f in files if f.endswith("/veldine-window.so")]
    check(len(modules) == 1 and modules[0].startswith("usr/lib/") and "/veldine/" in modules[0],
          f"one window module in a veldine directory under usr/lib: {modules}")
    for want in ["usr/bin/veldine", "usr/share/man/man1/veldine.1", "usr/share/applications/veldine.desktop",
                 "usr/share/icons/hicolor/16x16/apps/veldine.png", "usr/share/icons/hicolor/48x48/apps/veldine.png",
                 "usr/share/icons/hicolor/256x256/apps/veldine.png", "usr/share/icons/hicolor/scalable/apps/veldine.svg",
                 "usr/share/doc/veldine/LICENSE", "usr/share/mime/packages/veldine.xml"]:
        check(want in files, f"{want} installed")
    r = run(["desktop-file-validate", os.path.join(root, "usr/share/applications/veldine.desktop")])
    check(r.returncode == 0 and r.stdout == "", "desktop-file-validate: " + r.stdout + r.stderr)
    check(not any(f.startswith("usr/bin/") and f != "usr/bin/veldine" for f in files), "only the program in usr/bin")

    # The installed program, away from the build tree.
    program = os.path.join(root, "usr/bin/veldine")
    r = run([program, "--version"], cwd=top)
    check(r.returncode == 0 and r.stdout == f"veldine {version}\n" and r.stderr == "",
          f"--version: {r.returncode} {r.stdout!r} {r.stderr!r}")
    r = run([program, "--help"], cwd=top)
    check(r.returncode == 0 and "--version" in r.stdout and "keys in the map editor" in r.stdout, "--help")
    with open(os.path.join(root, "usr/share/man/man1/veldine.1")) as f:
        man = f.read()
    for line in r.stdout.split("\n"):
        term = line.strip().partition("  ")[0]
        if line.startswith("  ") and not line.startswith("    ") and term:
            check(term.replace("-", "\\-") in man, f"the manual page lists {term!r} as --help does")
    check(f"veldine {version}" in man, "the manual page names the version")
    # Every entry alike: its term, then its text on one line from the left margin (a text line
    # that began with a space would be set apart and indented).
    for line in man.split("\n"):
        check(not line.startswith(" "), f"manual page line {line!r} starts at the margin")
    # The window host comes from the installed module: with no display the module is loaded and
    # says so itself (a missing module would say it cannot load the window host).
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(SDL_VIDEODRIVER="x11", HOME=top, XDG_STATE_HOME=top)
    r = run([program], cwd=top, env=env, stdin=subprocess.DEVNULL, timeout=60)
    check(r.returncode == 1 and "cannot load the window host" not in r.stderr and r.stderr.startswith("veldine: "),
          f"the installed module is found: {r.returncode} {r.stderr!r}")

    # Packed as Debian's tools would, minimally: compressed manual page and changelog, the
    # copyright file, the control file with the libraries the program and module need.
    doc = os.path.join(root, "usr/share/doc/veldine")
    os.remove(os.path.join(doc, "LICENSE"))
    shutil.copy(os.path.join(source, "debian/copyright"), doc)
    for src, dst in [(os.path.join(source, "debian/changelog"), os.path.join(doc, "changelog.gz")),
                     (os.path.join(root, "usr/share/man/man1/veldine.1"), os.path.join(root, "usr/share/man/man1/veldine.1.gz"))]:
        with open(src, "rb") as f, open(dst, "wb") as raw:
            with gzip.GzipFile(fileobj=raw, mode="wb", compresslevel=9, mtime=0, filename="") as z:
                z.write(f.read())
    os.remove(os.path.join(root, "usr/share/man/man1/veldine.1"))
    for d, _, fs in os.walk(root):
        os.chmod(d, 0o755)
        for f in fs:
            p = os.path.join(d, f)
            os.chmod(p, 0o755 if os.access(p, os.X_OK) and not p.endswith((".png", ".svg", ".xml", ".desktop")) else 0o644)
    for elf in ["usr/bin/veldine", modules[0]]:
        run(["strip", "--strip-unneeded", "--remove-section=.comment", "--remove-section=.note", os.path.join(root, elf)])
    r = run(["dpkg-shlibdeps", "-O", "--ignore-missing-info", "-e" + os.path.join(root, "usr/bin/veldine"),
             "-e" + os.path.join(root, modules[0])], cwd=source)
    depends = r.stdout.strip().partition("shlibs:Depends=")[2]
    check(r.returncode == 0 and "libc6" in depends and "libsdl2" in depends, f"dpkg-shlibdeps: {r.stdout} {r.stderr}")
    arch = run(["dpkg", "--print-architecture"]).stdout.strip()
    size = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(root) for f in fs) // 1024
    with open(os.path.join(source, "debian/control")) as f:
        description = f.read().split("Description: ", 2)[-1]
    os.makedirs(os.path.join(root, "DEBIAN"))
    with open(os.path.join(root, "DEBIAN/control"), "w") as f:
        f.write(f"Package: veldine\nVersion: {version}\nArchitecture: {arch}\n"
                f"Maintainer: Veldine developers <veldine@example.org>\nInstalled-Size: {size}\n"
                f"Depends: {depends}\nSection: graphics\nPriority: optional\nDescription: {description}")
    deb = os.path.join(top, f"veldine_{version}_{arch}.deb")
    r = run(["dpkg-deb", "--root-owner-group", "--build", root, deb])
    assert r.returncode == 0, r.stdout + r.stderr
    r = run(["lintian", "--no-cfg", "--fail-on", "error", deb], env=dict(os.environ, HOME=top))
    errors = [l for l in r.stdout.split("\n") if l.startswith("E:")]
    check(r.returncode == 0 and not errors, "lintian reports no error:\n" + r.stdout + r.stderr)
    print("lintian:\n" + r.stdout)
finally:
    shutil.rmtree(top, ignore_errors=True)

sys.exit(1 if failures else 0)
