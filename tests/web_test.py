#!/usr/bin/python3
"""The page in headless Chromium, driven as a user would, held to
miravel-convert: every converter and an iCalendar export give the same
bytes as the command line, the dialog's messages show as they are and
are read out, in view, until a setting changes; every control is named by
its label; the keyboard reaches everything with its focus in sight; the
dialog's help and the version are on the page; a picked file's records
show under the chooser, malformed ones marked; a large file shows its
records and bytes while the page stays alive; and the page works offline.
    web_test.py [--no-calendar] [--screenshot PNG] SITE MIRAVEL_CONVERT EXAMPLES
--no-calendar: the page is built without libical, so its export answers
that it cannot write iCalendar.
"""
import argparse
import base64
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

# The arguments first: --help needs no Selenium.
ARGS = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
ARGS.add_argument("--no-calendar", action="store_true")
ARGS.add_argument("--screenshot", type=Path)
ARGS.add_argument("site", type=Path)
ARGS.add_argument("convert", type=Path)
ARGS.add_argument("examples", type=Path)
ARGS = ARGS.parse_args()

from selenium import webdriver
from selenium.common.exceptions import TimeoutException, WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

SITE, CONVERT, EXAMPLES = ARGS.site.resolve(), ARGS.convert.resolve(), ARGS.examples.resolve()
SCREENSHOT = ARGS.screenshot
NOT_BUILT = ("インフォメーション", "このMiravelはiCalendar形式に書き出せません。")
RUN_DATE = "2024-05-06"
WORK = Path(tempfile.mkdtemp(prefix="miravel-web-"))
DOWNLOADS = WORK / "downloads"

# Each converter once, then one export: link, type, mode, the example it
# reads, and what the page names its output.
RUNS = [
    ("office", "schedule", "to-organizer", "zaurus-schedule.csv", "zaurus-schedule-organizer97.csv", []),
    ("office", "schedule", "to-zaurus", "organizer-schedule.csv", "organizer-schedule-zaurus.csv", []),
    ("zdtran", "schedule", "to-organizer", "zdtran-schedule.csv", "zdtran-schedule-organizer97.csv", []),
    ("zdtran", "schedule", "to-zaurus", "organizer-schedule.csv", "organizer-schedule-zdtran.csv", []),
    ("office", "anniversary", "to-organizer", "zaurus-anniversary.csv",
     "zaurus-anniversary-organizer97.csv", []),
    ("office", "anniversary", "to-zaurus", "organizer-anniversary.csv",
     "organizer-anniversary-zaurus.csv", []),
    ("office", "todo", "to-organizer", "zaurus-todo.csv", "zaurus-todo-organizer97.csv", []),
    ("office", "todo", "to-zaurus", "organizer-todo.csv", "organizer-todo-zaurus.csv", ["--pi3000"]),
    ("office", "schedule", "to-organizer", "batch/week-14.csv", "week-14.ics", ["--format=ics"]),
]


