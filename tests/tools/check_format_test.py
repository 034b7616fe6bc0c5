#!/usr/bin/env python3
"""tools/check-format.sh on small trees of its own: the real clang-format and the real git, with
the project's .clang-format copied in, so that a file the build would pass or fail here is judged
the same way there."""
import os
import shutil
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
SCRIPT = os.path.join(ROOT, "tools", "check-format.sh")

FORMATTED = "int Add(int a, int b) {\n  return a + b;\n}\n"
# Two statements on a line and a missing space: clang-format writes it otherwise.
MISFORMATTED = "int Add(int a,int b) { int c = a + b; return c; }\n"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


class CheckFormat(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="check-format-")
        self.addCleanup(shutil.rmtree, self.dir)
        shutil.copy(os.path.join(ROOT, ".clang-format"), os.path.join(self.dir, ".clang-format"))
        # The script as it stands in a checkout: tools/ beside the sources.
        os.makedirs(os.path.join(self.dir, "tools"))
        self.script = os.path.join(self.dir, "tools", "check-format.sh")
        shutil.copy(SCRIPT, self.script)
        write(os.path.join(self.dir, "good.cpp"), FORMATTED)
        write(os.path.join(self.dir, "bad.h"), MISFORMATTED)

    def run_check(self, *files, cwd=None):
        env = dict(os.environ, LC_ALL="C")
        # No git above the temporary folder may stand in for a missing checkout.
        env["GIT_CEILING_DIRECTORIES"] = os.path.dirname(self.dir)
        return subprocess.run([self.script, *files], cwd=cwd or self.dir, env=env,
                              capture_output=True, text=True, timeout=120)

    def git(self, *args):
        subprocess.run(["git", "-C", self.dir, *args], check=True, capture_output=True)

    def test_a_named_misformatted_file_fails_and_is_named(self):
        r = self.run_check("good.cpp", "bad.h")
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertIn("differs from clang-format: bad.h", r.stdout)
        self.assertNotIn("good.cpp", r.stdout)

    def test_formatted_files_pass(self):
        r = self.run_check("good.cpp")
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_a_file_that_clang_format_wrote_passes(self):
        subprocess.run(["clang-format", "-i", "bad.h"], cwd=self.dir, check=True)
        r = self.run_check("good.cpp", "bad.h")
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_the_tracked_files_of_the_checkout_are_checked(self):
        self.git("init", "-q")
        write(os.path.join(self.dir, "src", "untracked.cpp"), MISFORMATTED)
        write(os.path.join(self.dir, "src", "tracked.cpp"), MISFORMATTED)
        self.git("add", ".clang-format", "good.cpp", "src/tracked.cpp")
        # Run from elsewhere: the checkout is the script's own, not the working folder.
        r = self.run_check(cwd=os.path.join(self.dir, "src"))
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertEqual(r.stdout.splitlines(), ["differs from clang-format: src/tracked.cpp"])
        self.git("add", "bad.h")
        r = self.run_check()
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertIn("differs from clang-format: bad.h", r.stdout)
        os.remove(os.path.join(self.dir, "src", "tracked.cpp"))
        os.remove(os.path.join(self.dir, "bad.h"))
        self.git("add", "-u")
        r = self.run_check()
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_outside_a_checkout_it_fails_instead_of_passing(self):
        r = self.run_check()
        self.assertEqual(r.returncode, 2, r.stdout + r.stderr)
        self.assertIn("no git checkout", r.stderr)

    def test_a_folder_whose_style_disables_formatting_is_left_alone(self):
        write(os.path.join(self.dir, "skin", ".clang-format"), "DisableFormat: true\n")
        write(os.path.join(self.dir, "skin", "ids.h"), MISFORMATTED)
        r = self.run_check("skin/ids.h", "bad.h")
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertEqual(r.stdout.splitlines(), ["differs from clang-format: bad.h"])

    def test_a_missing_file_is_an_error(self):
        r = self.run_check("good.cpp", "gone.cpp")
        self.assertEqual(r.returncode, 2, r.stdout + r.stderr)
        self.assertIn("gone.cpp", r.stderr)


if __name__ == "__main__":
    unittest.main()
