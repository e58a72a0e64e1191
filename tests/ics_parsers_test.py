#!/usr/bin/python3
"""The iCalendar export against three parsers that owe nothing to Miravel:
libical's (in ical_test.cc), python3-icalendar and python3-vobject with
validation. Every example and a table of edge cases is exported by
miravel-convert, and each value is compared with what this file works out
from the CSV on its own: texts decoded by Python's cp932 codec, dates and
times read from their fields.
  ics_parsers_test.py MIRAVEL_CONVERT EXAMPLES_DIR"""
import datetime
import itertools
import os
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
import vobject
from dateutil import rrule

CONVERT, EXAMPLES = sys.argv[1], sys.argv[2]
RUN_DATE = datetime.date(2026, 12, 20)

# The header lines of the formats, as the benchmarks' generator writes them.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bench"))
# Imported without leaving its bytecode in the source tree.
sys.dont_write_bytecode = True
from generate import HEADERS, READERS as OPTIONS  # noqa: E402

ZAURUS_PRIORITY = ['"緊急"', '"Ａ"', '"Ｂ"', '"Ｃ"']
ORGANIZER_PRIORITY = ['"優先順位 1"', '"優先順位 2"', '"優先順位 3"', '"なし"']
PRIORITY = [1, 3, 5, None]


def sjis(text):
    return text.encode("cp932")


def summary_of(field):
    """The text of a field: outer quotes off, "" as ", then decoded."""
    if len(field) >= 2 and field[:1] == b'"' and field[-1:] == b'"':
        field = field[1:-1]
    text = field.replace(b'""', b'"').decode("cp932", errors="replace")
    # TEXT holds no control character but TAB; the bytes that are no
    # character, which the cp932 codec makes U+0080 and U+F8F0-U+F8F3, are
    # U+FFFD like every other.
    return "".join("\ufffd" if (ord(c) < 0x20 and c != "\t") or 0x7F <= ord(c) <= 0x9F
                   or 0xF8F0 <= ord(c) <= 0xF8F3 else c for c in text)


def zaurus_date(field):
    if len(field) < 2:
        return None
    yy = int(field[0:2])
    return datetime.date((1900 if yy >= 69 else 2000) + yy, int(field[3:5]), int(field[6:8]))


def stamp(field):
    return datetime.datetime(int(field[1:5]), int(field[6:8]), int(field[9:11]),
                             int(field[12:14]), int(field[15:17]), int(field[18:20]))


def organizer_date(field):
    return None if field[1:2] == b"0" else stamp(field[:11] + b" 00:00:00").date()


def event(secret, text, start, end, category=b"", day_ends=None):
    """An entry; from a midnight to `day_ends` (a time, or None for the next
    midnight) it covers whole days and is all-day, through the day after
    the last."""
    if end.date() == start.date() and end < start:
        end += datetime.timedelta(days=1)
    midnight = datetime.time(0, 0, 0)
    if end > start and start.time() == midnight and end.time() == (day_ends or midnight):
        # The last day of 9999 has no day after it: the entry keeps its times.
        if not day_ends:
            start, end = start.date(), end.date()
        elif end.date() < datetime.date.max:
            start, end = start.date(), end.date() + datetime.timedelta(days=1)
    return {"kind": "VEVENT", "secret": secret, "summary": summary_of(text), "start": start,
            "end": end if end > start else None, "category": summary_of(category)}


def anniversary(secret, text, month, day, year=1904, category=b"", yearly=True):
    try:
        start = datetime.date(year, month, day)
    except ValueError:
        start = datetime.date(1904, month, day)
    end = start + datetime.timedelta(days=1) if start < datetime.date.max else None
    return {"kind": "VEVENT", "secret": secret, "summary": summary_of(text), "start": start,
            "end": end, "yearly": yearly, "category": summary_of(category)}


def task(secret, text, done, priority, written, due, dealt, category=b""):
    return {"kind": "VTODO", "secret": secret, "summary": summary_of(text), "done": done,
            "category": summary_of(category),
            "priority": PRIORITY[priority],
            "start": written if written and (not due or written < due) else None,
            "due": due, "completed": dealt if done else None}