def start_server():
    server = subprocess.Popen([sys.executable, str(Path(__file__).parent.parent / "scripts/web-serve"),
                               str(SITE), "0"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    line = server.stdout.readline()
    match = re.search(r"http://\S+", line)
    if not match:
        server.kill()
        sys.exit("web-serve printed no address: " + line)
    return server, match.group(0)


def start_browser():
    options = webdriver.ChromeOptions()
    options.binary_location = os.environ.get("MIRAVEL_CHROMIUM") or shutil.which("chromium") or "chromium"
    for flag in ("--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--window-size=900,1100", "--lang=ja", f"--user-data-dir={WORK / 'profile'}"):
        options.add_argument(flag)
    # Chromium will not start as root without it; users are not root.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    # As a Japanese user sees it.
    options.add_experimental_option("prefs", {"download.default_directory": str(DOWNLOADS),
                                              "download.prompt_for_download": False,
                                              "intl.accept_languages": "ja"})
    driver_path = os.environ.get("MIRAVEL_CHROMEDRIVER") or shutil.which("chromedriver") or "chromedriver"
    # Chromium on Linux takes its language from the environment, whatever
    # the caller's; and it keeps what it writes beside its profile, not in
    # the caller's home.
    home = WORK / "home"
    service = Service(driver_path, env={**os.environ, "LANGUAGE": "ja", "LC_ALL": "ja_JP.UTF-8", "HOME": str(home),
                                        "XDG_CONFIG_HOME": str(home / ".config"),
                                        "XDG_CACHE_HOME": str(home / ".cache")})
    driver = webdriver.Chrome(service=service, options=options)
    driver.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": str(DOWNLOADS)})
    return driver


def cli(link, type_, mode, extra, source, output):
    run = subprocess.run([str(CONVERT), f"--link={link}", f"--type={type_}", f"--mode={mode}",
                          f"--run-date={RUN_DATE}", *extra, str(source), str(output)],
                         capture_output=True, text=True)
    return run.returncode, run.stdout.strip()


class Page:
    def __init__(self, driver, address):
        self.d = driver
        self.address = address

    def open(self):
        self.d.get(self.address)
        self.wait(lambda d: not d.find_element(By.ID, "execute").get_attribute("disabled"), 30)

    def wait(self, condition, seconds=60):
        return WebDriverWait(self.d, seconds, poll_frequency=0.05).until(condition)

    def el(self, id_):
        return self.d.find_element(By.ID, id_)

    def choose(self, link, type_, mode, pi3000=False, fmt="csv", run_date=RUN_DATE):
        Select(self.el("link")).select_by_value(link)
        Select(self.el("type")).select_by_value(type_)
        self.d.find_element(By.CSS_SELECTOR, f'label[for="mode-{mode}"]').click()
        self.d.find_element(By.CSS_SELECTOR, f'label[for="format-{fmt}"]').click()
        if self.el("pi3000").is_selected() != pi3000:
            self.d.find_element(By.CSS_SELECTOR, 'label[for="pi3000"]').click()
        self.d.execute_script("arguments[0].value = arguments[1]", self.el("run-date"), run_date)

    def pick(self, path):
        self.el("input").send_keys(str(path))

    def execute(self, button="execute"):
        self.el(button).click()
        self.wait_done()

    def wait_done(self):
        self.wait(lambda d: d.find_element(By.ID, "cancel").get_attribute("hidden") is not None)

    def result(self):
        return self.el("result-title").text, self.el("result-text").text

    def download(self):
        for old in DOWNLOADS.glob("*"):
            old.unlink()
        link = self.el("download")
        name = link.get_attribute("download")
        link.click()
        target = DOWNLOADS / name
        self.wait(lambda d: target.exists() and not list(DOWNLOADS.glob("*.crdownload")), 30)
        return name, target.read_bytes()


def same_as_cli(page, link, type_, mode, source, name, extra):
    """The page's message and download for one file, against miravel-convert's."""
    page.open()
    page.choose(link, type_, mode, pi3000="--pi3000" in extra, fmt="ics" if "--format=ics" in extra else "csv")
    page.pick(source)
    page.execute()
    code, text = cli(link, type_, mode, extra, source, WORK / name)
    title, shown = page.result()
    what = f"{link} {type_} {mode} {source.name}"
    if "--format=ics" in extra and ARGS.no_calendar:
        if (title, shown) != NOT_BUILT or page.el("download-row").is_displayed():
            return f"{what}: without libical the page shows {title!r} {shown!r}"
        return None
    if code != 0:
        return f"{what}: miravel-convert exited {code}"
    if (title, shown) != ("コンバート結果", text):
        return f"{what}: the page shows {title!r} {shown!r}, miravel-convert {text!r}"
    got_name, got = page.download()
    if got_name != name or got != (WORK / name).read_bytes():
        return (f"{what}: downloaded {got_name} ({len(got)} bytes) is not miravel-convert's "
                f"{name} ({(WORK / name).stat().st_size} bytes)")
    return None


def test_every_converter(page):
    """Each converter, and one export, gives miravel-convert's bytes and message."""
    results = [same_as_cli(page, link, type_, mode, EXAMPLES / example, name, extra)
               for link, type_, mode, example, name, extra in RUNS]
    return [r for r in results if r]


def test_code_page(page):
    """Every pair of bytes and every lone byte, decoded for an iCalendar
    export, as miravel-convert decodes them: code page 932 as Windows has it."""
    pairs = bytes(b for lead in [*range(0x81, 0xA0), *range(0xE0, 0xFD)]
                  for trail in range(0x40, 0xFD) for b in (lead, trail))
    # Each byte alone, a space after it, and a lead byte last in its text.
    lone = b"".join(bytes([b]) + b" " for b in range(0x80, 0x100)) + b"\x81"
    texts = [pairs[i:i + 600] for i in range(0, len(pairs), 600)] + [lone]
    sample = WORK / "code-page.csv"
    sample.write_bytes((EXAMPLES / "zaurus-anniversary.csv").read_bytes().splitlines(keepends=True)[0] +
                       b"".join(b'" ",04/05/03,"' + t + b'"\r\n' for t in texts))
    failed = same_as_cli(page, "office", "anniversary", "to-organizer", sample, "code-page.ics",
                         ["--format=ics"])
    return [failed] if failed else []


def test_messages(page):
    """The dialog's messages: a check that fails, a header that does not match."""
    failures = []
    page.open()
    page.execute()
    if page.result() != ("入力エラー", "リンクソフト名が未入力です"):
        failures.append(f"with nothing chosen the page shows {page.result()}")
    page.choose("office", "anniversary", "to-organizer")
    page.pick(EXAMPLES / "zaurus-schedule.csv")
    page.execute()
    wanted = ("入力ファイルエラー", "項目フィールド異常です。データが違うか、項目フィールドが壊れています。")
    if page.result() != wanted:
        failures.append(f"a header mismatch shows {page.result()}")
    if page.el("download-row").is_displayed():
        failures.append("a header mismatch offers a download")
    # As the dialog does: the input emptied, and the focus on it.
    focused = page.d.switch_to.active_element.get_attribute("id")
    if page.el("input").get_attribute("value") or focused != "input":
        failures.append(f"after a header mismatch the input is not empty with the focus (focus on {focused})")
    return failures


def test_utf8_input(page):
    """A UTF-8 input is told to be saved again as Shift-JIS: no command."""
    sample = WORK / "utf8.csv"
    sample.write_text('"S","アラーム","スケジュール内容","予定日","開始時間","終了時間","アラーム時間"\r\n',
                      encoding="utf-8")
    page.open()
    page.choose("office", "schedule", "to-organizer")
    page.pick(sample)
    page.execute()
    title, text = page.result()
    lines = text.split("\n")
    if title != "入力ファイルエラー" or len(lines) != 3 or not lines[1].startswith("utf8.csvはUTF-8"):
        return [f"a UTF-8 input shows {title!r} {text!r}"]
    if "「名前を付けて保存」" not in lines[2] or "iconv" in text or "powershell" in text:
        return [f"a UTF-8 input is told {lines[2]!r}"]
    return []


def test_check(page):
    """チェックのみ lists the malformed records and sums up as --check does."""
    lines = (EXAMPLES / "zaurus-schedule.csv").read_bytes().splitlines(keepends=True)
    sample = WORK / "malformed.csv"
    sample.write_bytes(lines[0] + lines[1] + b"broken,line\r\n" + b"".join(lines[2:]) + b"one,more\r\n")
    page.open()
    page.choose("office", "schedule", "to-organizer")
    page.pick(sample)
    page.execute("check")
    run = subprocess.run([str(CONVERT), "--link=office", "--type=schedule", "--mode=to-organizer", "--check",
                          str(sample)], capture_output=True, text=True)
    wanted_rows = [line.split("\t")[:2] for line in run.stdout.splitlines()]
    rows = page.d.execute_script(
        "return [...document.querySelectorAll('#report tbody tr')].map(r => [...r.cells].map(c => c.textContent))")
    failures = []
    if ": ".join(page.result()) != run.stderr.strip():
        failures.append(f"the check shows {page.result()}, miravel-convert {run.stderr.strip()!r}")
    if [r[:2] for r in rows] != wanted_rows or any(r[3] not in ("broken,line", "one,more") for r in rows):
        failures.append(f"the check lists {rows}, miravel-convert {run.stdout!r}")
    if page.el("download-row").is_displayed():
        failures.append("a check offers a download")
    return failures


def test_preview(page):
    """The picked file's records under the file chooser, as the choices read
    them: columns named as its header line names them, the first 1,000 rows
    with a note of the count, a malformed one marked with its line and
    reason; another direction reads it anew."""
    header = (EXAMPLES / "zaurus-schedule.csv").read_bytes().splitlines(keepends=True)[0]
    lines = [b'" "," ","r%d",97/03/15,10:00:00,11:30:00,"0"\r\n' % i for i in range(1200)]
    lines[2] = b'" "," ","a,b",97/03/15,10:00:00,11:30:00,"0"\r\n'
    sample = WORK / "preview.csv"
    sample.write_bytes(header + b"".join(lines))
    page.open()
    page.choose("office", "schedule", "to-organizer")
    page.pick(sample)
    text = lambda el: el.get_attribute("textContent")
    body = lambda: page.d.find_elements(By.CSS_SELECTOR, "#preview-table tbody tr")
    page.wait(lambda d: len(body()) > 0, 30)
    failures = []
    heads = [text(th) for th in page.d.find_elements(By.CSS_SELECTOR, "#preview-table thead th")]
    if heads != ["行", "S", "アラーム", "スケジュール内容", "予定日", "開始時間", "終了時間", "アラーム時間"]:
        failures.append(f"the columns are {heads}")
    rows = body()
    if len(rows) != 1000:
        failures.append(f"{len(rows)} rows shown")
    first = [text(c) for c in rows[0].find_elements(By.CSS_SELECTOR, "th, td")]
    if first != ["2", "", " ", "r0", "1997-03-15", "1997-03-15T10:00:00", "1997-03-15T11:30:00", "0"]:
        failures.append(f"the first row shows {first}")
    marked = [(text(r.find_element(By.TAG_NAME, "th")), text(r.find_element(By.TAG_NAME, "td")))
              for r in rows if "malformed" in (r.get_attribute("class") or "")]
    if marked != [("4", "× カンマが6個のところ7個あります")]:
        failures.append(f"the marked rows are {marked}")
    note = page.el("preview-note").text
    if note != "1,200件のうち最初の1,000件を表示しています。最初の問題は4行目です。":
        failures.append(f"the note says {note!r}")
    page.d.find_element(By.CSS_SELECTOR, 'label[for="mode-to-zaurus"]').click()
    try:
        page.wait(lambda d: "項目フィールド異常" in page.el("preview-note").text, 30)
    except TimeoutException:
        failures.append(f"read as Organizer 97's, the note says {page.el('preview-note').text!r}")
    if page.el("preview-table").is_displayed():
        failures.append("a header that does not match still shows rows")
    return failures


def test_drop(page):
    """A file dropped on the drop zone is the input, named on the page."""
    example = EXAMPLES / "organizer-anniversary.csv"
    page.open()
    page.choose("office", "anniversary", "to-zaurus")
    page.d.execute_script("""
        const bytes = Uint8Array.from(atob(arguments[0]), c => c.charCodeAt(0));
        const files = new DataTransfer();
        files.items.add(new File([bytes], arguments[1]));
        const zone = document.getElementById('drop');
        for (const type of ['dragover', 'drop']) {
          zone.dispatchEvent(new DragEvent(type, {dataTransfer: files, bubbles: true, cancelable: true}));
        }""", base64.b64encode(example.read_bytes()).decode(), example.name)
    shown = page.el("input-name").text
    page.execute()
    cli("office", "anniversary", "to-zaurus", [], example, WORK / "dropped.csv")
    name, got = page.download()
    if not shown.startswith(example.name):
        return [f"after the drop the page names {shown!r}"]
    if got != (WORK / "dropped.csv").read_bytes():
        return [f"the dropped file gives {name} ({len(got)} bytes), not miravel-convert's output"]
    return []


def test_result(page):
    """At 1000 × 740 the result comes into view and is read out; once a
    setting changes it goes, but not when the page empties the input itself."""
    failures = []
    page.d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 1000, "height": 740, "deviceScaleFactor": 1, "mobile": False})
    try:
        page.open()
        in_view = """const r = document.getElementById('result').getBoundingClientRect();
                     return r.height > 0 && r.top >= 0 && r.bottom <= innerHeight;"""
        said = "return document.getElementById(arguments[0]).textContent"
        changes = [("the data type", lambda: Select(page.el("type")).select_by_value("anniversary")),
                   ("the input", lambda: page.pick(EXAMPLES / "zaurus-anniversary.csv")),
                   ("the direction",
                    lambda: page.d.find_element(By.CSS_SELECTOR, 'label[for="mode-to-zaurus"]').click())]
        for what, change in changes:
            page.choose("office", "schedule", "to-organizer")
            page.pick(EXAMPLES / "zaurus-schedule.csv")
            page.execute()
            title, text = page.result()
            if not page.d.execute_script(in_view):
                failures.append(f"the result {title!r} is out of view")
            if page.d.execute_script(said, "announce-status") != f"{title}: {text}":
                failures.append(f"the result is read out as {page.d.execute_script(said, 'announce-status')!r}")
            change()
            if page.el("result").is_displayed() or page.el("download-row").is_displayed():
                failures.append(f"the result stays once {what} changes")
        # A warning is read out at once; the input the page empties after a
        # header mismatch is no change of the user's.
        page.choose("office", "anniversary", "to-organizer")
        page.pick(EXAMPLES / "zaurus-schedule.csv")
        page.execute()
        if not page.el("result").is_displayed() or not page.d.execute_script(in_view):
            failures.append("a header mismatch's result is not in view")
        if not page.d.execute_script(said, "announce-alert").startswith("入力ファイルエラー: "):
            failures.append(f"a warning is read out as {page.d.execute_script(said, 'announce-alert')!r}")
        roles = [page.el(i).aria_role for i in ("announce-alert", "announce-status")]
        if roles != ["alert", "status"]:
            failures.append(f"the messages are read out by roles {roles}")
    finally:
        page.d.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    return failures


