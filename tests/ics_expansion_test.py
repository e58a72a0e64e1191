#!/usr/bin/python3
"""Recurring events held to an expander of another hand: calendars generated
from a seed (UTC, floating, TZID with a VTIMEZONE of the calendar's own and
without one, all-day; RRULEs with COUNT, UNTIL, INTERVAL, BYDAY, BYMONTHDAY,
BYMONTH, BYSETPOS; EXDATE, RDATE, overriding RECURRENCE-IDs; starts on both
sides of daylight-saving changes), each target zone's calendars one after
another in one file, imported by miravel-convert into Organizer 97's schedule;
the start and end of every entry must be those that
python3-recurring-ical-events gives for the same days.
  ics_expansion_test.py MIRAVEL_CONVERT
MIRAVEL_EXPANSION_CALENDARS (default 48) and MIRAVEL_EXPANSION_SEED (default
5545) choose how many calendars and which: a longer run by hand takes more."""
import collections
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
if len(sys.argv) < 2:
    sys.exit(__doc__)

import dateutil.rrule
import icalendar
import recurring_ical_events

CONVERT = sys.argv[1]
CALENDARS = int(os.environ.get("MIRAVEL_EXPANSION_CALENDARS", "48"))
SEED = int(os.environ.get("MIRAVEL_EXPANSION_SEED", "5545"))
TARGETS = ["Asia/Tokyo", "America/New_York", "Europe/Berlin", "Australia/Sydney"]
# Zones read from libical's data and from the calendar's own VTIMEZONE.
IANA = ["America/New_York", "Europe/Berlin", "Australia/Sydney", "Asia/Kolkata", "Asia/Tokyo", "America/Chicago"]
OWN = {
    "Custom/Eastern": [("DAYLIGHT", "20070311T020000", "-0500", "-0400", "FREQ=YEARLY;BYMONTH=3;BYDAY=2SU"),
                       ("STANDARD", "20071104T020000", "-0400", "-0500", "FREQ=YEARLY;BYMONTH=11;BYDAY=1SU")],
    "Custom/Southern": [("STANDARD", "20080406T030000", "+1100", "+1000", "FREQ=YEARLY;BYMONTH=4;BYDAY=1SU"),
                        ("DAYLIGHT", "20081005T020000", "+1000", "+1100", "FREQ=YEARLY;BYMONTH=10;BYDAY=1SU")],
    "Custom/Half": [("STANDARD", "19700101T000000", "+0530", "+0530", None)],
}
WINDOW = (datetime.date(2026, 1, 1), datetime.date(2026, 12, 31))


def vtimezone(tzid):
    lines = ["BEGIN:VTIMEZONE", "TZID:" + tzid]
    for kind, start, offset_from, offset_to, rule in OWN[tzid]:
        lines += ["BEGIN:" + kind, "DTSTART:" + start, "TZOFFSETFROM:" + offset_from, "TZOFFSETTO:" + offset_to]
        lines += ["RRULE:" + rule] if rule else []
        lines += ["END:" + kind]
    return lines + ["END:VTIMEZONE"]


def zone_of(tzid):
    """The zone a TZID stands for, for the generator's own reckoning."""
    return {"Custom/Eastern": "America/New_York", "Custom/Southern": "Australia/Sydney",
            "Custom/Half": "Asia/Kolkata"}.get(tzid, tzid)