def expected(fmt, line):
    """What one record should become, worked out from its bytes."""
    f = line.split(b",")
    if fmt == "zaurus-schedule":
        day = zaurus_date(f[3])
        at = lambda t: datetime.datetime.combine(day, datetime.time(int(t[0:2]), int(t[3:5]), int(t[6:8])))
        return event(line[1:2] != b" ", f[2], at(f[4]), at(f[5]), day_ends=datetime.time(23, 59, 59))
    if fmt == "organizer-schedule":
        return event(line[0:1] != b"0", f[4], stamp(f[2]), stamp(f[3]), f[1])
    if fmt == "zdtran-schedule":
        tim = lambda t: datetime.datetime(int(t[1:5]), int(t[5:7]), int(t[7:9]), int(t[9:11]), int(t[11:13]))
        return event(line[5:6] != b" ", f[6], tim(f[2]), tim(f[3]), day_ends=datetime.time(23, 59))
    if fmt == "zaurus-anniversary":
        return anniversary(line[1:2] == b"Y", f[2], int(line[7:9]), int(line[10:12]))
    if fmt == "organizer-anniversary":
        return anniversary(line[0:1] == b"1", f[3], int(f[2][6:8]), int(f[2][9:11]), int(f[2][1:5]),
                           f[1], f[6] != b"0")
    if fmt == "zaurus-todo":
        return task(line[1:2] != b" ", f[3], f[1][1:2] == b"Y",
                    [sjis(w) for w in ZAURUS_PRIORITY].index(f[2]),
                    zaurus_date(f[6]), zaurus_date(f[5]), zaurus_date(f[4]))
    return task(line[0:1] != b"0", f[4], f[9] == sjis('"終了"'),
                [sjis(w) for w in ORGANIZER_PRIORITY].index(f[7]),
                organizer_date(f[2]), organizer_date(f[3]), organizer_date(f[8]), f[1])


def records_of(data, fmt):
    lines = data.split(b"\r\n")[len(HEADERS[fmt]):]
    return [line for line in lines if line]


class Export:
    def __init__(self, fmt, data, workdir, name, zone=None):
        self.fmt = fmt
        self.zone = zoneinfo.ZoneInfo(zone) if zone else None
        self.csv = os.path.join(workdir, name + ".csv")
        self.ics = os.path.join(workdir, name + ".ics")
        with open(self.csv, "wb") as out:
            out.write(data)
        zone_option = ["--time-zone=" + zone] if zone else []
        run = subprocess.run([CONVERT] + OPTIONS[fmt].split() + zone_option +
                             ["--run-date=" + RUN_DATE.isoformat(), self.csv, self.ics],
                             capture_output=True)
        self.exit_code = run.returncode
        with open(self.ics, "rb") as f:
            self.bytes = f.read()


def csv(fmt, *records):
    return b"".join(sjis(h) + b"\r\n" for h in HEADERS[fmt]) + b"".join(r + b"\r\n" for r in records)