def test_names_help_and_version(page):
    """Each control is named by its label, as a screen reader reads it;
    the dialog's help and the version are on the page."""
    failures = []
    page.open()
    page.choose("office", "schedule", "to-organizer")
    page.pick(EXAMPLES / "zaurus-schedule.csv")
    page.execute()
    names = {"link": "ﾘﾝｸｿﾌﾄ", "type": "ﾃﾞｰﾀﾀｲﾌﾟ", "pi3000": "PI-3000", "mode-to-organizer": "ザウルス→オーガナイザー97",
             "mode-to-zaurus": "オーガナイザー97→ザウルス", "input": "入力", "run-date": "実行日",
             "format-csv": "CSV", "execute": "実行", "check": "チェックのみ",
             "download": "出力 zaurus-schedule-organizer97.csv"}
    for id_, name in names.items():
        got = page.el(id_).accessible_name
        if got != name:
            failures.append(f"{id_} is named {got!r}, not {name!r}")
    modes = page.el("modes")
    if (modes.aria_role, modes.accessible_name) != ("group", "変換モード"):
        failures.append(f"the directions are a {modes.aria_role} named {modes.accessible_name!r}")
    summary = page.d.find_element(By.CSS_SELECTOR, "#help summary")
    if summary.accessible_name != "ﾍﾙﾌﾟ":
        failures.append(f"the help is named {summary.accessible_name!r}")
    summary.click()
    page.wait(lambda d: "項目フィールド異常です" in d.find_element(By.ID, "help-text").text, 10)
    version = subprocess.run([str(CONVERT), "--version"], capture_output=True, text=True).stdout.split()[-1]
    about = page.el("about").text
    if f"Miravel Version {version}" not in about:
        failures.append(f"the page says {about!r} of its version, miravel-convert {version}")
    return failures


