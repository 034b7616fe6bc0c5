#!/usr/bin/env python3
"""tools/install-deps.sh on a machine where packages are missing.

apt-cache is this machine's own: its answers about the package lists are what the script
depends on, and they are read-only queries. dpkg-query, apt-get and sudo stand in, so that
"not installed yet" can be simulated; they keep their state in files and print what the real
tools print (dpkg-query's error for a name it has never seen, apt-get's progress lines)."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                      "install-deps.sh")

# A name no Debian release has.
NO_SUCH = "numbra-no-such-package"

# State files: "missing" and "broken" hold one package name a line, "lock" the number of
# apt-get calls that still find the lock taken, "calls" every apt-get call.
STUBS = {
    "dpkg-query": """
        # -W -f=FORMAT NAME...: installed ones as the real one prints them; a name it has never
        # seen goes to standard error and makes the status 1.
        shift 2
        declare -A gone=()
        while read -r p; do gone[$p]=1; done < "$FAKE/missing"
        rc=0
        for p in "$@"; do
          if [ -z "${gone[$p]:-}" ]; then
            echo "$p install ok installed"
          else
            echo "dpkg-query: no packages found matching $p" >&2
            rc=1
          fi
        done
        exit $rc
    """,
    "apt-get": """
        echo "$*" >> "$FAKE/calls"
        n=$(cat "$FAKE/lock")
        if [ "$n" -gt 0 ]; then
          echo $((n - 1)) > "$FAKE/lock"
          echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 7 (apt)" >&2
          echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
          exit 100
        fi
        if [ "$2" = update ]; then
          echo "Hit:1 http://deb.debian.org/debian bookworm InRelease"
          echo "Hit:2 http://deb.debian.org/debian bookworm-updates InRelease"
          echo "Reading package lists..."
          exit 0
        fi
        echo "Reading package lists..."
        echo "Building dependency tree..."
        echo "Reading state information..."
        for p in "${@:5}"; do
          if [ "$p" = "$NO_SUCH" ]; then echo "E: Unable to locate package $p" >&2; exit 100; fi
        done
        for p in "${@:5}"; do
          if grep -qx -- "$p" "$FAKE/broken"; then
            echo "E: Sub-process /usr/bin/dpkg returned an error code (1)" >&2
          else
            echo "Setting up $p (1.0-1) ..."
            sed -i "/^$p\\$/d" "$FAKE/missing"
          fi
        done
    """,
    "sudo": 'exec "$@"',
    "id": "echo 1000",
}


def listed_packages():
    out = subprocess.run(
        ["bash", "-c", 'eval "$(sed -n "/^PACKAGES=(/,/^)/p" "$1")"; printf "%s\\n" "${PACKAGES[@]}"',
         "-", SCRIPT], capture_output=True, text=True, check=True).stdout
    return out.split()


def make_stubs(folder):
    os.makedirs(folder)
    for name, body in STUBS.items():
        path = os.path.join(folder, name)
        with open(path, "w") as f:
            f.write("#!/bin/bash\n" + textwrap.dedent(body))
        os.chmod(path, 0o755)


class InstallDeps(unittest.TestCase):
    def run_script(self, args=(), missing=(), broken=(), lock=0, wait=30):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        state = os.path.join(tmp.name, "state")
        os.makedirs(state)
        for name, lines in (("missing", missing), ("broken", broken)):
            with open(os.path.join(state, name), "w") as f:
                f.write("".join(p + "\n" for p in lines))
        with open(os.path.join(state, "lock"), "w") as f:
            f.write(str(lock))
        open(os.path.join(state, "calls"), "w").close()
        bin_dir = os.path.join(tmp.name, "bin")
        make_stubs(bin_dir)
        env = dict(os.environ, FAKE=state, NO_SUCH=NO_SUCH, NUMBRA_APT_LOCK_WAIT=str(wait),
                   PATH=bin_dir + os.pathsep + os.environ["PATH"])
        done = subprocess.run(["bash", SCRIPT, *args], env=env, capture_output=True, text=True,
                              timeout=300)
        with open(os.path.join(state, "calls")) as f:
            calls = f.read().splitlines()
        with open(os.path.join(state, "missing")) as f:
            still_missing = f.read().split()
        return done, calls, still_missing

    def test_a_bare_machine_gets_every_listed_package(self):
        # Every name is asked of the real package lists, as on a machine that has none of them.
        packages = listed_packages()
        done, calls, still = self.run_script(missing=packages)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(still, [], done.stderr)
        self.assertEqual(calls[0], "-q update")
        self.assertEqual(calls[1:], ["-q install -y --no-install-recommends " + " ".join(packages)])
        self.assertNotIn("no package named", done.stderr)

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
            ("a name apt does not know", (NO_SUCH,), {"missing": ["xvfb", NO_SUCH]},
             1, [update, install + "xvfb"], [NO_SUCH], ["no package named " + NO_SUCH]),
            ("an install that fails", (), {"missing": ["xvfb", "xauth"], "broken": ["xauth"]}, 1,
             [update, install + "xvfb xauth"], ["xauth"], ["could not install xauth"]),
        ]
        for name, args, state, code, calls, left, said in cases:
            with self.subTest(name):
                done, seen, still = self.run_script(args, **state)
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
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        bin_dir = os.path.join(tmp.name, "bin")
        make_stubs(bin_dir)
        os.remove(os.path.join(bin_dir, "dpkg-query"))
        calls = os.path.join(tmp.name, "calls")
        env = dict(os.environ, FAKE=tmp.name, PATH=bin_dir + os.pathsep + os.environ["PATH"])
        done = subprocess.run(["bash", SCRIPT], env=env, capture_output=True, text=True,
                              timeout=120)
        self.assertFalse(os.path.exists(calls), done.stderr)
        self.assertEqual(done.returncode, 0, done.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
