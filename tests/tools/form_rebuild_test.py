#!/usr/bin/env python3
"""A changed form takes effect after one incremental build.

A small project is built with the project's own rules for Qt targets and their forms
(cmake/QtTargets.cmake) and the real cmake, Ninja and uic; its program prints a label of its
form. The form's text is changed and the project built once: the program must print the new
text, as a clean build would."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
RULES = os.path.join(HERE, "..", "..", "cmake", "QtTargets.cmake")
CMAKE = os.environ.get("NUMBRA_CMAKE") or shutil.which("cmake")

FORM = """<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Probe</class>
 <widget class="QWidget" name="Probe">
  <widget class="QLabel" name="Label_Text">
   <property name="text">
    <string>{text}</string>
   </property>
  </widget>
 </widget>
 <resources/>
 <connections/>
</ui>
"""

# The form is included by a source of a library, as the program's dialogs are, and reached
# from the program through a header of that library.
LISTS = """cmake_minimum_required(VERSION 3.25)
project(form_probe CXX)
set(CMAKE_CXX_STANDARD 17)
find_package(Qt6 REQUIRED COMPONENTS Widgets)
include({rules})
add_library(probe_dlg STATIC probe_dlg.cpp)
target_include_directories(probe_dlg PUBLIC ${{CMAKE_CURRENT_SOURCE_DIR}})
target_link_libraries(probe_dlg PUBLIC Qt6::Widgets)
numbra_qt_target(probe_dlg)
numbra_forms(probe_dlg forms/probe.ui)
add_executable(probe main.cpp)
target_link_libraries(probe PRIVATE probe_dlg)
"""

SOURCES = {
    "probe_dlg.h": """#pragma once
#include <QString>
QString ProbeText();
""",
    "probe_dlg.cpp": """#include "probe_dlg.h"
#include <QWidget>
#include "ui_probe.h"
QString ProbeText() {
  QWidget w;
  Ui::Probe ui;
  ui.setupUi(&w);
  return ui.Label_Text->text();
}
""",
    "main.cpp": """#include <QApplication>
#include <cstdio>
#include "probe_dlg.h"
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::puts(ProbeText().toUtf8().constData());
  return 0;
}
""",
}


class FormRebuild(unittest.TestCase):
    def setUp(self):
        if not CMAKE or not shutil.which("ninja"):
            self.skipTest("cmake or ninja is missing")
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        self.src = os.path.join(tmp.name, "src")
        self.build = os.path.join(tmp.name, "build")
        os.makedirs(os.path.join(self.src, "forms"))
        with open(os.path.join(self.src, "CMakeLists.txt"), "w") as f:
            f.write(LISTS.format(rules=os.path.abspath(RULES)))
        for name, text in SOURCES.items():
            with open(os.path.join(self.src, name), "w") as f:
                f.write(text)
        self.env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        # Nothing of the calling build's compiler settings (sanitizers, launchers) applies here.
        for name in ("CC", "CXX", "CFLAGS", "CXXFLAGS", "LDFLAGS"):
            self.env.pop(name, None)

    def write_form(self, text):
        with open(os.path.join(self.src, "forms", "probe.ui"), "w") as f:
            f.write(FORM.format(text=text))

    def run_checked(self, *args):
        done = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=600)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        return done.stdout

    def build_once(self):
        self.run_checked(CMAKE, "--build", self.build)

    def shown(self):
        return self.run_checked(os.path.join(self.build, "probe")).strip()

    def test_a_changed_form_is_shown_after_one_build(self):
        self.write_form("Erste Fassung")
        self.run_checked(CMAKE, "-S", self.src, "-B", self.build, "-G", "Ninja")
        self.build_once()
        self.assertEqual(self.shown(), "Erste Fassung")
        for text in ("Zweite Fassung", "Dritte Fassung"):
            with self.subTest(text):
                self.write_form(text)
                self.build_once()
                self.assertEqual(self.shown(), text)
        # With nothing changed, a build has nothing left to do.
        out = self.run_checked(CMAKE, "--build", self.build, "--", "-n", "-d", "explain")
        self.assertIn("no work to do", out)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