def outline(page):
    """The outline of the focused control, or of the label drawn for it."""
    return page.d.execute_script("""
        let el = document.activeElement;
        if (getComputedStyle(el).opacity === '0') el = document.querySelector(`label[for="${el.id}"]`);
        const s = getComputedStyle(el);
        return s.outlineStyle === 'none' ? '' : s.outlineWidth + ' ' + s.outlineStyle;""")


def test_keyboard(page):
    """Every choice and 実行 from the keyboard alone, the focus always in sight."""
    failures = []
    page.open()
    page.pick(EXAMPLES / "zaurus-anniversary.csv")
    page.d.execute_script("document.activeElement.blur()")
    # Typed where the focus is, as a user types.
    press = lambda *keys: ActionChains(page.d).send_keys(*keys).perform()
    seen = []
    keys = {"link": [Keys.ARROW_DOWN], "type": [Keys.ARROW_DOWN, Keys.ARROW_DOWN],
            "mode-to-organizer": [Keys.SPACE]}
    press(Keys.TAB)
    for _ in range(12):
        id_ = page.d.switch_to.active_element.get_attribute("id")
        seen.append(id_)
        if not outline(page):
            failures.append(f"{id_} has the focus but no visible outline")
        if id_ in keys:
            press(*keys[id_])
        if id_ == "execute":
            press(Keys.ENTER)
            break
        press(Keys.TAB)
    page.wait_done()
    missed = {"link", "type", "pi3000", "mode-to-organizer", "format-csv", "run-date", "input"} - set(seen)
    if missed:
        failures.append(f"the Tab key never reached {sorted(missed)}: {seen}")
    code, text = cli("office", "anniversary", "to-organizer", [], EXAMPLES / "zaurus-anniversary.csv",
                     WORK / "keyboard.csv")
    if page.result() != ("コンバート結果", text):
        failures.append(f"from the keyboard ({' '.join(map(str, seen))}) the page shows {page.result()}")
    return failures


