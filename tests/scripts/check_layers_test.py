"""scripts/check-layers on a small planted source tree, and the build step made of it
(cmake/layer_check.cmake) in a small planted project: either kind of include that breaks the
layers fails, with its file, line and layers, and the build fails until the include is gone."""

import contextlib
import io
import os
import pathlib
import runpy
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "scripts" / "check-layers"
MODULE = ROOT / "cmake" / "layer_check.cmake"
CMAKE = os.environ.get("CMAKE_COMMAND", "cmake")

LAYERS = """\
# layer   folders
base      base
store     store
cycle     cycle
pure      base store
public    base/base.h store/store.h cycle/cycle.h
"""

# A tree whose every include keeps the layers: the public headers, a header beside its file,
# system and library headers in both brackets.
CLEAN = {
    "base/base.h": "#pragma once\n#include <vector>\n",
    "store/store.h": '#pragma once\n#include "base/base.h"\n',
    "store/inner.h": "#pragma once\n",
    "store/store.cpp": '#include "store/store.h"\n#include "inner.h"\n#include <nlohmann/json.hpp>\n',
    "cycle/cycle.h": "#pragma once\n#include <store/store.h>\n#include \"XPLMDisplay.h\"\n",
    "cycle/cycle.cpp": '#include "cycle.h"\n#include <base/base.h>\n#include <curl/curl.h>\n',
}


def plant(folder, files):
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "layers.txt").write_text(LAYERS)
    for name, text in files.items():
        path = folder / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)


def check(src):
    """The script run on src in this process: its exit code and what it printed."""
    printed = io.StringIO()
    argv = sys.argv
    sys.argv = [str(SCRIPT), str(src)]
    try:
        with contextlib.redirect_stdout(printed):
            runpy.run_path(str(SCRIPT), run_name="__main__")
        code = 0
    except SystemExit as end:
        code = end.code
    finally:
        sys.argv = argv
    return code, printed.getvalue()


class CheckLayers(unittest.TestCase):
    def test_a_tree_that_keeps_the_layers_passes(self):
        with tempfile.TemporaryDirectory() as tmp:
            plant(pathlib.Path(tmp), CLEAN)
            code, printed = check(tmp)
            self.assertEqual(code, 0, printed)

    def test_the_layers_cmake_files_and_documents_are_not_read_as_sources(self):
        named = "# include <cycle/cycle.h>\n"
        with tempfile.TemporaryDirectory() as tmp:
            plant(pathlib.Path(tmp), {**CLEAN, "CMakeLists.txt": named, "store/CMakeLists.txt": named,
                                      "store/rules.cmake": named, "README.md": named,
                                      "store/notes.md": "#include <cycle/cycle.h>\n"})
            code, printed = check(tmp)
            self.assertEqual(code, 0, printed)

    def test_each_forbidden_include_is_named_with_its_file_line_and_layers(self):
        higher = "includes cycle/cycle.h of the higher layer 'cycle' from 'store'"
        cases = [
            ("store/a.cpp", '#include "cycle/cycle.h"', "store/a.cpp:3: " + higher),
            ("store/a.cpp", "#include <cycle/cycle.h>", "store/a.cpp:3: " + higher),
            ("store/a.cpp", '#include "../cycle/cycle.h"', "store/a.cpp:3: " + higher),
            ("store/a.cpp", "  #  include   <cycle/cycle.h>", "store/a.cpp:3: " + higher),
            ("base/a.h", "#include <store/store.h>",
             "base/a.h:3: includes store/store.h of the higher layer 'store' from 'base'"),
            ("store/a.cpp", "#include <XPLMDisplay.h>",
             "store/a.cpp:3: the pure part includes the simulator header XPLMDisplay.h"),
            ("store/a.cpp", '#include "XPLMDisplay.h"',
             "store/a.cpp:3: the pure part includes the simulator header XPLMDisplay.h"),
            ("cycle/a.cpp", "#include <store/inner.h>",
             "cycle/a.cpp:3: includes store/inner.h; outside its folder only the folder's public "
             "header may be included"),
        ]
        # Any file may be compiled or included, whatever its name.
        for name in ("a.hpp", "a.hh", "a.hxx", "a.c", "a.cc", "a.cxx", "a.ipp", "a.tcc", "a.inl",
                     "a.def", "a", ".a.h"):
            cases.append(("store/" + name, "#include <cycle/cycle.h>", f"store/{name}:3: " + higher))
        for name, line, problem in cases:
            with self.subTest(file=name, include=line), tempfile.TemporaryDirectory() as tmp:
                plant(pathlib.Path(tmp), {**CLEAN, name: f"// first\n\n{line}\n#include <vector>\n"})
                code, printed = check(tmp)
                self.assertEqual(code, 1, printed)
                self.assertEqual(printed.splitlines(), ["check-layers: " + problem])


@unittest.skipIf(shutil.which(CMAKE) is None, "no cmake")
class LayerCheckInTheBuild(unittest.TestCase):
    def build(self, project):
        return subprocess.run([CMAKE, "--build", str(project / "build")], capture_output=True,
                              text=True)

    def test_a_forbidden_include_fails_the_build_until_it_is_gone(self):
        with tempfile.TemporaryDirectory() as tmp:
            project = pathlib.Path(tmp)
            plant(project / "src", CLEAN)
            (project / "CMakeLists.txt").write_text(
                "cmake_minimum_required(VERSION 3.24)\n"
                "project(planted LANGUAGES NONE)\n"
                f'include("{MODULE.as_posix()}")\n'
                "cirelumo_layer_check(layers ${CMAKE_SOURCE_DIR}/src)\n"
                "add_custom_target(everything ALL)\n"
                "add_dependencies(everything layers)\n")
            configured = subprocess.run([CMAKE, "-S", str(project), "-B", str(project / "build")],
                                        capture_output=True, text=True)
            self.assertEqual(configured.returncode, 0, configured.stderr)
            self.assertEqual(self.build(project).returncode, 0)

            store = project / "src" / "store" / "store.cpp"
            good = store.read_text()
            store.write_text(good + "#include <cycle/cycle.h>\n")
            built = self.build(project)
            self.assertNotEqual(built.returncode, 0)
            self.assertIn("store/store.cpp:4: includes cycle/cycle.h of the higher layer "
                          "'cycle' from 'store'", built.stdout)
            # A failed check is not remembered as done.
            self.assertNotEqual(self.build(project).returncode, 0)
            store.write_text(good)
            self.assertEqual(self.build(project).returncode, 0)
            # A new file is checked too.
            (project / "src" / "base" / "new.cpp").write_text("#include <store/store.h>\n")
            built = self.build(project)
            self.assertNotEqual(built.returncode, 0)
            self.assertIn("base/new.cpp:1: includes store/store.h of the higher layer", built.stdout)
            # And so is a file of any other name.
            (project / "src" / "base" / "new.cpp").unlink()
            self.assertEqual(self.build(project).returncode, 0)
            (project / "src" / "base" / "new.tcc").write_text("#include <store/store.h>\n")
            built = self.build(project)
            self.assertNotEqual(built.returncode, 0)
            self.assertIn("base/new.tcc:1: includes store/store.h of the higher layer", built.stdout)


if __name__ == "__main__":
    unittest.main()