def rule_of(rng, kind, start):
    # A yearly all-day event is an anniversary, never expanded.
    freq = rng.choice(["DAILY", "WEEKLY", "WEEKLY", "MONTHLY", "MONTHLY"] + ["YEARLY"] * (kind != "date"))
    parts = ["FREQ=" + freq]
    if rng.random() < 0.3:
        parts.append("INTERVAL=%d" % rng.randint(2, 3))
    days = ["MO", "TU", "WE", "TH", "FR", "SA", "SU"]
    if freq == "WEEKLY" and rng.random() < 0.6:
        parts.append("BYDAY=" + ",".join(sorted(rng.sample(days, rng.randint(1, 3)), key=days.index)))
    elif freq == "MONTHLY":
        shape = rng.randint(0, 3)
        if shape == 0:
            parts.append("BYMONTHDAY=" + rng.choice(["1", "15", "-1", "31", "1,15", "30"]))
        elif shape == 1:
            parts.append("BYDAY=" + rng.choice(["2TU", "-1FR", "1MO,3MO", "4TH"]))
        elif shape == 2:
            parts.append("BYDAY=MO,TU,WE,TH,FR;BYSETPOS=" + rng.choice(["-1", "1", "2,-2"]))
    elif freq == "YEARLY" and rng.random() < 0.6:
        month = rng.randint(1, 12)
        parts.append("BYMONTH=%d" % month)
        parts.append(rng.choice(["BYDAY=1SU", "BYDAY=-1SA", "BYMONTHDAY=%d" % rng.randint(1, 28), "BYDAY=2WE"]))
    elif freq == "DAILY" and rng.random() < 0.3:
        parts.append("BYDAY=" + rng.choice(["MO,WE,FR", "SA,SU"]))
    ending = rng.random()
    if ending < 0.3:
        parts.append("COUNT=%d" % rng.randint(3, 40))
    return parts, ending < 0.6 and ending >= 0.3


def fmt(value):
    if isinstance(value, datetime.datetime):
        return value.strftime("%Y%m%dT%H%M%S")
    return value.strftime("%Y%m%d")


def make_event(rng, uid, tzids):
    kind = rng.choice(["utc", "floating", "iana", "own", "date"])
    base = datetime.date(2025, 3, 1) + datetime.timedelta(days=rng.randint(0, 600))
    if kind == "date":
        start = base
    else:
        # Daylight saving changes at night: no start falls in a gap or an overlap.
        start = datetime.datetime(base.year, base.month, base.day, rng.randint(6, 20), rng.choice([0, 15, 30, 45]))
    tzid = None
    if kind == "iana":
        tzid = rng.choice(IANA)
    elif kind == "own":
        tzid = rng.choice(sorted(OWN))
        tzids.add(tzid)
    prop = lambda name, value: "%s%s:%s%s" % (
        name, ";TZID=" + tzid if tzid else ";VALUE=DATE" if kind == "date" else "", fmt(value),
        "Z" if kind == "utc" else "")
    lines = ["BEGIN:VEVENT", "UID:" + uid, "DTSTAMP:20260101T000000Z", "SUMMARY:" + uid, prop("DTSTART", start)]
    if kind == "date":
        lines.append(prop("DTEND", start + datetime.timedelta(days=rng.randint(1, 3))))
    elif rng.random() < 0.5:
        lines.append(prop("DTEND", start + datetime.timedelta(minutes=rng.choice([30, 60, 90, 300]))))
    else:
        lines.append("DURATION:PT%dM" % rng.choice([15, 45, 120]))
    parts, until = rule_of(rng, kind, start)
    naive = start if kind != "date" else datetime.datetime(start.year, start.month, start.day)
    instances = list(dateutil.rrule.rrulestr(";".join(parts), dtstart=naive, cache=False).xafter(naive, 60, inc=True))
    extra = []
    if until and len(instances) > 3:
        last = instances[rng.randint(2, len(instances) - 1)]
        if kind == "date":
            parts.append("UNTIL=" + fmt(last.date()))
        elif kind == "floating":
            parts.append("UNTIL=" + fmt(last + datetime.timedelta(hours=2)))
        else:
            zone = datetime.timezone.utc if kind == "utc" else zoneinfo.ZoneInfo(zone_of(tzid))
            utc = last.replace(tzinfo=zone).astimezone(datetime.timezone.utc) + datetime.timedelta(hours=2)
            parts.append("UNTIL=" + fmt(utc.replace(tzinfo=None)) + "Z")
        instances = [i for i in instances if i <= last]
    lines.append("RRULE:" + ";".join(parts))
    as_value = (lambda i: i.date()) if kind == "date" else (lambda i: i)
    if len(instances) > 4 and rng.random() < 0.5:
        lines.append(prop("EXDATE", as_value(instances[rng.randint(1, len(instances) - 1)])))
    if rng.random() < 0.3:
        lines.append(prop("RDATE", as_value(instances[-1] + datetime.timedelta(days=rng.randint(1, 20), hours=3))))
    # One instance a day at most, as recurring-ical-events matches an
    # override by its date.
    if len(instances) > 4 and rng.random() < 0.4 and not ("BYSETPOS=2,-2" in parts[-1]):
        moved = instances[rng.randint(1, len(instances) - 2)]
        shifted = moved + datetime.timedelta(hours=rng.choice([1, 2, -1]))
        extra = ["BEGIN:VEVENT", "UID:" + uid, "DTSTAMP:20260101T000000Z", "SUMMARY:" + uid + "-moved",
                 prop("RECURRENCE-ID", as_value(moved)), prop("DTSTART", as_value(shifted)),
                 prop("DTEND", as_value(shifted + datetime.timedelta(days=1) if kind == "date"
                                         else shifted + datetime.timedelta(minutes=40))), "END:VEVENT"]
    return lines + ["END:VEVENT"] + extra


