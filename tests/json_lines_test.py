#!/usr/bin/python3
"""miravel-convert --format=json: every line of its output read back by
Python's json and held, field by field, to the CSV record it came from, as
this test reads the CSV on its own: the examples, generated records of each
format (bench/generate.py), texts with bytes that need escaping or that code
page 932 does not map, malformed records, and an iCalendar input's items.
  json_lines_test.py MIRAVEL_CONVERT EXAMPLES_DIR [--ics]"""
import datetime
import json
import os
import subprocess
import sys
import tempfile
import unittest

if sys.argv[1:] == ["--help"]:
    print(__doc__)
    sys.exit(0)
if len(sys.argv) not in (3, 4):
    sys.exit(__doc__)

CONVERT, EXAMPLES = sys.argv[1], sys.argv[2]
ICS = sys.argv[3:] == ["--ics"]
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "bench"))
sys.dont_write_bytecode = True
from generate import HEADERS, READERS as OPTIONS, record  # noqa: E402

MALFORMED_EXIT = 5


def text(field):
    """A text field as the JSON holds it: unquoted, decoded, a byte that is
    no character as U+FFFD."""
    field = field.rstrip(b"\n")
    if len(field) >= 2 and field[:1] == b'"' and field[-1:] == b'"':
        field = field[1:-1]
    decoded = field.replace(b'""', b'"').decode("cp932", errors="replace")
    return "".join("\ufffd" if c == "\x80" or "\uf8f0" <= c <= "\uf8f3" else c for c in decoded)


def zaurus_date(f):
    yy = int(f[0:2])
    return datetime.date((1900 if yy >= 69 else 2000) + yy, int(f[3:5]), int(f[6:8]))


def clock(f):
    return datetime.time(int(f[0:2]), int(f[3:5]), int(f[6:8]))


def organizer(f):
    return datetime.datetime.strptime(f[1:20].decode(), "%Y-%m-%d %H:%M:%S")


def zdtran(f):
    return datetime.datetime.strptime(f[1:13].decode(), "%Y%m%d%H%M")


def iso(value):
    return None if value is None else value.isoformat()


def end_after(start, end):
    """The end where it lies after the start: an earlier time of the same
    date is on the next day."""
    if end.date() == start.date() and end < start:
        end += datetime.timedelta(days=1)
    return end if end > start else None


def event(start, end):
    return {"start": iso(start), "end": iso(end_after(start, end))}


def zaurus_todo_date(f):
    return iso(zaurus_date(f)) if len(f.rstrip(b"\n")) >= 2 else None


def organizer_todo_date(f):
    return iso(organizer(f).date()) if f[1:2] != b"0" else None


def priority(word, words):
    """The row of the priority table, from 1; a word of none is the last."""
    word = word.rstrip(b"\n")
    return next((i + 1 for i in range(len(words) - 1, -1, -1) if word == words[i].encode("cp932")), 4)


Z_PRIORITY = ['"緊急"', '"Ａ"', '"Ｂ"', '"Ｃ"']
O_PRIORITY = ['"優先順位 1"', '"優先順位 2"', '"優先順位 3"', '"なし"']


def zaurus_schedule(f):
    day = zaurus_date(f[3])
    start = datetime.datetime.combine(day, clock(f[4]))
    return {"secret": f[0][1:2] != b" ", "alarm": text(f[1]), "text": text(f[2]), "date": iso(day),
            **event(start, datetime.datetime.combine(day, clock(f[5]))), "alarm_time": text(f[6])}


def organizer_schedule(f):
    return {"secret": f[0][:1] != b"0", "category": text(f[1]), **event(organizer(f[2]), organizer(f[3])),
            "text": text(f[4]), "cost_code": text(f[5]), "customer_code": text(f[6]), "on_hold": text(f[7])}


def zdtran_schedule(f):
    return {"record_kind": text(f[0]), "secret": f[1][1:2] != b" ", **event(zdtran(f[2]), zdtran(f[3])),
            "alarm_time": text(f[4]), "alarm": text(f[5]), "text": text(f[6])}


def zaurus_anniversary(f):
    return {"secret": f[0][1:2] == b"Y", "day": "--%s-%s" % (f[1][3:5].decode(), f[1][6:8].decode()),
            "text": text(f[2])}


def organizer_anniversary(f):
    return {"secret": f[0][:1] == b"1", "category": text(f[1]), "day": iso(organizer(f[2]).date()),
            "text": text(f[3]), "cost_code": text(f[4]), "customer_code": text(f[5]), "yearly": f[6] != b"0",
            "zodiac": text(f[7])}


def zaurus_todo(f):
    return {"secret": f[0][1:2] != b" ", "done": f[1][1:2] == b"Y", "priority": priority(f[2], Z_PRIORITY),
            "text": text(f[3]), "dealt": zaurus_todo_date(f[4]), "due": zaurus_todo_date(f[5]),
            "written": zaurus_todo_date(f[6])}


