#!/usr/bin/env python3
"""Writes an input file of one of the formats for the benchmarks:
  bench/generate.py FORMAT MEGABYTES PATH [SHAPE]
FORMAT is zaurus-schedule, organizer-schedule, zdtran-schedule,
zaurus-anniversary, organizer-anniversary, zaurus-todo or organizer-todo.
MEGABYTES may be a fraction (0.004 for 4 KB). SHAPE is one the fuzzers know:
  records      well-formed records, as an organiser exports them (default)
  long         records whose texts are 2,000 bytes
  malformed    every other record with a comma too many in its text
  header-only  the header line(s) alone, whatever the size asked
  megaline     records of just under 1 MiB, the longest line read whole
"""
import sys

HEADERS = {
    "zaurus-schedule": ['"S","アラーム","スケジュール内容","予定日","開始時間","終了時間","アラーム時間"'],
    "organizer-schedule": ['"ｼｰｸﾚｯﾄ","ｶﾃｺﾞﾘ","開始日","終了日","内容","ｺｽﾄｺｰﾄﾞ","顧客ｺｰﾄﾞ","保留"'],
    "zdtran-schedule": ['"i","SCRT","TIM1","TIM2","ALRM","ALON","MEM1"',
                        '"T","シークレット","開始時刻","終了時刻","アラーム時刻","アラーム設定","スケジュール内容"'],
    "zaurus-anniversary": ['"S","月日","記念日内容"'],
    "organizer-anniversary": ['"ｼｰｸﾚｯﾄ","ｶﾃｺﾞﾘ","開始日","内容","ｺｽﾄｺｰﾄﾞ","顧客ｺｰﾄﾞ","毎年表示","星座"'],
    "zaurus-todo": ['"S","チェック","重要度","アクションリスト内容","処理日","期限日","記入日"'],
    "organizer-todo": ['"ｼｰｸﾚｯﾄ","ｶﾃｺﾞﾘ","開始日","期日","内容","ｺｽﾄｺｰﾄﾞ","顧客ｺｰﾄﾞ","優先順位","終了日","状況"'],
}

# The options of the conversion that reads each format, for the tests that
# run miravel-convert on what this writes.
READERS = {
    "zaurus-schedule": "--link=office --type=schedule --mode=to-organizer",
    "organizer-schedule": "--link=office --type=schedule --mode=to-zaurus",
    "zdtran-schedule": "--link=zdtran --type=schedule --mode=to-organizer",
    "zaurus-anniversary": "--link=office --type=anniversary --mode=to-organizer",
    "organizer-anniversary": "--link=office --type=anniversary --mode=to-zaurus",
    "zaurus-todo": "--link=office --type=todo --mode=to-organizer",
    "organizer-todo": "--link=office --type=todo --mode=to-zaurus",
}

TEXTS = ["定例会議", "歯医者の予約", "花見の下見と場所取り", "報告書", "電話", "誕生日"]
PRIORITIES_Z = ['"緊急"', '"Ａ"', '"Ｂ"', '"Ｃ"']
PRIORITIES_O = ['"優先順位 1"', '"優先順位 2"', '"優先順位 3"', '"なし"']


def text(i, shape):
    t = "%s%d" % (TEXTS[i % len(TEXTS)], i)
    if shape == "long":
        t = (t + "。") * (1000 // len(t))
    elif shape == "megaline":
        t = t + "x" * (1000000 - len(t))
    elif shape == "malformed" and i % 2:
        t = t + "、,続き"
    return '"%s"' % t


def record(fmt, i, shape):
    t = text(i, shape)
    y, m, d, h, mi = 90 + i % 10, 1 + i % 12, 1 + i % 28, i % 24, i % 60
    s = ' ' if i % 3 else 'Y'
    if fmt == "zaurus-schedule":
        return '"%s"," ",%s,%02d/%02d/%02d,%02d:%02d:00,%02d:%02d:30,"0"' % (s, t, y, m, d, h, mi, h, mi)
    stamp = '"19%02d-%02d-%02d %02d:%02d:00.000000000"' % (y, m, d, h, mi)
    if fmt == "organizer-schedule":
        return '%d,"",%s,%s,%s,"","",0' % (i % 2, stamp, stamp, t)
    if fmt == "zdtran-schedule":
        tim = '"19%02d%02d%02d%02d%02d  "' % (y, m, d, h, mi)
        return '"D","%s",%s,%s,," ",%s' % (' ' if i % 3 else '*', tim, tim, t)
    if fmt == "zaurus-anniversary":
        return '"%s",04/%02d/%02d,%s' % (s, m, d, t)
    if fmt == "organizer-anniversary":
        return '%d,"","1900-%02d-%02d 00:00:00.000000000",%s,"","",1,' % (i % 2, m, d, t)
    date = '%02d/%02d/%02d' % (y, m, d)
    if fmt == "zaurus-todo":
        return '"%s","%s",%s,%s,%s,%s,%s' % (s, 'Y' if i % 2 else ' ', PRIORITIES_Z[i % 4], t,
                                            date if i % 2 else '', date, date)
    if fmt == "organizer-todo":
        return '%d,"",%s,%s,%s,"","",%s,%s,%s' % (i % 2, stamp, stamp, t, PRIORITIES_O[i % 4],
                                                 stamp, '"終了"' if i % 2 else '')
    raise SystemExit("unknown format " + fmt)


def main():
    if sys.argv[1:] == ["--help"]:
        print(__doc__.strip())
        return
    if len(sys.argv) not in (4, 5) or sys.argv[1] not in HEADERS:
        sys.exit(__doc__.strip())
    fmt, megabytes, path = sys.argv[1], float(sys.argv[2]), sys.argv[3]
    shape = sys.argv[4] if len(sys.argv) > 4 else "records"
    want = 0 if shape == "header-only" else int(megabytes * 1024 * 1024)
    per_block = 4 if shape == "megaline" else 10000
    lines = [(record(fmt, i, shape) + "\r\n").encode("cp932") for i in range(per_block)]
    with open(path, "wb") as out:
        out.write("".join(h + "\r\n" for h in HEADERS[fmt]).encode("cp932"))
        written = 0
        if want < sum(len(line) for line in lines):  # a small file: as many records as fit
            for line in lines:
                if written >= want:
                    break
                out.write(line)
                written += len(line)
            return
        block = b"".join(lines)
        while written < want:
            out.write(block)
            written += len(block)


if __name__ == "__main__":
    main()
