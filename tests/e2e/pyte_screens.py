#!/usr/bin/python3
"""The opening screen read back through pyte, a second terminal emulator: in
UTF-8 as the code-page-437 glyphs themselves, and in pyte's 8-bit mode (LANG=C,
TERM=vt220) with the box from the line-drawing set and no byte from 128 to
159, which an 8-bit terminal takes for a control.

Usage: pyte_screens.py TOOL"""
import os
import pty
import select
import sys
import time

import pyte

PROMPT = "     7PL-file(s) decoderen: j/n? "


class AnsweringScreen(pyte.Screen):
    """Answers the tool's question about the cursor's place, as a terminal does."""

    def __init__(self, fd):
        super().__init__(80, 25)
        self.fd = fd

    def write_process_input(self, data):
        os.write(self.fd, data.encode())


def run(tool, environment, eight_bit):
    pid, fd = pty.fork()
    if pid == 0:
        os.execve(tool, [tool], environment)
    screen = AnsweringScreen(fd)
    stream = pyte.ByteStream(screen)
    stream.use_utf8 = not eight_bit
    output = b""
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and not screen.display[20].startswith(PROMPT):
        ready, _, _ = select.select([fd], [], [], 0.1)
        if ready:
            data = os.read(fd, 4096)
            output += data
            stream.feed(data)
    shown = list(screen.display)
    os.write(fd, b"n\r")
    while True:
        try:
            data = os.read(fd, 4096)
        except OSError:
            break
        if not data:
            break
        output += data
    _, status = os.waitpid(pid, 0)
    return shown, output, status


def main():
    tool = sys.argv[1]
    cases = [
        ("utf8", {"LANG": "C.UTF-8", "TERM": "xterm"}, False,
         "╔" + "═" * 39 + "╗", "╚" + "═" * 39 + "╝"),
        ("eight_bit_vt220", {"LANG": "C", "TERM": "vt220"}, True,
         "┌" + "─" * 39 + "┐", "└" + "─" * 39 + "┘"),
    ]
    failures = []
    for name, environment, eight_bit, top, bottom in cases:
        environment = dict(environment, PATH="/usr/bin:/bin")
        shown, output, status = run(tool, environment, eight_bit)
        screen = "\n".join(shown)
        checks = [
            (shown[20].startswith(PROMPT), "the decode question on row 21"),
            (shown[6][17:58] == top, "the box's top on row 7"),
            (shown[10][17:58] == bottom, "the box's bottom on row 11"),
            (shown[15][18:58] == "DECODEREN EN UITPAKKEN VAN 7PL-BESTANDEN", "the title"),
            (os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0, "exit status 0"),
        ]
        if eight_bit:
            controls = [b for b in output if 0x80 <= b < 0xA0]
            checks.append((not controls, "no byte from 128 to 159"))
        for passed, what in checks:
            if not passed:
                failures.append(f"{name}: {what}\n{screen}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
