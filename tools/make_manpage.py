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
    """Each entry's text is gathered from its lines and set as one line: a term too long for its
    column stands alone on its line in --help, its text on the lines after it, and a roff text
    line that began with a space would start indented."""
    out = []  # headings, and [term, words] of the entries
    for line in lines:
        if not line.strip():
            continue
        if not line.startswith(" "):
            heading = line.rstrip(":")
            out.append(".SS " + roff(heading[0].upper() + heading[1:]))
        elif line.startswith("    ") and out and isinstance(out[-1], list):
            out[-1][1].append(line.strip())
        else:
            term, _, text = line.strip().partition("  ")
            out.append([term.strip(), [text.strip()] if text.strip() else []])
    return "\n".join(e if isinstance(e, str) else ".TP\n.B " + roff(e[0]) + "\n" + roff(" ".join(e[1]))
                     for e in out)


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
