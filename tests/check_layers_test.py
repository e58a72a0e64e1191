#!/usr/bin/env python3
"""scripts/check-layers on a tree of one file at a time, made here in a
temporary folder: each rule holds where it should and fails where it
should, naming the file.
  check_layers_test.py CHECK_LAYERS"""
import pathlib
import subprocess
import sys
import tempfile

PASS, FAIL = "passes", "fails"

# (file, include line, verdict)
CASES = [
    # Down the layers, and what only a dialog may have.
    ("cli/main.cc", '"request/request.h"', PASS),
    ("cli/main.cc", '"convert/options.h"', PASS),
    ("app/model/model.cc", '"request/request.h"', PASS),
    ("app/dialog.cc", "<QtWidgets/QDialog>", PASS),
    ("app/win32/dialog.cc", "<windows.h>", PASS),
    ("platform/env_windows.cc", "<windows.h>", PASS),
    ("ical/export.cc", "<libical/ical.h>", PASS),
    ("convert/io/file.cc", '"platform/env.h"', PASS),
    # Up the layers.
    ("platform/env.cc", '"convert/converter.h"', FAIL),
    ("convert/converter.cc", '"request/request.h"', FAIL),
    ("convert/io/file.cc", '"convert/converter.h"', FAIL),
    ("ical/export.cc", '"request/outcomes.h"', FAIL),
    ("request/request.cc", '"app/model/dialog_model.h"', FAIL),
    ("app/model/model.cc", '"app/convert_dlg.h"', FAIL),
    # No front reaches into the files below the converters.
    ("cli/main.cc", '"convert/io/file.h"', FAIL),
    ("app/model/model.cc", '"convert/io/line_reader.h"', FAIL),
    ("app/dialog.cc", '"convert/io/file.h"', FAIL),
    ("app/win32/dialog.cc", '"convert/io/file.h"', FAIL),
    ("web/api.cc", '"convert/io/file.h"', FAIL),
    # One dialog never includes the other.
    ("app/win32/dialog.cc", '"app/convert_dlg.h"', FAIL),
    ("app/dialog.cc", '"app/win32/convert_dlg.h"', FAIL),
    # Relative includes are judged by the file they reach.
    ("cli/main.cc", '"../app/model/dialog_model.h"', FAIL),
    ("cli/main.cc", '"./../convert/io/file.h"', FAIL),
    ("convert/fields.cc", '"../ical/text.h"', FAIL),
    ("cli/main.cc", '"../request/request.h"', PASS),
    ("cli/main.cc", '"console.h"', PASS),
    ("cli/main.cc", '"../../outside.h"', FAIL),
    # A toolkit in quotes is still the toolkit.
    ("convert/fields.cc", '"QtCore/QString"', FAIL),
    ("request/request.cc", '"windows.h"', FAIL),
    ("cli/main.cc", '"QtWidgets/QDialog"', FAIL),
    ("app/win32/dialog.cc", '"QtWidgets/QDialog"', FAIL),
    ("app/dialog.cc", '"windows.h"', FAIL),
    ("request/request.cc", "<QtCore/QString>", FAIL),
    ("ical/export.cc", "<shellapi.h>", FAIL),
    # A folder of sources needs a rule; tests, fuzzers and benchmarks take anything.
    ("memo/memo.cc", '"convert/converter.h"', FAIL),
    ("convert/memo/memo.cc", '"convert/converter.h"', FAIL),
    ("memo/notes.h", "<string>", FAIL),
    ("tests/sub/test.cc", '"QtWidgets/QDialog"', PASS),
    ("fuzz/fuzz.cc", '"convert/io/file.h"', PASS),
    ("build/test/moc.cpp", '"QtWidgets/QDialog"', PASS),
]


def main():
    if sys.argv[1:] == ["--help"]:
        print(__doc__)
        return 0
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    check = sys.argv[1]
    failures = []
    for file, include, verdict in CASES:
        with tempfile.TemporaryDirectory() as root:
            path = pathlib.Path(root) / file
            path.parent.mkdir(parents=True)
            path.write_text(f"// {file}\n#include {include}\n", encoding="utf-8")
            # The files a relative include beside it reaches.
            (pathlib.Path(root) / "cli").mkdir(exist_ok=True)
            (pathlib.Path(root) / "cli" / "console.h").write_text("#include <string>\n", encoding="utf-8")
            run = subprocess.run([sys.executable, check, root], capture_output=True, text=True)
            said = run.stdout.strip()
            got = FAIL if run.returncode != 0 else PASS
            folder = pathlib.PurePosixPath(file).parent.as_posix()
            named = f"{file}:" in said or f"{folder}/: " in said
            if got != verdict or (got == FAIL and not named):
                failures.append(f"{file}: #include {include}: {got}, not {verdict}: {said or '(nothing said)'}")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
