#!/usr/bin/python3
"""The iCalendar import, on calendars that another writer made: python3-icalendar
writes one with TZID, UTC and floating times, all-day events, yearly and weekly
RRULEs with an EXDATE and an overridden instance, VTODOs of every status and
priority, and texts that code page 932 cannot hold as they are. What
miravel-convert writes of it for each output format must equal the expected
file in tests/ical/, pass its own --check, and hold the instances that
python3-recurring-ical-events expands on its own. Then the way back: the
export of every record in the form Miravel writes gives the same records.
  ics_import_test.py MIRAVEL_CONVERT EXAMPLES_DIR
With MIRAVEL_WRITE_EXPECTED=1 the expected files are written anew, to be read
and checked by hand before they are kept."""
import datetime
import os
import random
import subprocess
import sys
import tempfile
import unittest
import zoneinfo

if sys.argv[1:] == ["--help"]:
    print(__doc__)
    sys.exit(0)
if len(sys.argv) != 3:
    sys.exit(__doc__)

import icalendar
import recurring_ical_events

CONVERT, EXAMPLES = sys.argv[1], sys.argv[2]
HERE = os.path.dirname(os.path.abspath(__file__))
EXPECTED = os.path.join(HERE, "ical")
RUN_DATE = "2026-12-20"
WINDOW = ("2026-12-01", "2027-03-31")
ZONE = "Asia/Tokyo"

sys.path.insert(0, os.path.join(HERE, "..", "bench"))
# Imported without leaving its bytecode in the source tree.
sys.dont_write_bytecode = True
from generate import HEADERS  # noqa: E402

# The output formats, and the options that ask for each.
OUTPUTS = {
    "zaurus-schedule": "--link=office --type=schedule --mode=to-zaurus",
    "organizer-schedule": "--link=office --type=schedule --mode=to-organizer",
    "zdtran-schedule": "--link=zdtran --type=schedule --mode=to-zaurus",
    "zaurus-anniversary": "--link=office --type=anniversary --mode=to-zaurus",
    "organizer-anniversary": "--link=office --type=anniversary --mode=to-organizer",
    "zaurus-todo": "--link=office --type=todo --mode=to-zaurus",
    "organizer-todo": "--link=office --type=todo --mode=to-organizer",
}
# A conversion the other way, from each format: its --check tests a file
# of it, and its export makes the calendar of the way back.
from ics_parsers_test import OPTIONS as READERS  # noqa: E402


def run(*args):
    return subprocess.run([CONVERT] + list(args), capture_output=True)