def organizer_todo(f):
    return {"secret": f[0][:1] != b"0", "category": text(f[1]), "start": organizer_todo_date(f[2]),
            "due": organizer_todo_date(f[3]), "text": text(f[4]), "cost_code": text(f[5]),
            "customer_code": text(f[6]), "priority": priority(f[7], O_PRIORITY), "end": organizer_todo_date(f[8]),
            "done": f[9].rstrip(b"\n") == '"終了"'.encode("cp932")}


EXPECTED = {
    "zaurus-schedule": zaurus_schedule,
    "organizer-schedule": organizer_schedule,
    "zdtran-schedule": zdtran_schedule,
    "zaurus-anniversary": zaurus_anniversary,
    "organizer-anniversary": organizer_anniversary,
    "zaurus-todo": zaurus_todo,
    "organizer-todo": organizer_todo,
}


def records(path, fmt):
    """(line, fields) of each record of a CSV file, as the frame splits them."""
    with open(path, "rb") as f:
        lines = f.read().replace(b"\r\n", b"\n").split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    first = len(HEADERS[fmt])
    return [(n + 1, line.split(b",")) for n, line in enumerate(lines) if n >= first]


def as_json(fmt, path, *more):
    run = subprocess.run([CONVERT] + OPTIONS[fmt].split() + ["--format=json"] + list(more) + [path, "-"],
                         capture_output=True)
    objects = [json.loads(line) for line in run.stdout.decode("utf-8").split("\n") if line]
    return run, objects


class JsonLinesTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def write(self, fmt, lines):
        path = os.path.join(self.dir.name, fmt + ".csv")
        with open(path, "wb") as f:
            f.write(b"".join(h.encode("cp932") + b"\r\n" for h in HEADERS[fmt]))
            f.write(b"".join(line + b"\r\n" for line in lines))
        return path

    def assertHeld(self, fmt, path):
        run, objects = as_json(fmt, path)
        self.assertEqual(run.returncode, 0, run.stderr.decode())
        expected = records(path, fmt)
        self.assertEqual(len(objects), len(expected))
        for got, (line, fields) in zip(objects, expected):
            self.assertEqual(got, {"line": line, **EXPECTED[fmt](fields)}, "%s line %d" % (fmt, line))

    def test_every_example(self):
        for fmt in EXPECTED:
            with self.subTest(fmt):
                self.assertHeld(fmt, os.path.join(EXAMPLES, fmt + ".csv"))

    def test_generated_records_of_each_format(self):
        for fmt in EXPECTED:
            for shape in ("records", "long"):
                with self.subTest(fmt=fmt, shape=shape):
                    path = self.write(fmt, [record(fmt, i, shape).encode("cp932") for i in range(300)])
                    self.assertHeld(fmt, path)

    def test_texts_that_need_escaping_or_have_no_character(self):
        # A quote doubled, a backslash, control bytes, a lone lead byte,
        # bytes with no character, half-width kana.
        texts = [b'"say ""hi"""', b'"back\\slash"', b'"tab\there\x01\x1f\x7f"', b'"lead\x81"', b'"\x80\xa0\xfd\xff"',
                 b'"\xb6\xc5"', b'unquoted']
        lines = [b'" "," ",' + t + b',97/03/15,10:00:00,11:30:00,"0"' for t in texts]
        path = self.write("zaurus-schedule", lines)
        self.assertHeld("zaurus-schedule", path)
        _, objects = as_json("zaurus-schedule", path)
        self.assertEqual(objects[2]["text"], "tab\there\x01\x1f\x7f")
        self.assertEqual(objects[4]["text"], "\ufffd" * 4)

    def test_texts_about_runs_of_plain_ascii_and_one_character_codes(self):
        # Plain ASCII is copied eight bytes at a time, and an empty code or
        # one of a single plain character apart: a byte that needs escaping
        # or decoding at each place of a run, runs of every length about
        # eight, and codes of one byte of each kind.
        odd = [b'""', b"\\", b"\x01", b"\x7f", b"\x82\xa0", b"\xb6", b"\x80", b"\x81"]
        run = b"abcdefghijklmnopq"
        texts = [b"a" * n for n in (7, 8, 9, 15, 16, 17)]
        texts += [run[:p] + o + run[p:] for o in odd for p in range(0, 18, 3)]
        codes = [b'" "', b'"Y"', b'""', b"", b"x", b'"' * 3, b'"\x01"', b'"\\"', b'"\x82"', b'"\xb6"', b'"ab"']
        lines = [b",".join([b'" "', codes[i % len(codes)], b'"' + t + b'"', b"97/03/15,10:00:00,11:30:00",
                            codes[(i + 3) % len(codes)]]) for i, t in enumerate(texts)]
        self.assertHeld("zaurus-schedule", self.write("zaurus-schedule", lines))

    def test_line_numbers_carry_into_a_new_digit(self):
        # The line's number is counted on in decimal: 9 to 10, on to 1001.
        one = record("organizer-todo", 7, "records").encode("cp932")
        _, objects = as_json("organizer-todo", self.write("organizer-todo", [one] * 1000))
        self.assertEqual([o["line"] for o in objects], list(range(2, 1002)))

    def test_a_malformed_record_is_its_problem_and_the_last(self):
        good = record("zaurus-schedule", 1, "records").encode("cp932")
        cases = [
            (b'" "," ","a,b",97/03/15,10:00:00,11:30:00,"0"', {"problem": "commas", "expected": 6, "found": 7}),
            (b'" "," ","x",97/02/29,10:00:00,11:30:00,"0"', {"problem": "date"}),
            (b'" "," ","x",97/03/15,25:00:00,11:30:00,"0"', {"problem": "time"}),
        ]
        for bad, problem in cases:
            with self.subTest(bad):
                path = self.write("zaurus-schedule", [good, bad, good])
                run, objects = as_json("zaurus-schedule", path)
                self.assertEqual(run.returncode, MALFORMED_EXIT)
                self.assertEqual(len(objects), 2)
                self.assertEqual(objects[0]["line"], 2)
                last = objects[1]
                reason = last.pop("reason")
                self.assertEqual(last, {"line": 3, **problem})
                self.assertTrue(reason)
        # A --check by the same tests writes nothing and finds each.
        path = self.write("zaurus-schedule", [good] + [bad for bad, _ in cases])
        run = subprocess.run([CONVERT] + OPTIONS["zaurus-schedule"].split() + ["--format=json", "--check", path],
                             capture_output=True)
        self.assertEqual(run.returncode, MALFORMED_EXIT)
        found = [line.split(b"\t")[3] for line in run.stdout.split(b"\n") if line]
        self.assertEqual(found, [b"7", b"date", b"time"])

    def test_no_records_are_an_empty_result_in_place_of_the_old_file(self):
        # The header alone, and a calendar of no events: exit 0 and an
        # empty file, made where there was none and replacing one that was.
        inputs = [("zaurus-schedule", self.write("zaurus-schedule", []), [])]
        if ICS:
            ics = os.path.join(self.dir.name, "empty.ics")
            with open(ics, "wb") as f:
                f.write(b"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\nEND:VCALENDAR\r\n")
            inputs.append(("organizer-schedule", ics, ["--input-format=ics"]))
        out = os.path.join(self.dir.name, "out.json")
        for fmt, path, more in inputs:
            for before in (None, b"old\n"):
                with self.subTest(fmt=fmt, before=before):
                    if os.path.exists(out):
                        os.remove(out)
                    if before is not None:
                        with open(out, "wb") as f:
                            f.write(before)
                    run = subprocess.run([CONVERT] + OPTIONS[fmt].split() + more + ["--format=json", path, out],
                                         capture_output=True)
                    self.assertEqual(run.returncode, 0, run.stderr.decode())
                    self.assertTrue(os.path.exists(out))
                    self.assertEqual(os.path.getsize(out), 0)

    @unittest.skipUnless(ICS, "a build without iCalendar")
    def test_a_calendars_items_are_the_records_its_import_writes(self):
        # Each example exported, then imported both as CSV and as JSON:
        # each object is the CSV record of its place, without a line.
        imports = {"zaurus-schedule": "organizer-schedule", "organizer-anniversary": "zaurus-anniversary",
                   "zaurus-todo": "organizer-todo"}
        for source, fmt in imports.items():
            with self.subTest(fmt):
                ics = os.path.join(self.dir.name, source + ".ics")
                csv = os.path.join(self.dir.name, "imported.csv")
                day = ["--run-date=2026-12-20"]
                subprocess.run([CONVERT] + OPTIONS[source].split() + ["--format=ics"] + day +
                               [os.path.join(EXAMPLES, source + ".csv"), ics], check=True, capture_output=True)
                # The options that read `source` are those whose import writes `fmt`.
                back = OPTIONS[source].split() + ["--input-format=ics"] + day
                subprocess.run([CONVERT] + back + [ics, csv], check=True, capture_output=True)
                run = subprocess.run([CONVERT] + back + ["--format=json", ics, "-"], capture_output=True)
                self.assertEqual(run.returncode, 0, run.stderr.decode())
                objects = [json.loads(line) for line in run.stdout.decode().split("\n") if line]
                expected = [EXPECTED[fmt](fields) for _, fields in records(csv, fmt)]
                self.assertTrue(expected)
                self.assertEqual(objects, expected)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
