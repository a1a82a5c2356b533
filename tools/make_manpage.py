#!/usr/bin/python3
"""Writes the manual page from its template and the program's own --help text, so that the page
lists the same options and keys as --help.

    tools/make_manpage.py VELDINE TEMPLATE OUT VERSION MODULE_DIR

The help text's first part (to its first empty line) lists the options and arguments, the rest
the keys under headings that end in ':'. A line "  TERM  text" starts an entry (the term ends at
two spaces); a line indented as far as the text carries it on.
"""
import subprocess
import sys


def roff(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def entries(lines):
    out = []
    for line in lines:
        if not line.strip():
            continue
        if not line.startswith(" "):
            heading = line.rstrip(":")
            out.append(".SS " + roff(heading[0].upper() + heading[1:]))
        elif line.startswith("    ") and out and not out[-1].startswith(".SS"):
            out[-1] += " " + roff(line.strip())
        else:
            term, _, text = line.strip().partition("  ")
            out.append(".TP\n.B " + roff(term.strip()) + "\n" + roff(text.strip()))
    return "\n".join(out)


def main():
    binary, template, out, version, module_dir = sys.argv[1:6]
    text = subprocess.run([binary, "--help"], check=True, capture_output=True, text=True).stdout
    lines = text.split("\n")
    blank = lines.index("")
    # The usage line and the note on the value forms are the synopsis and description's.
    options, keys = lines[2:blank], lines[blank + 1:]
    page = open(template).read()
    page = page.replace("@OPTIONS@", entries(options)).replace("@KEYS@", entries(keys))
    page = page.replace("@VERSION@", version).replace("@MODULE_DIR@", module_dir)
    with open(out, "w") as f:
        f.write(page)


if __name__ == "__main__":
    main()
