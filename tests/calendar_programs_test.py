#!/usr/bin/python3
"""The export in the calendar programs people use, each run as a user runs
it. calcurse (calcurse -D DIR -i FILE) and khal (khal import --batch, with a
configuration of its own) import the export of every example, of generated
records of each format, of a schedule with an empty text and of calendars
in a zone, with exit 0 and as many appointments, events and tasks as there
are records; a Radicale server on 127.0.0.1 takes each export with PUT and
gives it back whole with GET. Then what the README tells people moving
their data about what these programs show, shown by the programs.
  calendar_programs_test.py MIRAVEL_CONVERT EXAMPLES_DIR"""
import base64
import ctypes
import datetime
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.parse
import urllib.request

if sys.argv[1:] == ["--help"]:
    print(__doc__)
    sys.exit(0)
if len(sys.argv) != 3:
    sys.exit(__doc__)

import vobject

CONVERT, EXAMPLES = sys.argv[1], sys.argv[2]
RUN_DATE = "2026-12-20"
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
# Imported without leaving their bytecode in the source tree.
sys.dont_write_bytecode = True
from ics_import_test import generated, lines  # noqa: E402
from ics_parsers_test import OPTIONS, csv, expected, sjis  # noqa: E402

# A program's run is bounded: none of these takes more than a few seconds.
TIMEOUT = 120
# Generated records of each format: every form the formats hold, in a
# bounded time.
GENERATED = 200


def read(path):
    with open(path, "rb") as f:
        return f.read()


def export(workdir, name, fmt, data, zone=None):
    """Exports `data` of `fmt`: the calendar's path, and what each record is."""
    path = os.path.join(workdir, name + ".csv")
    with open(path, "wb") as f:
        f.write(data)
    ics = os.path.join(workdir, name + ".ics")
    zone_option = ["--time-zone=" + zone] if zone else []
    run = subprocess.run([CONVERT] + OPTIONS[fmt].split() + zone_option + ["--run-date=" + RUN_DATE, path, ics],
                         capture_output=True, timeout=TIMEOUT)
    if run.returncode != 0:
        raise AssertionError("%s: the export ended with %d: %s" % (name, run.returncode, run.stderr.decode()))
    return ics, [expected(fmt, r) for r in lines(data, fmt)]


def kinds(records):
    """What calcurse makes of the records: appointments (a time), events
    (whole days, anniversaries) and tasks."""
    appointments = sum(r["kind"] == "VEVENT" and isinstance(r["start"], datetime.datetime) for r in records)
    tasks = sum(r["kind"] == "VTODO" for r in records)
    return appointments, len(records) - appointments - tasks, tasks


def components(text):
    """The VEVENTs and VTODOs of a calendar by UID, each as its sorted
    unfolded lines, and the TZIDs of its VTIMEZONEs."""
    found, zones, current = {}, set(), None
    for line in text.replace("\r\n ", "").replace("\n ", "").splitlines():
        if line in ("BEGIN:VEVENT", "BEGIN:VTODO"):
            current = [line]
        elif current is not None:
            current.append(line)
            if line in ("END:VEVENT", "END:VTODO"):
                uid = next(x for x in current if x.startswith("UID:"))
                found[uid] = sorted(current)
                current = None
        elif line.startswith("TZID:"):
            zones.add(line[5:])
    return found, zones


def zones_named(found):
    """The zones that the TZIDs of components name."""
    return {m for c in found.values() for line in c for m in re.findall(r";TZID=([^;:]+)", line)}


def instants(text):
    """The start and end of every timed event by UID, as vobject reads them
    with the calendar's own VTIMEZONEs: UTC for a zoned time, as it is for
    a floating one."""
    out = {}
    for c in vobject.readOne(text).getChildren():
        if c.name != "VEVENT":
            continue
        for key in ("dtstart", "dtend"):
            value = getattr(c, key).value if hasattr(c, key) else None
            if isinstance(value, datetime.datetime) and value.tzinfo:
                value = value.astimezone(datetime.timezone.utc)
            out[(c.uid.value, key)] = value
    return out


def die_with_parent():
    # A server the test started ends with it, however the test ends.
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


