#!/usr/bin/env python3
"""Mirrors the source tree for the fuzz build with its narrow literals in GBK.

    gbk-source-mirror.py SOURCE MIRROR

The shipped client is compiled by g++ with -fexec-charset=GB18030: every
narrow string and character literal holds GBK bytes at run time. Clang takes
no execution character set but UTF-8, so the fuzz build compiles this mirror
instead, in which each non-ASCII character of a narrow literal (no prefix, or
R) is written as the octal escapes of its GB18030 bytes, which clang keeps as
they stand. The parsers then compare the same bytes as the shipped client.
Wide, UTF-16, UTF-32 and u8 literals, comments and everything else stay as
they are; a line stays on its line, so reports name the source's lines.

Only files whose mirrored text changed are written (a build of the mirror
rebuilds what changed), and files no longer in the source are removed. The
build folders, .git and the mirror itself are left out. The mirror's root
holds the marker file that the fuzz build's configuration asks for.
"""
import os
import sys

SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc", ".c", ".inc")
MARKER = ".gbk-literals"
# The literal prefixes whose literals are narrow (the execution character set's).
NARROW_PREFIXES = ("", "R")
PREFIXES = ("u8R", "uR", "UR", "LR", "u8", "u", "U", "L", "R", "")


def escaped(text):
    """A narrow literal's text with every non-ASCII character as octal escapes."""
    out = []
    for ch in text:
        if ord(ch) < 0x80:
            out.append(ch)
        else:
            out.append("".join("\\%03o" % b for b in ch.encode("gb18030")))
    return "".join(out)


def raw_as_ordinary(body):
    """A raw literal's body as ordinary literals, one per source line."""
    pieces = []
    for line in body.split("\n"):
        piece = []
        for ch in line:
            if ch in "\\\"":
                piece.append("\\" + ch)
            elif ch == "\t":
                piece.append("\\t")
            elif ord(ch) < 0x20 or ord(ch) == 0x7F:
                piece.append("\\%03o" % ord(ch))
            else:
                piece.append(ch)
        pieces.append(escaped("".join(piece)))
    # The newlines between the pieces are the raw literal's own.
    return "\\n\"\n\"".join(pieces).join('""')


def convert(text):
    """The source text with its narrow literals' non-ASCII characters escaped."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if c == "/" and text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(text[i:end])
            i = end
        elif c == "/" and text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(text[i:end])
            i = end
        elif c.isdigit() or (c == "." and i + 1 < n and text[i + 1].isdigit()):
            # A pp-number, whose digit separators (') are no literal.
            j = i + 1
            while j < n and (text[j].isalnum() or text[j] in "_.'" or
                             (text[j] in "+-" and text[j - 1] in "eEpP")):
                j += 1
            out.append(text[i:j])
            i = j
        elif c.isalpha() or c == "_":
            j = i
            while j < n and (text[j].isalnum() or text[j] == "_"):
                j += 1
            word = text[i:j]
            if j < n and text[j] in "\"'" and word in PREFIXES:
                consumed = literal(text, j, word, out)
                i = consumed
            else:
                out.append(word)
                i = j
        elif c in "\"'":
            i = literal(text, i, "", out)
        else:
            out.append(c)
            i += 1
    return "".join(out)


def literal(text, at, prefix, out):
    """Appends the literal that starts at its quote (at); the index after it."""
    quote = text[at]
    if prefix.endswith("R") and quote == '"':
        open_paren = text.index("(", at)
        delimiter = text[at + 1:open_paren]
        close = text.index(")" + delimiter + '"', open_paren)
        body = text[open_paren + 1:close]
        end = close + len(delimiter) + 2
        if prefix in NARROW_PREFIXES and any(ord(ch) >= 0x80 for ch in body):
            out.append(raw_as_ordinary(body))
        else:
            out.append(prefix + text[at:end])
        return end
    j = at + 1
    while j < len(text) and text[j] != quote:
        if text[j] == "\\":
            j += 1
        elif text[j] == "\n":
            break  # not a literal after all (an apostrophe in an #error, say)
        j += 1
    end = j + 1 if j < len(text) and text[j] == quote else j
    body = text[at:end]
    out.append(prefix + (escaped(body) if prefix in NARROW_PREFIXES else body))
    return end


def mirrored(path):
    with open(path, "rb") as f:
        data = f.read()
    if not path.endswith(SOURCE_SUFFIXES):
        return data
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        return data
    if all(b < 0x80 for b in data):
        return data
    return convert(text).encode("utf-8")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source = os.path.realpath(sys.argv[1])
    mirror = os.path.realpath(sys.argv[2])
    kept = set()
    for folder, dirs, files in os.walk(source):
        relative = os.path.relpath(folder, source)
        dirs[:] = sorted(d for d in dirs
                         if not (relative == "." and (d == ".git" or d.startswith("build")))
                         and os.path.realpath(os.path.join(folder, d)) != mirror)
        for name in files:
            path = os.path.join(folder, name)
            if os.path.islink(path) or not os.path.isfile(path) or (relative == "." and name == ".git"):
                continue
            rel = os.path.normpath(os.path.join(relative, name))
            target = os.path.join(mirror, rel)
            kept.add(rel)
            data = mirrored(path)
            try:
                with open(target, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "wb") as f:
                    f.write(data)
            mode = os.stat(path).st_mode & 0o777
            if os.stat(target).st_mode & 0o777 != mode:
                os.chmod(target, mode)
    for folder, dirs, files in os.walk(mirror, topdown=False):
        for name in files:
            rel = os.path.relpath(os.path.join(folder, name), mirror)
            if rel not in kept and rel != MARKER:
                os.remove(os.path.join(folder, name))
        if folder != mirror and not os.listdir(folder):
            os.rmdir(folder)
    marker = os.path.join(mirror, MARKER)
    if not os.path.exists(marker):
        with open(marker, "w") as f:
            f.write("narrow literals in GB18030 (tests/fuzz/gbk-source-mirror.py)\n")


if __name__ == "__main__":
    main()
