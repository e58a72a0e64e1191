#!/usr/bin/env python3
"""Writes a large calendar for the import's benchmark, in the shape calendar
programs export: a VTIMEZONE, then events with TZID, UTC and all-day times,
some weekly ones, and tasks, each with the properties those programs add.
With --weekly=N instead: N events of every Monday and Thursday, each 208
entries in 2026 and 2027.
  bench/generate_ics.py MEGABYTES PATH
  bench/generate_ics.py --weekly=N PATH
It prints the number of components written."""
import sys

VTIMEZONE = """BEGIN:VTIMEZONE
TZID:Asia/Tokyo
BEGIN:STANDARD
TZOFFSETFROM:+0900
TZOFFSETTO:+0900
TZNAME:JST
DTSTART:19700101T000000
END:STANDARD
END:VTIMEZONE
"""

TEXTS = ["定例会議", "歯医者の予約", "花見の下見と場所取り", "Weekly sync, room 3", "電話", "誕生日"]


def component(i):
    day = "2026%02d%02d" % (1 + i % 12, 1 + i % 28)
    common = ("UID:%08d-bench@example.com\nDTSTAMP:20261101T000000Z\nCREATED:20260101T000000Z\n"
              "LAST-MODIFIED:20261001T120000Z\nSEQUENCE:%d\nSUMMARY:%s %d\n"
              "DESCRIPTION:Generated for the benchmark\\, with a description of a few words.\n") % (
                  i, i % 5, TEXTS[i % len(TEXTS)], i)
    kind = i % 20
    if kind == 19:
        return "BEGIN:VTODO\n%sDUE;VALUE=DATE:%s\nSTATUS:NEEDS-ACTION\nPRIORITY:%d\nEND:VTODO\n" % (
            common, day, i % 10)
    if kind == 18:
        return ("BEGIN:VEVENT\n%sDTSTART;VALUE=DATE:%s\nDTEND;VALUE=DATE:%s\nTRANSP:TRANSPARENT\n"
                "END:VEVENT\n") % (common, day, day[:6] + "%02d" % (int(day[6:]) + 1))
    if kind == 17:
        return ("BEGIN:VEVENT\n%sDTSTART;TZID=Asia/Tokyo:%sT100000\nDTEND;TZID=Asia/Tokyo:%sT110000\n"
                "RRULE:FREQ=WEEKLY;COUNT=4\nLOCATION:会議室A\nEND:VEVENT\n") % (common, day, day)
    zone = "DTSTART:%sT%02d0000Z\nDTEND:%sT%02d3000Z\n" % (day, i % 14, day, i % 14) if kind % 2 else \
        "DTSTART;TZID=Asia/Tokyo:%sT%02d0000\nDTEND;TZID=Asia/Tokyo:%sT%02d3000\n" % (day, 8 + i % 12, day, 8 + i % 12)
    return "BEGIN:VEVENT\n%s%sLOCATION:本社 3階\nSTATUS:CONFIRMED\nTRANSP:OPAQUE\nEND:VEVENT\n" % (common, zone)


def weekly(i):
    return ("BEGIN:VEVENT\nUID:%08d-weekly@example.com\nDTSTAMP:20261101T000000Z\nSUMMARY:%s %d\n"
            "DTSTART;TZID=Asia/Tokyo:20260101T%02d0000\nDTEND;TZID=Asia/Tokyo:20260101T%02d3000\n"
            "RRULE:FREQ=WEEKLY;BYDAY=MO,TH\nEND:VEVENT\n") % (i, TEXTS[i % len(TEXTS)], i, 8 + i % 10, 8 + i % 10)


def main():
    if sys.argv[1:] == ["--help"]:
        print(__doc__)
        return
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    if sys.argv[1].startswith("--weekly="):
        n, path = int(sys.argv[1][len("--weekly="):]), sys.argv[2]
        with open(path, "wb") as out:
            head = "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Miravel bench//EN\n" + VTIMEZONE
            body = "".join(weekly(i) for i in range(n)) + "END:VCALENDAR\n"
            out.write((head + body).replace("\n", "\r\n").encode())
        print(n)
        return
    megabytes, path = int(sys.argv[1]), sys.argv[2]
    limit = megabytes * 1024 * 1024
    with open(path, "wb") as out:
        head = "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Miravel bench//EN\n" + VTIMEZONE
        out.write(head.replace("\n", "\r\n").encode())
        written, i, chunk = 0, 0, []
        while written < limit:
            text = component(i).replace("\n", "\r\n").encode()
            chunk.append(text)
            written += len(text)
            i += 1
            if len(chunk) == 10000:
                out.write(b"".join(chunk))
                chunk = []
        out.write(b"".join(chunk) + b"END:VCALENDAR\r\n")
    print(i)


if __name__ == "__main__":
    main()