class Radicale:
    """A Radicale server of its own, on a port of 127.0.0.1 that the system
    chooses, storing in `workdir`, without authentication."""

    def __init__(self, workdir):
        config = os.path.join(workdir, "config")
        with open(config, "w") as f:
            f.write("[server]\nhosts = 127.0.0.1:0\n[auth]\ntype = none\n[rights]\ntype = authenticated\n"
                    "[storage]\nfilesystem_folder = %s\n[logging]\nlevel = info\n"
                    % os.path.join(workdir, "collections"))
        self.log_path = os.path.join(workdir, "log")
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen([shutil.which("radicale") or "radicale", "--config", config],
                                            stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                            preexec_fn=die_with_parent)

    def wait_ready(self):
        """The port it listens on, once it is ready; it has a minute."""
        deadline = time.monotonic() + 60
        while True:
            with open(self.log_path, errors="replace") as f:
                log = f.read()
            port = re.search(r"Listening on '?\[?127\.0\.0\.1\]?:(\d+)", log)
            if port and "Radicale server ready" in log:
                self.base = "http://127.0.0.1:%s/miravel/" % port.group(1)
                return
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise AssertionError("Radicale did not start:\n" + log)
            time.sleep(0.05)

    def request(self, method, path, data=None, content_type="text/calendar; charset=utf-8", depth=None):
        headers = {"Authorization": "Basic " + base64.b64encode(b"miravel:miravel").decode()}
        if data is not None:
            headers["Content-Type"] = content_type
        if depth is not None:
            headers["Depth"] = depth
        req = urllib.request.Request(self.base + path, data=data, method=method, headers=headers)
        try:
            with urllib.request.urlopen(req, timeout=TIMEOUT) as response:
                return response.status, response.read()
        except urllib.error.HTTPError as e:
            return e.code, e.read()

    def found(self, collection, start, end):
        """The UIDs of the collection's events that a client asking for
        those from `start` to `end` (UTC) is given."""
        query = ('<?xml version="1.0"?><C:calendar-query xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav">'
                 '<D:prop><D:getetag/></D:prop><C:filter><C:comp-filter name="VCALENDAR">'
                 '<C:comp-filter name="VEVENT"><C:time-range start="%s" end="%s"/></C:comp-filter>'
                 '</C:comp-filter></C:filter></C:calendar-query>' % (start, end))
        status, body = self.request("REPORT", collection + "/", query.encode(), "application/xml", "1")
        if status != 207:
            raise AssertionError("REPORT: %d %s" % (status, body))
        return {urllib.parse.unquote(h)[:-4] for h in re.findall(r"/([^/<]+\.ics)</", body.decode())}

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def khal_config(workdir):
    """A configuration of khal's in a folder of its own: one calendar, and
    the dates and times written the same way wherever it runs."""
    calendar = os.path.join(workdir, "calendar")
    os.makedirs(calendar)
    config = os.path.join(workdir, "config")
    with open(config, "w") as f:
        f.write("[calendars]\n[[miravel]]\npath = %s\ntype = calendar\n"
                "[locale]\ntimeformat = %%H:%%M\ndateformat = %%Y-%%m-%%d\nlongdateformat = %%Y-%%m-%%d\n"
                "datetimeformat = %%Y-%%m-%%d %%H:%%M\nlongdatetimeformat = %%Y-%%m-%%d %%H:%%M\n"
                "local_timezone = Asia/Tokyo\ndefault_timezone = Asia/Tokyo\n"
                "[sqlite]\npath = %s\n" % (calendar, os.path.join(workdir, "khal.db")))
    return config, calendar


def khal(config, *args):
    return subprocess.run(["khal", "-c", config] + list(args), capture_output=True, timeout=TIMEOUT,
                          stdin=subprocess.DEVNULL, env=dict(os.environ, TZ="UTC"))


def calcurse(folder, *args, zone="UTC"):
    return subprocess.run(["calcurse", "-D", folder] + list(args), capture_output=True, timeout=TIMEOUT,
                          stdin=subprocess.DEVNULL, env=dict(os.environ, TZ=zone))


