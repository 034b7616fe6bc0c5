#!/usr/bin/env python3
"""tools/install-deps.sh against stand-ins of dpkg-query, apt-get, apt-cache and sudo that
keep their state in files, and once against this machine's own package database."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                      "install-deps.sh")

# State files: "missing" and "unknown" and "broken" hold one package name a line, "lock" the
# number of apt-get calls that still find the lock taken, "calls" every apt-get call.
STUBS = {
    "dpkg-query": """
        # -W -f=FORMAT NAME...: the installed ones as "name install ok installed".
        shift 2
        declare -A gone=()
        while read -r p; do gone[$p]=1; done < "$FAKE/missing"
        for p in "$@"; do
          [ -n "${gone[$p]:-}" ] || echo "$p install ok installed"
        done
    """,
    "apt-cache": """
        if grep -qx "$2" "$FAKE/unknown"; then echo "  Candidate: (none)"; exit 0; fi
        echo "  Candidate: 1.0"
    """,
    "apt-get": """
        echo "$*" >> "$FAKE/calls"
        n=$(cat "$FAKE/lock")
        if [ "$n" -gt 0 ]; then
          echo $((n - 1)) > "$FAKE/lock"
          echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 7 (apt)" >&2
          exit 100
        fi
        [ "$2" = install ] || exit 0
        for p in "$@"; do
          if grep -qx -- "$p" "$FAKE/unknown"; then echo "E: Unable to locate package $p" >&2; exit 100; fi
        done
        for p in "$@"; do
          grep -qx -- "$p" "$FAKE/broken" || sed -i "/^$p\\$/d" "$FAKE/missing"
        done
    """,
    "sudo": 'exec "$@"',
    "id": "echo 1000",
}


def make_stubs(folder, names):
    os.makedirs(folder)
    for name in names:
        path = os.path.join(folder, name)
        with open(path, "w") as f:
            f.write("#!/bin/bash\n" + textwrap.dedent(STUBS[name]))
        os.chmod(path, 0o755)


class InstallDeps(unittest.TestCase):
    def run_script(self, stubs, args=(), missing=(), unknown=(), broken=(), lock=0, wait=30):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        state = os.path.join(tmp.name, "state")
        os.makedirs(state)
        for name, lines in (("missing", missing), ("unknown", unknown), ("broken", broken)):
            with open(os.path.join(state, name), "w") as f:
                f.write("".join(p + "\n" for p in lines))
        with open(os.path.join(state, "lock"), "w") as f:
            f.write(str(lock))
        open(os.path.join(state, "calls"), "w").close()
        bin_dir = os.path.join(tmp.name, "bin")
        make_stubs(bin_dir, stubs)
        env = dict(os.environ, FAKE=state, NUMBRA_APT_LOCK_WAIT=str(wait),
                   PATH=bin_dir + os.pathsep + os.environ["PATH"])
        done = subprocess.run(["bash", SCRIPT, *args], env=env, capture_output=True, text=True,
                              timeout=120)
        with open(os.path.join(state, "calls")) as f:
            calls = f.read().splitlines()
        with open(os.path.join(state, "missing")) as f:
            still_missing = f.read().split()
        return done, calls, still_missing

    def test_cases(self):
        update = "-q update"
        install = "-q install -y --no-install-recommends "
        cases = [
            # name, arguments, state, exit code, apt-get calls, still missing, said
            ("everything present", (), {}, 0, [], [], []),
            ("one missing", (), {"missing": ["xvfb"]}, 0, [update, install + "xvfb"], [], []),
            ("an extra package asked for", ("qqwing",), {"missing": ["qqwing"]}, 0,
             [update, install + "qqwing"], [], []),
            ("lock held for two tries", (), {"missing": ["xvfb"], "lock": 2}, 0,
             [update] * 3 + [install + "xvfb"], [], ["waiting up to 30 s"]),
            ("lock never given up", (), {"missing": ["xvfb"], "lock": 1000, "wait": 2}, 1, None,
             ["xvfb"], ["still held its lock after 2 s", "not installed: xvfb"]),
            ("a name apt does not know", ("nosuch",),
             {"missing": ["xvfb", "nosuch"], "unknown": ["nosuch"]},
             1, [update, install + "xvfb"], ["nosuch"], ["no package named nosuch"]),
            ("an install that fails", (), {"missing": ["xvfb", "xauth"], "broken": ["xauth"]}, 1,
             [update, install + "xvfb xauth"], ["xauth"], ["could not install xauth"]),
        ]
        for name, args, state, code, calls, left, said in cases:
            with self.subTest(name):
                done, seen, still = self.run_script(STUBS.keys(), args, **state)
                self.assertEqual(done.returncode, code, done.stderr)
                if calls is not None:
                    self.assertEqual(seen, calls)
                self.assertEqual(sorted(still), sorted(left))
                for text in said:
                    self.assertIn(text, done.stderr)
                if code == 0 and not calls:
                    self.assertEqual(done.stderr, "")

    def test_every_listed_package_is_installed_here_under_its_own_name(self):
        # This machine's dpkg answers; apt, when called, only notes the call.
        done, calls, _ = self.run_script(["apt-get", "apt-cache", "sudo", "id"])
        self.assertEqual(calls, [], done.stderr)
        self.assertEqual(done.returncode, 0, done.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