def make_calendar():
    """A calendar as python3-icalendar writes it."""
    berlin = zoneinfo.ZoneInfo("Europe/Berlin")
    new_york = zoneinfo.ZoneInfo("America/New_York")
    utc = datetime.timezone.utc
    cal = icalendar.Calendar()
    cal.add("prodid", "-//python3-icalendar test//EN")
    cal.add("version", "2.0")
    stamp = datetime.datetime(2026, 11, 1, tzinfo=utc)

    def component(kind, uid, summary=None, **props):
        c = kind()
        c.add("uid", uid)
        c.add("dtstamp", stamp)
        if summary is not None:
            c.add("summary", summary)
        for key, value in props.items():
            c.add(key.replace("_", "-"), value)
        cal.add_component(c)
        return c

    E, T = icalendar.Event, icalendar.Todo
    component(E, "tzid", "ベルリン会議, 第2回", dtstart=datetime.datetime(2026, 12, 10, 9, 0, tzinfo=berlin),
              dtend=datetime.datetime(2026, 12, 10, 10, 30, tzinfo=berlin), categories=["仕事"])
    component(E, "utc", '"引用"された予定', dtstart=datetime.datetime(2026, 12, 11, 23, 30, tzinfo=utc),
              dtend=datetime.datetime(2026, 12, 12, 0, 15, tzinfo=utc), **{"class": "PRIVATE"})
    component(E, "floating", "浮動\n二行目", dtstart=datetime.datetime(2026, 12, 12, 8, 0, 5),
              dtend=datetime.datetime(2026, 12, 12, 8, 45, 0))
    component(E, "no-end", "終わりなし🎉", dtstart=datetime.datetime(2026, 12, 13, 14, 0, tzinfo=utc))
    component(E, "overnight", "夜勤", dtstart=datetime.datetime(2026, 12, 14, 22, 0),
              dtend=datetime.datetime(2026, 12, 15, 6, 0), **{"class": "CONFIDENTIAL"})
    component(E, "three-days", "出張", dtstart=datetime.datetime(2026, 12, 16, 9, 0),
              dtend=datetime.datetime(2026, 12, 18, 17, 0))
    component(E, "all-day", "休日", dtstart=datetime.date(2026, 12, 23), dtend=datetime.date(2026, 12, 24))
    component(E, "holidays", "年末休み", dtstart=datetime.date(2026, 12, 29), dtend=datetime.date(2027, 1, 4),
              categories=["休み", "家族"])
    component(E, "birthday", "誕生日", dtstart=datetime.date(1990, 2, 14), rrule={"freq": "yearly"})
    component(E, "every-other", "隔年", dtstart=datetime.date(2001, 5, 3), rrule={"freq": "yearly", "interval": 2})
    weekly = component(E, "weekly", "週次ミーティング",
                       dtstart=datetime.datetime(2026, 12, 7, 10, 0, tzinfo=new_york),
                       dtend=datetime.datetime(2026, 12, 7, 11, 0, tzinfo=new_york),
                       rrule={"freq": "weekly", "until": datetime.datetime(2027, 2, 1, tzinfo=utc)})
    weekly.add("exdate", datetime.datetime(2026, 12, 28, 10, 0, tzinfo=new_york))
    component(E, "weekly", "週次ミーティング（移動）",
              recurrence_id=datetime.datetime(2027, 1, 11, 10, 0, tzinfo=new_york),
              dtstart=datetime.datetime(2027, 1, 12, 15, 0, tzinfo=new_york),
              dtend=datetime.datetime(2027, 1, 12, 16, 0, tzinfo=new_york))
    component(E, "timed-yearly", "記念式典", dtstart=datetime.datetime(2020, 1, 20, 18, 0),
              dtend=datetime.datetime(2020, 1, 20, 20, 0), rrule={"freq": "yearly"})
    component(E, "no-start", "開始なし")
    component(icalendar.Journal, "journal", "日記", dtstart=datetime.date(2026, 12, 1))
    statuses = [("NEEDS-ACTION", None), ("IN-PROCESS", 1), ("COMPLETED", 2), ("CANCELLED", 3), (None, 4),
                ("NEEDS-ACTION", 5), ("NEEDS-ACTION", 6), ("NEEDS-ACTION", 9)]
    for n, (status, priority) in enumerate(statuses):
        props = {"dtstart": datetime.date(2026, 12, 1 + n), "due": datetime.date(2026, 12, 20 + n)}
        if status:
            props["status"] = status
        if priority is not None:
            props["priority"] = priority
        if status == "COMPLETED":
            props["completed"] = datetime.datetime(2026, 12, 19, 16, 0, tzinfo=utc)  # the 20th in Tokyo
        component(T, "todo-%d" % n, "タスク%d 𠮷野家" % n if n == 0 else "タスク%d" % n, **props)
    component(T, "todo-bare", "日付なし")
    component(T, "todo-long", "長い" * 150, due=datetime.date(2027, 1, 31))
    return cal.to_ical()


def lines(data, fmt):
    return [line for line in data.split(b"\r\n")[len(HEADERS[fmt]):] if line]


class ImportTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        cls.ics = os.path.join(cls.dir.name, "calendar.ics")
        cls.calendar = make_calendar()
        with open(cls.ics, "wb") as f:
            f.write(cls.calendar)
        cls.outputs = {}
        for fmt, options in OUTPUTS.items():
            out = os.path.join(cls.dir.name, fmt + ".csv")
            result = run(*options.split(), "--time-zone=" + ZONE, "--run-date=" + RUN_DATE,
                         "--from=" + WINDOW[0], "--to=" + WINDOW[1], cls.ics, out)
            with open(out, "rb") as f:
                cls.outputs[fmt] = (result, f.read(), out)

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def test_each_format_is_the_expected_file(self):
        for fmt, (result, data, _) in self.outputs.items():
            with self.subTest(fmt):
                self.assertEqual(result.returncode, 0, result.stderr.decode())
                path = os.path.join(EXPECTED, "expected-" + fmt + ".csv")
                if os.environ.get("MIRAVEL_WRITE_EXPECTED"):
                    with open(path, "wb") as f:
                        f.write(data)
                with open(path, "rb") as f:
                    self.assertEqual(data.decode("cp932").splitlines(), f.read().decode("cp932").splitlines())

    def test_what_is_written_passes_its_own_check(self):
        for fmt, (_, data, out) in self.outputs.items():
            with self.subTest(fmt):
                check = run(*READERS[fmt].split(), "--check", out)
                self.assertEqual(check.returncode, 0, check.stderr.decode())
                self.assertEqual(check.stdout, b"")
                self.assertIn("データはすべて正常です", check.stderr.decode())
                for line in lines(data, fmt):
                    self.assertLessEqual(len(line), 239)

    def test_the_result_counts_what_was_skipped_and_approximated(self):
        result = self.outputs["zaurus-schedule"][0]
        said = result.stdout.decode()
        self.assertIn("件の要素を飛ばしました", said)
        self.assertIn("DTSTARTのないもの1件", said)
        self.assertIn("長い予定を1日目の終わりで切ったもの", said)
        self.assertIn("カンマ・引用符・改行を置き換えたもの", said)
        check = run(*OUTPUTS["zaurus-schedule"].split(), "--time-zone=" + ZONE, "--run-date=" + RUN_DATE,
                    "--from=" + WINDOW[0], "--to=" + WINDOW[1], "--check", self.ics)
        self.assertEqual(check.returncode, 0)
        found = [line.split("\t")[3] for line in check.stdout.decode().splitlines()]
        self.assertIn("cut", found)
        self.assertIn("replaced", found)
        self.assertIn("skipped", found)

    def test_the_instances_are_those_recurring_ical_events_expands(self):
        cal = icalendar.Calendar.from_ical(self.calendar)
        # It takes no event without a start.
        cal.subcomponents = [c for c in cal.subcomponents if "DTSTART" in c]
        tokyo = zoneinfo.ZoneInfo(ZONE)
        start = datetime.datetime.fromisoformat(WINDOW[0]).replace(tzinfo=tokyo)
        end = datetime.datetime.fromisoformat(WINDOW[1]).replace(tzinfo=tokyo) + datetime.timedelta(days=1)
        want = set()
        for event in recurring_ical_events.of(cal).between(start, end):
            if event.name != "VEVENT" or str(event["UID"]) not in ("weekly", "timed-yearly"):
                continue
            at = event["DTSTART"].dt
            at = at.astimezone(tokyo) if at.tzinfo else at
            want.add((str(event["SUMMARY"]), at.strftime("%Y-%m-%d %H:%M:%S")))
        got = set()
        for line in lines(self.outputs["organizer-schedule"][1], "organizer-schedule"):
            f = line.decode("cp932").split(",")
            summary = f[4].strip('"')
            if summary.startswith("週次") or summary == "記念式典":
                got.add((summary, f[2][1:20]))
        self.assertEqual(got, want)
        self.assertGreater(len(want), 5)