# Edge cases: a name, the input format, its records (Shift-JIS bytes), the
# exit code, and how many records become components.
EDGE_CASES = [
    ("29 February", "zaurus-anniversary", [sjis('"Y",04/02/29,"閏日"')], 0, 1),
    ("29 February 1900", "organizer-anniversary",
     [sjis('0,"","1900-02-29 00:00:00.000000000","閏日","","",1,')], 0, 1),
    ("31 December", "organizer-anniversary",
     [sjis('1,"","1900-12-31 00:00:00.000000000","大晦日","","",1,')], 0, 1),
    ("overnight", "zaurus-schedule", [sjis('" "," ","夜勤",97/03/15,23:00:00,01:00:00,"0"')], 0, 1),
    ("end is start", "organizer-schedule",
     [sjis('0,"","2005-03-15 10:00:00.000000000","2005-03-15 10:00:00.000000000","点","","",0')], 0, 1),
    ("200 Japanese characters", "zdtran-schedule",
     [sjis('"D"," ","199703151000  ","199703151100  ",," ","' + "日本語の長い予定" * 25 + '"')], 0, 1),
    ("73 bytes with nowhere to fold", "zaurus-schedule",
     [sjis('" "," ","' + "x" * 73 + '",97/03/15,10:00:00,11:00:00,"0"')], 0, 1),
    ("; \\ and doubled quotes", "zaurus-schedule",
     [sjis('" "," ","a;b\\c""引用""d",97/03/15,10:00:00,11:00:00,"0"')], 0, 1),
    ("secret", "organizer-todo",
     [sjis('1,"","1997-03-14 00:00:00.000000000","0002-02-02 02:02:02.000000000","秘密","","",'
           '"優先順位 3","0002-02-02 02:02:02.000000000",')], 0, 1),
    ("undecodable bytes", "zaurus-todo",
     [sjis('" "," ","Ｂ",') + b'"\x81 \x80\xfd\xa0ok",97/03/20,97/03/25,97/03/14'], 0, 1),
    ("invalid date", "zaurus-schedule",
     [sjis('" "," ","前",97/03/15,10:00:00,11:00:00,"0"'),
      sjis('" "," ","無い日",97/02/30,10:00:00,11:00:00,"0"'),
      sjis('" "," ","後",97/03/16,10:00:00,11:00:00,"0"')], 5, 1),
    ("invalid hour", "zdtran-schedule", [sjis('"D"," ","199703152500  ","199703151100  ",," ","x"')], 5, 0),
    ("only the header", "organizer-todo", [], 0, 0),
    ("control characters", "zaurus-schedule",
     [b'" "," ","a\x00b\rc\x1bd\x7fe\tf",97/03/15,10:00:00,11:00:00,"0"'], 0, 1),
    ("empty texts", "organizer-todo",
     [sjis('0,"","1997-03-14 00:00:00.000000000","0002-02-02 02:02:02.000000000","","","","なし",'
           '"0002-02-02 02:02:02.000000000",'),
      sjis('0,"","1997-03-14 00:00:00.000000000","0002-02-02 02:02:02.000000000",,"","","なし",'
           '"0002-02-02 02:02:02.000000000",')], 0, 2),
    ("empty texts of events", "zaurus-schedule",
     [sjis('" "," ","",97/03/15,10:00:00,11:00:00,"0"'), sjis('" "," ","",97/03/16,00:00:00,23:59:59,"0"')], 0, 2),
    ("empty text of an anniversary", "zaurus-anniversary", [sjis('" ",04/05/03,""')], 0, 1),
    ("whole days", "zdtran-schedule",
     [sjis('"D"," ","199703160000  ","199703162359  ",," ","終日"'),
      sjis('"D"," ","199702270000  ","199703012359  ",," ","三日"'),
      sjis('"D"," ","199703160000  ","199703170000  ",," ","翌日の0時まで"'),
      sjis('"D"," ","999912310000  ","999912312359  ",," ","最後の日"')], 0, 4),
    ("whole days of Organizer 97", "organizer-schedule",
     [sjis('0,"","2000-02-28 00:00:00.000000000","2000-03-01 00:00:00.000000000","二日","","",0'),
      sjis('0,"","1997-03-16 00:00:00.000000000","1997-03-16 23:59:59.000000000","時刻","","",0')], 0, 2),
    ("categories", "organizer-schedule",
     [sjis('0,"仕事","2005-03-15 10:00:00.000000000","2005-03-15 11:00:00.000000000","会議","","",0')], 0, 1),
    ("category of a ToDo", "organizer-todo",
     [sjis('0,"家事","1997-03-14 00:00:00.000000000","1997-03-25 00:00:00.000000000","掃除","","",'
           '"優先順位 2","1997-03-20 00:00:00.000000000","終了"')], 0, 1),
    ("an anniversary shown once, and a yearly one", "organizer-anniversary",
     [sjis('0,"家族","2001-05-03 00:00:00.000000000","一度だけ","","",0,'),
      sjis('1,"","2001-05-04 00:00:00.000000000","毎年","","",1,')], 0, 2),
    ("once only on a day the year lacks", "organizer-anniversary",
     [sjis('0,"","1900-02-29 00:00:00.000000000","無い日","","",0,')], 5, 0),
    ("completed after the run date", "organizer-todo",
     [sjis('0,"","2026-12-01 00:00:00.000000000","2027-01-10 00:00:00.000000000","先","","","なし",'
           '"2027-01-05 00:00:00.000000000","終了"')], 0, 1),
]

# The same records in two zones: the instants python3-icalendar and vobject
# compute from TZID, VTIMEZONE and UTC values, against Python's zoneinfo.
ZONED = [("Asia/Tokyo", "zaurus-schedule", [sjis('" "," ","東京",97/07/15,23:00:00,01:00:00,"0"')]),
         ("America/Los_Angeles", "organizer-schedule",
          [sjis('0,"","2026-07-15 10:00:00.000000000","2026-07-15 11:30:00.000000000","夏","","",0'),
           sjis('0,"","2026-01-15 10:00:00.000000000","2026-01-15 11:30:00.000000000","冬","","",0')]),
         ("America/Los_Angeles", "organizer-todo",
          [sjis('0,"","2026-03-14 00:00:00.000000000","2026-03-25 00:00:00.000000000","完了","","",'
                '"なし","2026-03-20 00:00:00.000000000","終了"')]),
         ("Asia/Tokyo", "zaurus-anniversary", [sjis('"Y",04/05/03,"日"')])]

# Every year the formats can hold: four-digit years up to 9999, the
# Zaurus's two-digit ones within 1969-2068.
YEARS = [1900, 1999, 2000, 2099, 3000, 3001, 5000, 9999]