# A page's handling of one worker message ends before the next begins, and
# a mutation observer runs in between: 中止 is pressed while the run is busy.
PRESS_CANCEL_AT_FIRST_PERCENT = """
const done = arguments[arguments.length - 1];
const cancel = document.getElementById('cancel');
const seen = new MutationObserver(() => {
  const value = document.getElementById('progress').value;
  if (cancel.hidden) { seen.disconnect(); done(false); return; }
  if (value > 0) { seen.disconnect(); cancel.click(); done(true); }
});
seen.observe(document.getElementById('result'), {subtree: true, childList: true, characterData: true,
                                                 attributes: true});
if (cancel.hidden) { seen.disconnect(); done(false); }
"""


def test_large_file(page):
    """50 MB: the page answers and shows progress while the worker converts."""
    lines = (EXAMPLES / "zaurus-schedule.csv").read_bytes().splitlines(keepends=True)
    header, records = lines[0], b"".join(lines[1:])
    copies = 50 * 1024 * 1024 // len(records) + 1
    big = WORK / "large.csv"
    big.write_bytes(header + records * copies)
    page.open()
    page.choose("office", "schedule", "to-organizer")
    page.pick(big)
    page.el("execute").click()
    seen, texts = set(), set()
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        # Answered only while the page's own thread is free.
        value, busy, records, read = page.d.execute_script(
            "return [document.getElementById('progress').value, "
            "document.getElementById('cancel').hidden === false, "
            "document.getElementById('progress-records').textContent, "
            "document.getElementById('progress-bytes').textContent]")
        if not busy:
            break
        seen.add(value)
        if 0 < value < 100:
            texts.add((records, read))
        time.sleep(0.05)
    failures = []
    if not any(0 < v < 100 for v in seen):
        failures.append(f"no progress shown while converting: {sorted(seen)}")
    # As the dialogs show it: the records so far, the bytes of the size.
    size = f" / {big.stat().st_size / 1e6:.1f} MB 読み込み済み"
    if not any(re.fullmatch(r"[1-9][0-9,]*データ", r) and b.endswith(size) for r, b in texts):
        failures.append(f"the progress shows {sorted(texts)[:3]}, not records and bytes of {size}")
    count = len(lines[1:]) * copies
    if page.result() != ("コンバート結果", f"{count}データが正常に変換されましました"):
        failures.append(f"the large file gives {page.result()}")
    # 中止 stops it half way, and the next request runs as ever.
    # Pressed as the first percent shows: a poll from here could find the
    # run already done, the worker being quick.
    page.el("execute").click()
    pressed = page.d.execute_async_script(PRESS_CANCEL_AT_FIRST_PERCENT)
    if not pressed:
        failures.append("the second run ended before a percent showed")
    if page.result() != ("中断", "変換を中断しました。") or page.el("download-row").is_displayed():
        failures.append(f"中止 shows {page.result()}")
    page.pick(EXAMPLES / "zaurus-schedule.csv")
    page.execute()
    if page.result()[0] != "コンバート結果":
        failures.append(f"after 中止 the next conversion shows {page.result()}")
    big.unlink()
    return failures


