#!/usr/bin/env python3
"""tools/ctest_lines.py: CTest's lines as make test shows them."""
import os
import subprocess
import sys
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")
sys.path.insert(0, TOOLS)
import ctest_lines  # noqa: E402

LONG = "SkinPainting/EveryElementLook." + "AVeryLongParameterisedName" * 12
DOTS = " " + "." * 300 + " "


class CtestLines(unittest.TestCase):
    def test_lines(self):
        cases = [
            # ctest's line, what is shown (None: nothing)
            ("          Start  12: BoardCodec.RoundTrip", None),
            ("  1/1174 Test    #2: BoardCodec.RoundTrip" + DOTS + "  Passed    1.88 sec",
             "   1/1174 Passed       1.88 s  BoardCodec.RoundTrip"),
            ("1174/1174 Test #1174: install_deps" + DOTS + "  Passed   33.12 sec",
             "1174/1174 Passed      33.12 s  install_deps"),
            ("  3/6 Test #3: skipped" + DOTS + "***Skipped   0.13 sec",
             "3/6 Skipped      0.13 s  skipped"),
            ("  2/6 Test #2: " + LONG + DOTS + "***Failed    0.08 sec",
             "2/6 ***Failed    0.08 s  " + LONG),
            ("  5/6 Test #5: crashes" + DOTS + "***Exception: SegFault  0.05 sec",
             "5/6 ***Exception: SegFault   0.05 s  crashes"),
            ("  6/6 Test #4: times_out" + DOTS + "***Timeout 300.01 sec",
             "6/6 ***Timeout 300.01 s  times_out"),
            ("  4/6 Test #6: notrun" + DOTS + "***Not Run   0.00 sec",
             "4/6 ***Not Run   0.00 s  notrun"),
            # The longest name has three dots.
            ("  7/9 Test #7: Long.Name ...   Passed    0.50 sec",
             "7/9 Passed       0.50 s  Long.Name"),
            # A parameter's value, with spaces and dots, is part of the name.
            ("  8/9 Test #8: Table/PeDamage.FailsCleanly/NotMz  # GetParam() = <68-00 BE-B..."
             + DOTS + "***Failed    1.84 sec",
             "8/9 ***Failed    1.84 s  Table/PeDamage.FailsCleanly/NotMz  # GetParam() = "
             "<68-00 BE-B..."),
            ("  9/9 Test #9: Formats/PeImage.Reads/Pe32  # GetParam() = false" + DOTS
             + "  Passed    1.90 sec",
             "9/9 Passed       1.90 s  Formats/PeImage.Reads/Pe32  # GetParam() = false"),
            # A failed test's output and the closing summary stay as they are.
            ("[  FAILED  ] X11Window.Start (358 ms)", "[  FAILED  ] X11Window.Start (358 ms)"),
            ("100% tests passed, 0 tests failed out of 1174",
             "100% tests passed, 0 tests failed out of 1174"),
            ("\t724 - X11Window.ASecondStart (Failed)", "\t724 - X11Window.ASecondStart (Failed)"),
            ("", ""),
        ]
        for line, shown in cases:
            with self.subTest(line[:60]):
                self.assertEqual(ctest_lines.shorten(line), shown)

    def test_a_passed_test_with_a_long_name_fits_in_80_columns(self):
        line = "  1/1174 Test    #2: " + LONG + DOTS + "  Passed    1.88 sec"
        shown = ctest_lines.shorten(line)
        self.assertEqual(len(shown), 80)
        self.assertTrue(shown.startswith("   1/1174 Passed       1.88 s  SkinPainting/Every"))
        self.assertTrue(shown.endswith("..."))

    def test_the_filter_passes_the_stream_in_its_order(self):
        lines = ["Test project /b", "    Start 1: a", "1/1 Test #1: a ...   Passed    0.10 sec",
                 "", "100% tests passed, 0 tests failed out of 1"]
        done = subprocess.run([sys.executable, os.path.join(TOOLS, "ctest_lines.py")],
                              input="\n".join(lines) + "\n", capture_output=True, text=True,
                              check=True)
        self.assertEqual(done.stdout.splitlines(),
                         ["Test project /b", "1/1 Passed       0.10 s  a", "",
                          "100% tests passed, 0 tests failed out of 1"])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