def year_records(fmt, y):
    if fmt == "organizer-schedule":
        return [sjis('0,"","%04d-06-01 10:00:00.000000000","%04d-06-01 11:00:00.000000000","年","","",0' % (y, y))]
    if fmt == "zdtran-schedule":
        return [sjis('"D"," ","%04d06011000  ","%04d06011100  ",," ","年"' % (y, y))]
    if fmt == "organizer-anniversary":
        return [sjis('0,"","%04d-06-01 00:00:00.000000000","年","","",%d,' % (y, flag)) for flag in (0, 1)]
    if fmt == "organizer-todo":
        return [sjis('0,"","%04d-06-01 00:00:00.000000000","%04d-06-10 00:00:00.000000000","年","","",'
                     '"なし","%04d-06-05 00:00:00.000000000","終了"' % (y, y, y))]
    if not 1969 <= y <= 2068:
        return []
    if fmt == "zaurus-schedule":
        return [sjis('" "," ","年",%02d/06/01,10:00:00,11:00:00,"0"' % (y % 100))]
    if fmt == "zaurus-todo":
        return [sjis('" ","Y","Ａ","年",%02d/06/05,%02d/06/10,%02d/06/01' % (y % 100, y % 100, y % 100))]
    return []  # a Zaurus anniversary has no year


def noon_utc(day):
    """A day's instant: 12:00 UTC is that day from UTC-11 to UTC+11."""
    return datetime.datetime(day.year, day.month, day.day, 12, tzinfo=datetime.timezone.utc)


def as_date(value):
    return value.date() if isinstance(value, datetime.datetime) else value


class IcsParsersTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        cls.exports = []
        for fmt in OPTIONS:
            with open(os.path.join(EXAMPLES, fmt + ".csv"), "rb") as f:
                data = f.read()
            cls.exports.append(("example " + fmt, Export(fmt, data, cls.dir.name, fmt),
                                records_of(data, fmt), 0))
        for n, (name, fmt, records, code, count) in enumerate(EDGE_CASES):
            cls.exports.append((name, Export(fmt, csv(fmt, *records), cls.dir.name, "edge%d" % n),
                                records[:count], code))
        for n, (zone, fmt, records) in enumerate(ZONED):
            cls.exports.append((zone + " " + fmt, Export(fmt, csv(fmt, *records), cls.dir.name, "zone%d" % n, zone),
                                records, 0))
        for fmt in OPTIONS:
            for y in YEARS:
                records = year_records(fmt, y)
                if records:
                    cls.exports.append(("%s in %d" % (fmt, y),
                                        Export(fmt, csv(fmt, *records), cls.dir.name, "%s-%d" % (fmt, y)),
                                        records, 0))

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def test_lines_are_crlf_folded_at_75_octets_between_characters(self):
        for name, export, _, _ in self.exports:
            with self.subTest(name):
                self.assertTrue(export.bytes.endswith(b"END:VCALENDAR\r\n"))
                lines = export.bytes.split(b"\r\n")[:-1]
                for line in lines:
                    self.assertNotIn(b"\n", line)
                    self.assertLessEqual(len(line), 75, line)
                    line.decode("utf-8")  # no character cut in two

    def test_exit_codes(self):
        for name, export, _, code in self.exports:
            with self.subTest(name):
                self.assertEqual(export.exit_code, code)

    def test_check_names_the_date_or_time_the_export_stops_at(self):
        data = csv("zaurus-schedule", sjis('" "," ","前",97/03/15,10:00:00,11:00:00,"0"'),
                   sjis('" "," ","閏",97/02/29,10:00:00,11:00:00,"0"'),
                   sjis('" "," ","時",97/03/15,24:00:00,11:00:00,"0"'))
        path = os.path.join(self.dir.name, "check.csv")
        with open(path, "wb") as out:
            out.write(data)
        options = OPTIONS["zaurus-schedule"].split()
        check = subprocess.run([CONVERT] + options + ["--check", "--format=ics", path], capture_output=True)
        self.assertEqual(check.returncode, 5)
        found = [line.split("\t")[3] for line in check.stdout.decode().splitlines()]
        self.assertEqual(found, ["date", "time"])
        export = subprocess.run([CONVERT] + options + [path, path + ".ics"], capture_output=True)
        self.assertEqual(export.returncode, 5)
        self.assertTrue(export.stderr.decode().rstrip().endswith("（予定日「97/02/29」は暦にない日付です）"),
                        export.stderr.decode())

    def check(self, name, export, records, components):
        want = [expected(export.fmt, r) for r in records]
        self.assertEqual(len(components), len(want), name)
        zone = export.zone
        # A day's instant: the zone's midnight, or 12:00 UTC without one.
        day = (lambda d: datetime.datetime(d.year, d.month, d.day, tzinfo=zone)) if zone else noon_utc
        # A time: in the zone, as an instant, or floating without one.
        at = (lambda t: t.replace(tzinfo=zone) if isinstance(t, datetime.datetime) else t) if zone \
            else (lambda t: t)
        uids = set()
        for got, w in zip(components, want):
            self.assertEqual(got["kind"], w["kind"])
            self.assertEqual(got["summary"], w["summary"])
            self.assertEqual(got["category"], w["category"])
            self.assertEqual(got["class"], "PRIVATE" if w["secret"] else "PUBLIC")
            completed = day(w["completed"]) if w.get("completed") else None
            self.assertEqual(got["stamp"], max(day(RUN_DATE), completed or day(RUN_DATE)))
            self.assertEqual(got["start"], at(w["start"]))
            if zone and isinstance(w["start"], datetime.datetime):
                self.assertEqual(got["start"].utcoffset(), at(w["start"]).utcoffset())
            uids.add(got["uid"])
            if w["kind"] == "VEVENT":
                self.assertEqual(got["end"], at(w["end"]))
                if w.get("yearly"):
                    self.assertEqual(got["transp"], "TRANSPARENT")
                    years = [as_date(d) for d in got["occurrences"]]
                    first = w["start"]
                    step = 4 if (first.month, first.day) == (2, 29) else 1
                    self.assertEqual(years, [first.replace(year=first.year + step * k) for k in range(3)
                                             if first.year + step * k <= 9999])
                else:
                    self.assertIsNone(got["occurrences"])
            else:
                self.assertEqual(got["due"], w["due"])
                self.assertEqual(got["status"], "COMPLETED" if w["done"] else "NEEDS-ACTION")
                self.assertEqual(got["completed"], completed)
                self.assertEqual(got["priority"], w["priority"])
        self.assertEqual(len(uids), len(components))

    def test_icalendar(self):
        for name, export, records, _ in self.exports:
            with self.subTest(name):
                cal = icalendar.Calendar.from_ical(export.bytes)
                self.assertEqual(str(cal["VERSION"]), "2.0")
                self.assertEqual(str(cal["PRODID"]), "-//Miravel//Miravel 1.5//JA")
                self.assertEqual(str(cal["CALSCALE"]), "GREGORIAN")
                got = []
                for c in cal.subcomponents:
                    if c.name not in ("VEVENT", "VTODO"):
                        continue
                    rr = c.get("RRULE")
                    start = c.decoded("DTSTART") if "DTSTART" in c else None
                    got.append({
                        "kind": c.name, "uid": str(c["UID"]), "summary": str(c["SUMMARY"]),
                        "category": ",".join(c["CATEGORIES"].cats) if "CATEGORIES" in c else "",
                        "class": str(c["CLASS"]), "stamp": c.decoded("DTSTAMP"), "start": start,
                        "end": c.decoded("DTEND") if "DTEND" in c else None,
                        "due": c.decoded("DUE") if "DUE" in c else None,
                        "status": str(c.get("STATUS")), "transp": str(c.get("TRANSP")),
                        "completed": c.decoded("COMPLETED") if "COMPLETED" in c else None,
                        "priority": int(c["PRIORITY"]) if "PRIORITY" in c else None,
                        "occurrences": list(itertools.islice(rrule.rrulestr(rr.to_ical().decode(), dtstart=start), 3))
                        if rr else None,
                    })
                self.check(name, export, records, got)

    def test_vobject(self):
        for name, export, records, _ in self.exports:
            with self.subTest(name):
                cal = vobject.readOne(export.bytes.decode("utf-8"), validate=True)
                got = []
                for c in cal.getChildren():
                    if c.name not in ("VEVENT", "VTODO"):
                        continue
                    value = lambda key: getattr(c, key).value if hasattr(c, key) else None
                    rset = c.getrruleset() if hasattr(c, "rrule") else None
                    got.append({
                        "kind": c.name, "uid": value("uid"), "summary": c.summary.value,
                        "category": ",".join(value("categories") or []),
                        "class": value("class"), "stamp": value("dtstamp"), "start": value("dtstart"),
                        "end": value("dtend"), "due": value("due"), "status": value("status"),
                        "transp": value("transp"), "completed": value("completed"),
                        "priority": int(value("priority")) if value("priority") else None,
                        "occurrences": list(itertools.islice(rset, 3)) if rset else None,
                    })
                self.check(name, export, records, got)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
