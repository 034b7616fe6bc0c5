#!/usr/bin/env python3
"""A plain reader of regedit's export format, written from the format alone and sharing nothing
with the settings store: it applies the sections of HKEY_CURRENT_USER in order, as regedit's
import does, and prints every key and value it ends with, one line each, sorted:

    KEY <path>
    VAL <path> <tab> <name> <tab> <type number> <tab> <data in hexadecimal>

Paths start below HKEY_CURRENT_USER. A string's data is its UTF-16LE text with the terminating
zero, a dword's its four bytes. Key and value names compare without letter case and keep the
spelling they were first written in. Comment lines (";") are skipped. Encodings: UTF-16LE with
a byte-order mark, UTF-8 (with or without one) and, under the header "REGEDIT4", Windows-1252.
"""
import sys

HIVE = "HKEY_CURRENT_USER"


def decode(raw):
    if raw.startswith(b"\xff\xfe"):
        return raw[2:].decode("utf-16-le", "surrogatepass")
    if raw.startswith(b"\xef\xbb\xbf"):
        return raw[3:].decode("utf-8", "surrogateescape")
    if raw.lstrip().startswith(b"REGEDIT4"):
        # The five bytes Windows-1252 leaves unassigned stand for the code points of their value.
        return "".join(bytes([b]).decode("cp1252", "ignore") or chr(b) for b in raw)
    return raw.decode("utf-8", "surrogateescape")


def logical_lines(text):
    """Lines with their continuations (a trailing backslash) joined."""
    pending = ""
    for line in text.replace("\r\n", "\n").split("\n"):
        line = line.rstrip(" \t")
        if pending:
            line = pending + line.lstrip(" \t")
            pending = ""
        if line.endswith("\\") and "=hex" in line:
            pending = line[:-1]
            continue
        yield line


def unquote(s):
    """The text of a quoted string at s[0] == '"' and the rest after its closing quote."""
    out = []
    i = 1
    while i < len(s):
        c = s[i]
        if c == "\\" and i + 1 < len(s):
            nxt = s[i + 1]
            out.append(nxt if nxt in "\\\"" else "\\" + nxt)
            i += 2
            continue
        if c == '"':
            return "".join(out), s[i + 1:]
        out.append(c)
        i += 1
    raise ValueError("unterminated string: " + s)


def hex_bytes(s):
    s = s.strip()
    return bytes(int(t, 16) for t in s.split(",") if t.strip()) if s else b""


class Store:
    def __init__(self):
        self.keys = {}  # folded path -> (spelled path, {folded name: (name, type, data)})

    @staticmethod
    def fold(s):
        return s.lower()

    def key(self, path):
        parts = [p for p in path.split("\\") if p]
        spelled = []
        for n in range(1, len(parts) + 1):
            folded = self.fold("\\".join(parts[:n]))
            if folded not in self.keys:
                prefix = spelled[-1] + "\\" if spelled else ""
                self.keys[folded] = (prefix + parts[n - 1], {})
            spelled.append(self.keys[folded][0])
        return self.keys[self.fold("\\".join(parts))][1] if parts else None

    def delete(self, path):
        folded = self.fold("\\".join(p for p in path.split("\\") if p))
        for k in [k for k in self.keys if k == folded or k.startswith(folded + "\\")]:
            del self.keys[k]


def read(raw):
    store = Store()
    values = None
    header = False
    for line in logical_lines(decode(raw)):
        stripped = line.strip()
        if not stripped or stripped.startswith(";"):
            continue
        if not header:
            if stripped not in ("Windows Registry Editor Version 5.00", "REGEDIT4"):
                raise ValueError("no header")
            header = True
            continue
        if stripped.startswith("["):
            path = stripped[1:-1]
            remove = path.startswith("-")
            if remove:
                path = path[1:]
            hive, _, below = path.partition("\\")
            values = None
            if hive.upper() != HIVE:
                continue  # another hive: not this reader's business
            if remove:
                store.delete(below)
            else:
                values = store.key(below)
                if values is None:
                    values = store.keys.setdefault("", ("", {}))[1]
            continue
        if values is None:
            continue
        if stripped.startswith("@"):
            name, rest = "", stripped[1:]
        else:
            name, rest = unquote(stripped)
        data = rest.lstrip(" \t")[1:].lstrip(" \t")  # after "="
        folded = store.fold(name)
        if data == "-":
            values.pop(folded, None)
            continue
        if data.startswith('"'):
            text, _ = unquote(data)
            entry = (1, (text + "\0").encode("utf-16-le", "surrogatepass"))
        elif data.startswith("dword:"):
            entry = (4, int(data[6:], 16).to_bytes(4, "little"))
        elif data.startswith("hex:"):
            entry = (3, hex_bytes(data[4:]))
        elif data.startswith("hex("):
            close = data.index(")")
            entry = (int(data[4:close], 16), hex_bytes(data[close + 2:]))
        else:
            raise ValueError("unknown value: " + stripped)
        spelled = values[folded][0] if folded in values else name
        values[folded] = (spelled,) + entry
    return store


def main():
    with open(sys.argv[1], "rb") as f:
        store = read(f.read())
    lines = []
    for spelled, values in store.keys.values():
        if spelled:
            lines.append("KEY " + spelled)
        for name, kind, data in values.values():
            lines.append("VAL %s\t%s\t%d\t%s" % (spelled, name, kind, data.hex()))
    sys.stdout.write("".join(line + "\n" for line in sorted(lines)))


if __name__ == "__main__":
    main()