# What the README says these programs show of anniversaries, whole days,
# floating times and --time-zone, seen from Tokyo (UTC+9): the events of an
# anniversary on 29 February (yearly, from 1904), three whole days, an
# entry at 10:00 in floating time and one at 10:00 in Los Angeles (UTC-7 in
# July), in one calendar.
SHOWN_RECORDS = [("zaurus-anniversary", None, '"Y",04/02/29,"閏日"'),
                 ("zdtran-schedule", None, '"D"," ","202603300000  ","202604012359  ",," ","三日間"'),
                 ("zaurus-schedule", None, '" "," ","浮動",26/07/15,10:00:00,11:00:00,"0"'),
                 ("zaurus-schedule", "America/Los_Angeles", '" "," ","西海岸",26/07/15,10:00:00,11:00:00,"0"')]
# A day, and what calcurse (with what it notes of an entry) and khal show
# that day.
SHOWN = [
    ("2024-02-29", ["閏日"], ["閏日"]),
    ("2025-02-28", [], []),
    ("2025-03-01", [], []),
    ("2036-02-29", ["閏日"], ["閏日"]),
    # khal expands a recurrence only until 2037.
    ("2040-02-29", ["閏日"], []),
    # calcurse has no event of several days: it repeats one daily.
    ("2026-03-31", ["三日間", "Import: multi-day event changed to one-day event"], ["三日間"]),
    ("2026-04-02", [], []),
    # A floating time as it is; a zoned one in the machine's zone
    # (calcurse, when it imports) or in khal's local_timezone.
    ("2026-07-15", ["10:00 浮動"], ["10:00 浮動"]),
    ("2026-07-16", ["02:00 西海岸", "Import: TZID=America/Los_Angeles"], ["02:00 西海岸"]),
]
# Times (UTC), and the events a client asking Radicale for those of that
# time is given: it takes a floating time for UTC.
RADICALE_FINDS = [
    ("20240229T000000Z", "20240301T000000Z", {"閏日"}),
    ("20250228T000000Z", "20250302T000000Z", set()),
    ("20260331T000000Z", "20260401T000000Z", {"三日間"}),
    ("20260402T000000Z", "20260403T000000Z", set()),
    ("20260715T100000Z", "20260715T103000Z", {"浮動"}),
    ("20260715T010000Z", "20260715T013000Z", set()),
    ("20260715T170000Z", "20260715T173000Z", {"西海岸"}),
]


def one_calendar(paths):
    """The components of several exports in one calendar, with the head
    (and VTIMEZONEs) of each."""
    heads, bodies = [], []
    for path in paths:
        with open(path, encoding="utf-8", newline="") as f:
            text = f.read()
        first = min(text.find(b) for b in ("BEGIN:VEVENT", "BEGIN:VTODO") if b in text)
        heads.append(text[:first])
        bodies.append(text[first:text.rindex("END:VCALENDAR")])
    return max(heads, key=len) + "".join(bodies) + "END:VCALENDAR\r\n"


def summaries(path):
    with open(path, encoding="utf-8") as f:
        return {c.uid.value: c.summary.value for c in vobject.readOne(f.read()).getChildren() if c.name == "VEVENT"}


class CalendarProgramsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        cls.addClassCleanup(cls.dir.cleanup)
        work = cls.dir.name
        rng = random.Random(36)
        cls.exports = []
        for fmt in OPTIONS:
            with open(os.path.join(EXAMPLES, fmt + ".csv"), "rb") as f:
                cls.exports.append(("example " + fmt,) + export(work, "example-" + fmt, fmt, f.read()))
            cls.exports.append(("generated " + fmt,) +
                               export(work, "generated-" + fmt, fmt, csv(fmt, *generated(fmt, rng, GENERATED))))
        # calcurse 4.7 crashed on this one before every event had a SUMMARY.
        cls.exports.append(("empty text",) + export(work, "empty", "zaurus-schedule",
                                                    csv("zaurus-schedule",
                                                        sjis('" "," ","",97/03/15,10:00:00,11:00:00,"0"'))))
        for zone, fmt in (("America/Los_Angeles", "organizer-schedule"), ("Asia/Tokyo", "zaurus-todo")):
            cls.exports.append(("%s in %s" % (fmt, zone),) +
                               export(work, "zoned-" + fmt, fmt, csv(fmt, *generated(fmt, rng, 50)), zone))
        cls.radicale = Radicale(tempfile.mkdtemp(dir=work))
        cls.addClassCleanup(cls.radicale.stop)
        # Stopped on a SIGTERM too (ctest's timeout), and the files removed;
        # it also ends with this process, however that ends.
        previous = signal.signal(signal.SIGTERM, lambda *_: (cls.radicale.stop(), cls.dir.cleanup(), os._exit(1)))
        cls.addClassCleanup(signal.signal, signal.SIGTERM, previous)
        cls.radicale.wait_ready()

    def test_calcurse_imports_every_record(self):
        for n, (name, ics, records) in enumerate(self.exports):
            with self.subTest(name):
                folder = os.path.join(self.dir.name, "calcurse%d" % n)
                os.makedirs(folder)
                run = calcurse(folder, "-i", ics)
                self.assertEqual(run.returncode, 0, run.stderr.decode())
                report = re.search(r"(\d+) apps? / (\d+) events? / (\d+) todos? / (\d+) skipped", run.stdout.decode())
                self.assertIsNotNone(report, run.stdout.decode())
                appointments, events, tasks = kinds(records)
                self.assertEqual([int(g) for g in report.groups()], [appointments, events, tasks, 0])
                # And it keeps them: a line each.
                for data, count in (("apts", appointments + events), ("todo", tasks)):
                    with open(os.path.join(folder, data), encoding="utf-8") as f:
                        self.assertEqual(len(f.read().splitlines()), count, data)

    def test_khal_imports_every_event(self):
        for n, (name, ics, records) in enumerate(self.exports):
            with self.subTest(name):
                config, calendar = khal_config(os.path.join(self.dir.name, "khal%d" % n))
                run = khal(config, "import", "--batch", ics)
                self.assertEqual(run.returncode, 0, run.stderr.decode())
                # khal keeps events only: it passes tasks by. It files each
                # event under its UID.
                events = [r for r in records if r["kind"] == "VEVENT"]
                self.assertEqual(len(os.listdir(calendar)), len(events))
                # khal expands a recurrence only until 2037, and says that a
                # yearly event first after that will never occur: its own
                # bound, which no export can avoid but by moving the
                # anniversary's year.
                with open(ics, encoding="utf-8") as f:
                    found, _ = components(f.read())
                late = {uid[4:] for uid, c in found.items()
                        if "RRULE:FREQ=YEARLY" in c and any(x.startswith("DTSTART;VALUE=DATE:") and
                                                           x[-8:] > "20371231" for x in c)}
                warned = set(re.findall(r"warning: (\S+)\.ics: Recurrence defined but will never occur\.",
                                        run.stderr.decode()))
                self.assertEqual(warned, late)
                rest = [line for line in run.stderr.decode().splitlines()
                        if "will never occur" not in line and "will not be available in khal" not in line]
                self.assertEqual(rest, [])

    def test_radicale_takes_each_export_and_gives_it_back_whole(self):
        for n, (name, ics, records) in enumerate(self.exports):
            with self.subTest(name):
                sent = read(ics)
                status, body = self.radicale.request("PUT", "export%d/" % n, sent)
                self.assertEqual(status, 201, body)
                status, body = self.radicale.request("GET", "export%d/" % n)
                self.assertEqual(status, 200)
                back = body.decode("utf-8")
                ours, our_zones = components(sent.decode("utf-8"))
                theirs, their_zones = components(back)
                self.assertEqual(len(ours), len(records))
                self.assertEqual(theirs, ours)
                # It writes its own VTIMEZONE for each zone a time names
                # (and none for a zone that none names), which must give
                # every time the instant ours does.
                self.assertLessEqual(zones_named(ours), our_zones)
                self.assertEqual(their_zones, zones_named(ours))
                self.assertEqual(instants(back), instants(sent.decode("utf-8")))

    def shown_calendar(self):
        work = tempfile.mkdtemp(dir=self.dir.name)
        paths = [export(work, "shown%d" % n, fmt, csv(fmt, sjis(record)), zone)[0]
                 for n, (fmt, zone, record) in enumerate(SHOWN_RECORDS)]
        path = os.path.join(work, "shown.ics")
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(one_calendar(paths))
        return work, path

    def test_what_they_show_of_anniversaries_floating_and_zoned_times(self):
        work, ics = self.shown_calendar()
        folder = os.path.join(work, "calcurse")
        os.makedirs(folder)
        self.assertEqual(calcurse(folder, "-i", ics, zone="Asia/Tokyo").returncode, 0)
        config, _ = khal_config(os.path.join(work, "khal"))
        self.assertEqual(khal(config, "import", "--batch", ics).returncode, 0)
        for day, in_calcurse, in_khal in SHOWN:
            with self.subTest(day):
                run = calcurse(folder, "--input-datefmt", "4", "-Q", "--from", day, "--days", "1",
                               "--format-apt", "%S %m\n%N", "--format-recur-apt", "%S %m\n%N",
                               "--format-event", "%m\n%N", "--format-recur-event", "%m\n%N", zone="Asia/Tokyo")
                # Its day's heading aside, the line that opens a note and
                # what it says of an entry without one.
                shown = [line.strip() for line in run.stdout.decode().splitlines()
                         if line.strip() not in ("", "--", "No note file found") and
                         not re.fullmatch(r"[\d/]+:", line)]
                self.assertEqual(shown, in_calcurse)
                run = khal(config, "list", "--format", "{start-time} {title}", "--day-format", "", day, "1d")
                self.assertEqual([line.strip() for line in run.stdout.decode().splitlines() if line.strip()],
                                 in_khal)
        status, _ = self.radicale.request("PUT", "shown/", read(ics))
        self.assertEqual(status, 201)
        titles = summaries(ics)
        for start, end, found in RADICALE_FINDS:
            with self.subTest(start):
                self.assertEqual({titles[uid] for uid in self.radicale.found("shown", start, end)}, found)

    def test_an_edited_record_comes_in_beside_the_old_one(self):
        """A record edited in the CSV gets a new UID. khal and Radicale keep
        an event under its UID: the others of the file are put in place of
        themselves, the edited one comes in beside the old one. calcurse
        keeps no UID, and takes every event of a file once more."""
        work = tempfile.mkdtemp(dir=self.dir.name)
        with open(os.path.join(EXAMPLES, "zaurus-schedule.csv"), "rb") as f:
            data = f.read()
        edited = data.replace(sjis("定例会議"), sjis("定例会議（変更）"))
        self.assertNotEqual(edited, data)
        first, records = export(work, "first", "zaurus-schedule", data)
        again, _ = export(work, "again", "zaurus-schedule", edited)
        config, calendar = khal_config(os.path.join(work, "khal"))
        folder = os.path.join(work, "calcurse")
        os.makedirs(folder)
        for ics in (first, again):
            self.assertEqual(khal(config, "import", "--batch", ics).returncode, 0)
            self.assertEqual(calcurse(folder, "-i", ics).returncode, 0)
        self.assertEqual(len(os.listdir(calendar)), len(records) + 1)
        with open(os.path.join(folder, "apts"), encoding="utf-8") as f:
            self.assertEqual(len(f.read().splitlines()), 2 * len(records))
        # Into Radicale event by event, as a client puts them; a calendar
        # put whole in place of the collection replaces it.
        self.assertEqual(self.radicale.request("PUT", "edited/", read(first))[0], 201)
        with open(again, encoding="utf-8", newline="") as f:
            text = f.read()
        head = text[:text.index("BEGIN:VEVENT")]
        events = re.findall(r"(?s)BEGIN:VEVENT\r\n.*?END:VEVENT\r\n", text)
        for event in events:
            uid = re.search(r"UID:([^\r]+)", event).group(1)
            status, body = self.radicale.request("PUT", "edited/%s.ics" % urllib.parse.quote(uid),
                                                 (head + event + "END:VCALENDAR\r\n").encode())
            self.assertIn(status, (201, 204), body)
        held = lambda: components(self.radicale.request("GET", "edited/")[1].decode())[0]
        self.assertEqual(len(held()), len(records) + 1)
        self.assertEqual(self.radicale.request("PUT", "edited/", text.encode())[0], 201)
        self.assertEqual(set(held()), set(components(text)[0]))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