def make_calendar(rng, n):
    tzids = set()
    events = []
    for e in range(rng.randint(3, 8)):
        events += make_event(rng, "C%dE%d" % (n, e), tzids)
    lines = ["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//expansion test//EN"]
    for tzid in sorted(tzids):
        lines += vtimezone(tzid)
    return "\r\n".join(lines + events + ["END:VCALENDAR"]) + "\r\n"


def expected(calendar, target):
    cal = icalendar.Calendar.from_ical(calendar)
    zone = zoneinfo.ZoneInfo(target)
    lo = datetime.datetime.combine(WINDOW[0] - datetime.timedelta(days=3), datetime.time())
    hi = datetime.datetime.combine(WINDOW[1] + datetime.timedelta(days=3), datetime.time())
    out = []
    for event in recurring_ical_events.of(cal).between(lo, hi):
        start, end = event["DTSTART"].dt, event["DTEND"].dt
        if isinstance(start, datetime.datetime):
            if start.tzinfo is not None:
                start, end = start.astimezone(zone), end.astimezone(zone)
            day = start.date()
            # An end that the clock going back shows before the start has
            # no place in a record without offsets: none is written.
            if end.replace(tzinfo=None) < start.replace(tzinfo=None):
                end = start
            shown = (start.strftime("%Y-%m-%d %H:%M:%S"), end.strftime("%Y-%m-%d %H:%M:%S"))
        else:
            day = start
            shown = (start.strftime("%Y-%m-%d 00:00:00"), end.strftime("%Y-%m-%d 00:00:00"))
        if WINDOW[0] <= day <= WINDOW[1]:
            out.append((str(event["SUMMARY"]),) + shown)
    return out


class ExpansionTest(unittest.TestCase):
    def test_every_entry_is_the_other_expanders(self):
        rng = random.Random(SEED)
        by_target = collections.defaultdict(list)
        for n in range(CALENDARS):
            by_target[TARGETS[n % len(TARGETS)]].append(make_calendar(rng, n))
        compared = 0
        with tempfile.TemporaryDirectory() as work:
            for target, calendars in by_target.items():
                with self.subTest(target):
                    want = []
                    for calendar in calendars:
                        want += expected(calendar, target)
                    ics = os.path.join(work, "calendars.ics")
                    out = os.path.join(work, "out.csv")
                    with open(ics, "w", newline="") as f:
                        f.write("".join(calendars))
                    result = subprocess.run(
                        [CONVERT, "--link=office", "--type=schedule", "--mode=to-organizer", "--run-date=2026-06-01",
                         "--time-zone=" + target, "--from=%s" % WINDOW[0], "--to=%s" % WINDOW[1], ics, out],
                        capture_output=True)
                    self.assertEqual(result.returncode, 0, result.stderr.decode())
                    with open(out, "rb") as f:
                        lines = f.read().decode("cp932").split("\r\n")[1:]
                    got = []
                    for line in filter(None, lines):
                        fields = line.split(",")
                        got.append((fields[4].strip('"'), fields[2][1:20], fields[3][1:20]))
                    missing = collections.Counter(want) - collections.Counter(got)
                    extra = collections.Counter(got) - collections.Counter(want)
                    self.assertEqual((sorted(missing.elements()), sorted(extra.elements())), ([], []))
                    compared += len(want)
        self.assertGreater(compared, 20 * CALENDARS)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