# Records in the form Miravel writes, generated: every mark, priority and
# flag, empty texts, dates with and without, overnight entries, whole
# days; for the fields iCalendar has no place for, what Miravel writes
# there. An open task's 処理日 and 記入日 on or after 期限日 have no place
# either (no COMPLETED for an open task; DTSTART must precede DUE), nor an
# Organizer end earlier on the same date, which Miravel writes for the
# Zaurus's overnight entries.
def generated(fmt, rng, n=40):
    texts = ["会議", "歯医者", "Lunch", "報告書を出す", "花見の下見", "ｶﾀｶﾅ", ""]
    out = []
    for _ in range(n):
        text = '"%s"' % rng.choice(texts)
        y = rng.choice([1997, 2000, 2026, 2060 if fmt.startswith("zaurus") else 3001])
        m, d = rng.randint(1, 12), rng.randint(1, 28)
        h, mi, s = rng.randint(0, 23), rng.randint(0, 59), rng.choice([0, 30])
        h2, mi2 = rng.randint(0, 23), rng.randint(0, 59)
        secret = rng.random() < 0.5
        cat = rng.choice(['""', '"仕事"', '"家族"'])
        # Whole days, as each format keeps them: a day from 00:00:00 to
        # 23:59:59 on the Zaurus, days from 0000 to 2359 in ZDTRAN, from a
        # midnight to a later one in Organizer 97.
        whole_days = rng.random() < 0.25
        if whole_days:
            h = mi = s = 0
            h2, mi2 = 23, 59
        start = datetime.datetime(y, m, d, h, mi, s)
        if fmt == "zaurus-schedule":
            out.append('"%s"," ",%s,%02d/%02d/%02d,%02d:%02d:%02d,%02d:%02d:%02d,"0"' % (
                "Y" if secret else " ", text, y % 100, m, d, h, mi, s, h2, mi2, 59 if whole_days else 0))
        elif fmt == "organizer-schedule":
            later = start + (datetime.timedelta(days=rng.randint(1, 5)) if whole_days
                             else datetime.timedelta(minutes=rng.randint(0, 3000)))
            out.append('%d,%s,"%04d-%02d-%02d %02d:%02d:%02d.000000000","%s.000000000",%s,"","",0' % (
                secret, cat, y, m, d, h, mi, s, later.strftime("%Y-%m-%d %H:%M:%S"), text))
        elif fmt == "zdtran-schedule":
            later = (start + datetime.timedelta(days=rng.randint(0, 4), hours=23, minutes=59) if whole_days
                     else start + datetime.timedelta(minutes=rng.randint(0, 3000)))
            out.append('"D","%s","%04d%02d%02d%02d%02d  ","%s  ",," ",%s' % (
                "*" if secret else " ", y, m, d, h, mi, later.strftime("%Y%m%d%H%M"), text))
        elif fmt == "zaurus-anniversary":
            out.append('"%s",04/%02d/%02d,%s' % ("Y" if secret else " ", m, d, text))
        elif fmt == "organizer-anniversary":
            out.append('%d,%s,"%04d-%02d-%02d 00:00:00.000000000",%s,"","",%d,' % (
                secret, cat, y, m, d, text, rng.randint(0, 1)))
        else:
            written = datetime.date(y, m, d)
            due = written + datetime.timedelta(days=rng.randint(1, 60)) if rng.random() < 0.6 else None
            done = rng.random() < 0.5
            dealt = written + datetime.timedelta(days=rng.randint(0, 30)) if done and rng.random() < 0.8 else None
            row = rng.randint(0, 3)
            if fmt == "zaurus-todo":
                z = lambda day: day.strftime("%y/%m/%d") if day else ""
                out.append('"%s","%s",%s,%s,%s,%s,%s' % (
                    "Y" if secret else " ", "Y" if done else " ", ['"緊急"', '"Ａ"', '"Ｂ"', '"Ｃ"'][row], text,
                    z(dealt), z(due), z(written)))
            else:
                o = lambda day: '"%s 00:00:00.000000000"' % day.isoformat() if day else \
                    '"0002-02-02 02:02:02.000000000"'
                out.append('%d,%s,%s,%s,%s,"","",%s,%s,%s' % (
                    secret, cat, o(written if rng.random() < 0.9 else None), o(due), text,
                    ['"優先順位 1"', '"優先順位 2"', '"優先順位 3"', '"なし"'][row], o(dealt),
                    '"終了"' if done else ""))
    return [r.encode("cp932") for r in out]


class RoundTripTest(unittest.TestCase):
    def test_the_export_comes_back_record_for_record(self):
        rng = random.Random(5545)
        with tempfile.TemporaryDirectory() as workdir:
            for fmt, options in OUTPUTS.items():
                with self.subTest(fmt):
                    with open(os.path.join(EXAMPLES, fmt + ".csv"), "rb") as f:
                        records = lines(f.read(), fmt)
                    records += generated(fmt, rng)
                    csv = os.path.join(workdir, fmt + ".csv")
                    ics = os.path.join(workdir, fmt + ".ics")
                    back = os.path.join(workdir, fmt + "-back.csv")
                    with open(csv, "wb") as f:
                        f.write(b"".join(h.encode("cp932") + b"\r\n" for h in HEADERS[fmt]))
                        f.write(b"".join(r + b"\r\n" for r in records))
                    exported = run(*READERS[fmt].split(), "--run-date=" + RUN_DATE, csv, ics)
                    self.assertEqual(exported.returncode, 0, exported.stderr.decode())
                    imported = run(*options.split(), "--run-date=" + RUN_DATE, ics, back)
                    self.assertEqual(imported.returncode, 0, imported.stderr.decode())
                    with open(back, "rb") as f:
                        got = lines(f.read(), fmt)
                    self.assertEqual(sorted(got), sorted(records))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