def test_offline(page, server):
    """Once loaded, the page loads and converts with its server gone."""
    page.open()
    page.wait(lambda d: d.execute_script("return navigator.serviceWorker.controller !== null"), 30)
    failures = []
    errors = page.d.execute_cdp_cmd("Page.getInstallabilityErrors", {})["installabilityErrors"]
    if errors:
        failures.append(f"the page cannot be installed: {errors}")
    server.terminate()
    server.wait()
    page.open()
    page.choose("office", "todo", "to-organizer")
    page.pick(EXAMPLES / "zaurus-todo.csv")
    page.execute()
    code, text = cli("office", "todo", "to-organizer", [], EXAMPLES / "zaurus-todo.csv", WORK / "offline.csv")
    if page.result() != ("コンバート結果", text):
        failures.append(f"offline the page shows {page.result()}")
    return failures


def screenshot(page, path):
    page.open()
    page.choose("office", "schedule", "to-organizer")
    page.pick(EXAMPLES / "zaurus-schedule.csv")
    page.execute()
    page.el("execute").click()  # the focus where a user leaves it
    page.wait_done()
    height = page.d.execute_script("return document.documentElement.scrollHeight")
    shot = page.d.execute_cdp_cmd("Page.captureScreenshot", {
        "captureBeyondViewport": True, "clip": {"x": 0, "y": 0, "width": 900, "height": height, "scale": 1}})
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(base64.b64decode(shot["data"]))


def main():
    DOWNLOADS.mkdir(parents=True)
    server, address = start_server()
    driver = None
    passed = failed = 0
    try:
        driver = start_browser()
        page = Page(driver, address)
        tests = [test_every_converter, test_code_page, test_messages, test_utf8_input, test_check, test_preview,
                 test_drop,
                 test_result, test_names_help_and_version, test_keyboard, test_large_file,
                 lambda p: test_offline(p, server)]
        names = ["every converter", "code page 932", "messages", "UTF-8 input", "check", "preview", "drop", "result",
                 "names, help and version", "keyboard", "large file", "offline"]
        for name, test in zip(names, tests):
            try:
                failures = test(page)
            except TimeoutException as e:
                failures = [f"timed out: {e.msg or 'waiting for the page'}: the page shows {page.result()}"]
            except WebDriverException as e:
                failures = [f"{e.msg}: the page shows {page.result()}"]
            for f in failures:
                print(f"  {name}: {f}")
            print(f"{'FAIL' if failures else 'ok  '} {name}")
            failed += bool(failures)
            passed += not failures
            if name == "messages" and SCREENSHOT:
                screenshot(page, SCREENSHOT)
    finally:
        # The server goes too when the browser did not start.
        if driver is not None:
            driver.quit()
        server.kill()
        shutil.rmtree(WORK, ignore_errors=True)
    print(f"web: {passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
