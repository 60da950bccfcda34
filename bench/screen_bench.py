#!/usr/bin/python3
"""What the user sees: the program, its floors and a browser, timed on the screen.

Runs on an X display without a window manager of its own (tools/dev.sh bench
starts one with Xvfb). Starts openbox, then, in
interleaved rounds, each subject in a fresh process: clicks through XTEST from
this process and polls the screen's pixels until the expected picture is
there. The expected pictures come from one warm-up round per subject, taken
once the screen has settled. Then, under each window manager of --desktops in
turn, in a D-Bus session of their own (GNOME's and KDE's managers want one),
the program beside the bare view floor the same way. The first part has no
session bus: the browser switches accessibility on for a bus it finds, and
the program's memory would then be measured as with a screen reader.

    screen_bench.py BUILD_DIR [--runs N] [--switches N] [--test-openings N]
                    [--desktops openbox,xfwm4,mutter,kwin] [--desktop-runs N]

Run from the folder that holds htm/. Every page is a local file and the
browser is kept off the network: this benchmark talks to nothing but the X
display.
"""

import argparse
import contextlib
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from xdesktop import Screen, WindowManager, band_centres, descendants  # noqa: E402

# The order in which page switches go round the course; each name is both a
# page of htm/ and a row of the program's tree (collapsed) and the floor's list.
CYCLE = ["metoduk.htm", "1.htm", "gloss.htm", "oprog.htm", "anot.htm"]
TREE_ROW = {"anot.htm": 0, "metoduk.htm": 1, "1.htm": 2, "gloss.htm": 4, "oprog.htm": 5}
TEST_ROW = 3
LIST_ROW = {"anot.htm": 0, "metoduk.htm": 1, "1.htm": 2, "gloss.htm": 3, "oprog.htm": 4}
SWITCHES_PER_RUN = 10
SPLASH_LOOK_S = 1.2  # how long the user looks at the splash before the click
monotonic = time.monotonic
SOURCE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def pss_mib(root_pid):
    """Proportional set size of the process and all its descendants."""
    total = 0
    for pid in descendants(root_pid):
        try:
            with open(f"/proc/{pid}/smaps_rollup") as rollup:
                for row in rollup:
                    if row.startswith("Pss:"):
                        total += int(row.split()[1])
        except OSError:
            pass
    return total / 1024


def pss_by_kind(root_pid):
    """PSS in MiB per kind of process in the tree: the program itself and the
    engine's helpers by their --type."""
    kinds = {}
    for pid in descendants(root_pid):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                raw = cmdline.read()
            with open(f"/proc/{pid}/smaps_rollup") as rollup:
                pss = sum(int(row.split()[1]) for row in rollup if row.startswith("Pss:"))
        except OSError:
            continue
        # Helpers may rewrite their command line as one string with spaces.
        match = re.search(rb"--type=([a-z-]+)", raw)
        kind = match.group(1).decode() if match else "main"
        kinds[kind] = kinds.get(kind, 0) + pss / 1024
    return kinds


class Subject:
    """One program under measurement; subclasses know its windows."""

    name = ""
    has_splash = False

    def __init__(self, bench):
        self.bench = bench
        self.screen = bench.screen
        self.refs = {}
        self.process = None
        self.trace_path = None

    def command(self):
        raise NotImplementedError

    def environment(self):
        return dict(os.environ)

    def start(self):
        self.trace_path = tempfile.mktemp(prefix="screen-bench-", suffix=".log")
        self.trace = open(self.trace_path, "w")
        started = monotonic()
        self.process = subprocess.Popen(self.command(), env=self.environment(),
                                        stdout=subprocess.DEVNULL, stderr=self.trace,
                                        start_new_session=True)
        return started

    def pids(self):
        return descendants(self.process.pid)

    def stop(self):
        if self.process:
            try:
                os.killpg(self.process.pid, signal.SIGTERM)
                self.process.wait(10)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
            self.process = None
        self.trace.close()
        os.remove(self.trace_path)
        # Let the window manager forget the windows before the next start.
        time.sleep(0.3)

    def trace_lines(self):
        with open(self.trace_path) as trace:
            return trace.read().splitlines()

    # Subjects with a list of the pages (row_of) find its rows on the screen.
    row_of = {}
    rows_expected, row_x = 0, 0

    def find_rows(self):
        x, y, w, h = self.refs["tree_region"]
        bands = band_centres(self.screen.grab(self.refs["tree_region"]), w, h)
        if len(bands) < self.rows_expected:
            raise RuntimeError(f"{self.name}: found {len(bands)} rows,"
                               f" expected {self.rows_expected}")
        self.refs["rows"] = [y + b for b in bands]
        self.refs["tree_x"] = x + self.row_x

    def row_point(self, page):
        return self.refs["tree_x"], self.refs["rows"][self.row_of[page]]


class Program(Subject):
    has_splash = True
    row_of = TREE_ROW
    rows_expected, row_x = 6, 60

    def __init__(self, bench, name, extra_env, build=None):
        super().__init__(bench)
        self.name = name
        self.extra_env = extra_env
        self.build = build or bench.build

    def command(self):
        return [os.path.join(self.build, "talverin")]

    def environment(self):
        env = dict(os.environ, QT_LOGGING_RULES="talverin.startup.debug=true")
        env.update(self.extra_env)
        return env

    def locate_splash(self):
        window = self.screen.wait_window(self.pids, lambda w: abs(w["w"] - 799) < 8)
        self.splash = window
        self.refs["splash_region"] = (window["x"] + 200, window["y"] + 150, 400, 300)

    def locate_main(self):
        window = self.screen.wait_window(self.pids, lambda w: w["w"] > 1000)
        x, y = window["x"], window["y"]
        self.refs["page_region"] = (x + 236, y + 28, 480, 240)
        self.refs["tree_region"] = (x + 10, y + 10, 197, 200)
        self.main = window

    def splash_click_point(self):
        return self.splash["x"] + 400, self.splash["y"] + 300

    def test_point(self):
        return self.refs["tree_x"], self.refs["rows"][TEST_ROW]


class Floor(Subject):
    name = "bare view floor"
    row_of = LIST_ROW
    rows_expected, row_x = 5, 40

    def __init__(self, bench, name=None):
        super().__init__(bench)
        if name:
            self.name = name

    def command(self):
        return [os.path.join(self.bench.build, "bench", "screen_floor"), "webview"]

    def locate_main(self):
        window = self.screen.wait_window(self.pids, lambda w: w["w"] > 1000)
        x, y = window["x"], window["y"]
        self.refs["page_region"] = (x + 236, y + 28, 480, 240)
        self.refs["tree_region"] = (x + 12, y + 12, 190, 150)



class WidgetFloor(Subject):
    name = "widget floor"

    def command(self):
        return [os.path.join(self.bench.build, "bench", "screen_floor"), "widget"]

    def locate_main(self):
        window = self.screen.wait_window(self.pids, lambda w: w["w"] > 1000)
        self.refs["page_region"] = (window["x"] + 300, window["y"] + 200, 64, 64)
        self.point = (window["x"] + 400, window["y"] + 400)


class PictureFloor(Subject):
    """A plain Qt program that shows the title picture in one window."""
    name = "picture floor"

    def command(self):
        return [os.path.join(self.bench.build, "bench", "picture_floor"),
                os.path.join(SOURCE_DIR, "resources", "title.jpg")]

    def locate_picture(self):
        window = self.screen.wait_window(self.pids, lambda w: abs(w["w"] - 799) < 8)
        self.refs["picture_region"] = (window["x"] + 200, window["y"] + 150, 400, 300)


class Browser(Subject):
    name = "browser"

    def __init__(self, bench):
        super().__init__(bench)
        self.profile = None

    def command(self):
        self.profile = tempfile.mkdtemp(prefix="screen-bench-browser-")
        return ["/usr/lib/chromium/chromium",
                f"--app=file://{self.bench.pages}/anot.htm",
                f"--user-data-dir={self.profile}",
                "--start-maximized", "--no-sandbox", "--no-first-run",
                # Debian's own defaults, from /etc/chromium.d.
                "--enable-gpu-rasterization", "--no-default-browser-check",
                "--disable-pings", "--media-router=0",
                # Nothing leaves the machine: every request would go through a
                # proxy on a closed local port.
                "--proxy-server=127.0.0.1:9",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--disable-domain-reliability", "--no-service-autorun",
                "--disable-client-side-phishing-detection", "--disable-default-apps",
                "--password-store=basic"]

    def stop(self):
        super().stop()
        if self.profile:
            shutil.rmtree(self.profile, ignore_errors=True)

    def locate_main(self):
        window = self.screen.wait_window(self.pids, lambda w: w["w"] > 1000)
        x, y = window["x"], window["y"]
        self.refs["page_region"] = (x + 20, y + 60, 480, 240)
        self.link = (x + 60, y + window["h"] - 20)


def trace_steps(lines, pressed, episode):
    """Milliseconds from the press to each step of the episode that follows it
    (every time for steps that repeat, such as frames and flushes)."""
    steps, seen_click = {}, False
    pattern = re.compile(r"trace (.+?): (.+?) after [\d.]+ ms mono=([\d.]+)")
    for line in lines:
        match = pattern.search(line)
        if not match:
            continue
        name, step, mono = match.group(1), match.group(2), float(match.group(3))
        at = mono - pressed * 1000
        if name == episode and step == "clicked" and at >= -1:
            if seen_click:
                break
            seen_click = True
        if seen_click and name == episode:
            steps.setdefault(step, []).append(at)
    return steps


def start_steps(lines, started):
    """Milliseconds from the process start to the first of each step of the start."""
    steps = {}
    pattern = re.compile(r"trace start: (.+?) after -?[\d.]+ ms mono=([\d.]+)")
    for line in lines:
        match = pattern.search(line)
        if match:
            steps.setdefault(match.group(1), float(match.group(2)) - started * 1000)
    return steps


class Bench:
    def __init__(self, args):
        self.build = os.path.abspath(args.build)
        self.args = args
        self.screen = Screen()
        self.pages = tempfile.mkdtemp(prefix="screen-bench-pages-")
        self.results = {}  # (subject, moment) -> [values]
        self.traces = {}   # (subject, episode) -> {step: [ms]}

    def add(self, subject, moment, value):
        self.results.setdefault((subject.name, moment), []).append(value)

    def prepare_browser_pages(self):
        """The course's pages, each with one link to the next in the cycle, in
        a corner away from the region that is watched."""
        shutil.copytree("htm", self.pages, dirs_exist_ok=True)
        order = ["anot.htm"] + CYCLE[:-1]
        for page, following in zip(order, CYCLE):
            path = os.path.join(self.pages, page)
            with open(path, encoding="utf-8") as source:
                text = source.read()
            link = (f'<a href="{following}" style="position:fixed;left:0;bottom:0;'
                    'width:120px;height:40px;background:#ccc;display:block">&gt;</a>')
            with open(path, "w", encoding="utf-8") as target:
                target.write(text.replace("</body>", link + "</body>"))

    # One run of a subject; on the warm-up run (calibrate) the expected
    # pictures are taken instead of timed.
    def run(self, subject, calibrate):
        screen = self.screen
        started = subject.start()
        peak = 0.0
        try:
            if subject.has_splash:
                if calibrate:
                    subject.locate_splash()
                    subject.refs["splash"] = screen.wait_stable(subject.refs["splash_region"],
                                                                settle=0.5)
                    shown = None
                else:
                    shown = screen.wait_for(subject.refs["splash_region"],
                                            subject.refs["splash"], started)
                    subject.locate_splash()
                if shown is not None:
                    self.add(subject, "start", shown * 1000)
                    time.sleep(max(0.0, SPLASH_LOOK_S - (monotonic() - started - shown)))
                peak = max(peak, pss_mib(subject.process.pid))
                pressed = screen.click(*subject.splash_click_point())
                if calibrate:
                    subject.locate_main()
                    subject.refs["anot.htm"] = screen.wait_stable(subject.refs["page_region"])
                else:
                    shown = screen.wait_for(subject.refs["page_region"],
                                            subject.refs["anot.htm"], pressed)
                    self.add(subject, "splash click", shown * 1000 if shown else float("nan"))
                    self.keep_trace(subject, "splash click", pressed, shown)
            else:
                if calibrate:
                    subject.locate_main()
                    subject.refs["anot.htm"] = screen.wait_stable(subject.refs["page_region"])
                else:
                    shown = screen.wait_for(subject.refs["page_region"],
                                            subject.refs["anot.htm"], started)
                    self.add(subject, "start", shown * 1000 if shown else float("nan"))
            peak = max(peak, pss_mib(subject.process.pid))

            if isinstance(subject, WidgetFloor):
                for _ in range(SWITCHES_PER_RUN):
                    before = screen.grab(subject.refs["page_region"])
                    pressed = screen.click(*subject.point)
                    if calibrate:
                        screen.wait_stable(subject.refs["page_region"], settle=0.3,
                                           unlike=before)
                        continue
                    shown = screen.wait_until(subject.refs["page_region"],
                                              lambda picture: picture != before, pressed)
                    self.add(subject, "switch", shown * 1000 if shown else float("nan"))
                return

            if calibrate and not isinstance(subject, Browser):
                subject.find_rows()
            for index in range(SWITCHES_PER_RUN):
                page = CYCLE[index % len(CYCLE)]
                point = subject.link if isinstance(subject, Browser) else subject.row_point(page)
                before = screen.grab(subject.refs["page_region"])
                pressed = screen.click(*point)
                if calibrate and page not in subject.refs:
                    subject.refs[page] = screen.wait_stable(subject.refs["page_region"],
                                                            unlike=before)
                elif not calibrate:
                    shown = screen.wait_for(subject.refs["page_region"], subject.refs[page],
                                            pressed)
                    self.add(subject, "switch", shown * 1000 if shown else float("nan"))
                    if index == 0:
                        self.keep_trace(subject, "tree click", pressed, shown)
                    peak = max(peak, pss_mib(subject.process.pid))
                else:
                    screen.wait_for(subject.refs["page_region"], subject.refs[page], pressed)
            if calibrate:
                pictures = [subject.refs[page] for page in CYCLE]
                if len(set(pictures)) != len(pictures):
                    raise RuntimeError(f"{subject.name}: two pages look alike where watched")
            else:
                self.add(subject, "peak pss", peak)
        except Exception:
            shot = os.path.join(tempfile.gettempdir(), "screen-bench-failure.png")
            screen.save(shot)
            print(f"{subject.name}: the screen at the failure is in {shot}", file=sys.stderr)
            raise
        finally:
            subject.stop()

    def keep_trace(self, subject, episode, pressed, shown):
        if not isinstance(subject, Program):
            return
        # The trace is written as it happens; give the last lines a moment.
        time.sleep(0.05)
        subject.trace.flush()
        steps = trace_steps(subject.trace_lines(), pressed, episode)
        kept = self.traces.setdefault((subject.name, episode), {})
        if shown is not None:
            steps["pixels on the screen"] = [shown * 1000]
        for step, times in steps.items():
            kept.setdefault(step, []).append(times)

    def growth(self, subject):
        """PSS after ten page switches, then after the long haul."""
        screen = self.screen
        subject.start()
        try:
            screen.wait_for(subject.refs["splash_region"], subject.refs["splash"], monotonic())
            time.sleep(SPLASH_LOOK_S)
            pressed = screen.click(*subject.splash_click_point())
            screen.wait_for(subject.refs["page_region"], subject.refs["anot.htm"], pressed)
            test_window = None

            def switch(index):
                page = CYCLE[index % len(CYCLE)]
                pressed = screen.click(*subject.row_point(page))
                if screen.wait_for(subject.refs["page_region"], subject.refs[page],
                                   pressed, timeout=10) is None:
                    raise RuntimeError(f"page {page} did not show")

            for index in range(10):
                switch(index)
            time.sleep(2)
            after_ten = pss_mib(subject.process.pid)
            kinds_ten = pss_by_kind(subject.process.pid)
            openings = 0
            every = max(1, (self.args.switches - 10) // max(1, self.args.test_openings))
            for index in range(10, self.args.switches):
                switch(index)
                if openings < self.args.test_openings and index % every == 0:
                    screen.click(*subject.test_point())
                    if test_window is None:
                        test_window = screen.wait_window(
                            subject.pids, lambda w: abs(w["w"] - 639) < 8)
                        exit_point = (test_window["x"] + 557, test_window["y"] + 484)
                        test_ref_region = (test_window["x"] + 20, test_window["y"] + 40, 200, 100)
                        test_ref = screen.wait_stable(test_ref_region)
                    else:
                        screen.wait_for(test_ref_region, test_ref, monotonic(), timeout=10)
                    screen.click(*exit_point)
                    screen.wait_stable(subject.refs["page_region"], settle=0.1)
                    openings += 1
            time.sleep(2)
            after_all = pss_mib(subject.process.pid)
            kinds_all = pss_by_kind(subject.process.pid)
            return after_ten, after_all, openings, kinds_ten, kinds_all
        finally:
            subject.stop()


def drop_page_cache():
    """Every file's pages out of memory, as after a reboot; root only."""
    os.sync()
    with open("/proc/sys/vm/drop_caches", "w") as caches:
        caches.write("3\n")


def start_run(bench, subject, cold, calibrate=False):
    """One start of the program or the picture floor, warm or from a cold page
    cache: the start to the title picture on the screen and, for the program,
    the splash click to the page."""
    screen = bench.screen
    program = isinstance(subject, Program)
    region_key = "splash_region" if program else "picture_region"
    if cold:
        drop_page_cache()
    started = subject.start()
    try:
        if calibrate:
            subject.locate_splash() if program else subject.locate_picture()
            subject.refs["picture"] = screen.wait_stable(subject.refs[region_key], settle=0.5)
        else:
            shown = screen.wait_for(subject.refs[region_key], subject.refs["picture"], started)
            moment = "start, cold" if cold else "start"
            bench.add(subject, moment, shown * 1000 if shown is not None else float("nan"))
        if not program:
            return
        time.sleep(max(0.0, SPLASH_LOOK_S - (monotonic() - started)))
        subject.locate_splash()
        pressed = screen.click(*subject.splash_click_point())
        if calibrate:
            subject.locate_main()
            subject.refs["anot.htm"] = screen.wait_stable(subject.refs["page_region"])
        else:
            shown = screen.wait_for(subject.refs["page_region"], subject.refs["anot.htm"],
                                    pressed)
            moment = "splash click, cold" if cold else "splash click"
            bench.add(subject, moment, shown * 1000 if shown is not None else float("nan"))
            if not cold:
                time.sleep(0.05)
                subject.trace.flush()
                kept = bench.traces.setdefault((subject.name, "start"), {})
                for step, at in start_steps(subject.trace_lines(), started).items():
                    kept.setdefault(step, []).append([at])
    finally:
        subject.stop()


def accessibility_bus():
    """A session bus of its own with the accessibility bus and its registry up,
    as a desktop with a screen reader has them: (address, bus pid)."""
    started = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                              "--print-pid=1"], capture_output=True, text=True, check=True)
    address, pid = started.stdout.split()[:2]
    env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address)
    subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                    "/org/a11y/bus", "org.a11y.Bus.GetAddress"], env=env, check=True,
                   stdout=subprocess.DEVNULL)
    return address, int(pid)


def start_bench(bench):
    """The program's start beside the picture floor's, interleaved, warm and
    cold, with the baseline build if one is given."""
    subjects = [Program(bench, "program", {}), PictureFloor(bench)]
    if bench.args.baseline:
        subjects.insert(1, Program(bench, "program, baseline", {},
                                   os.path.abspath(bench.args.baseline)))
    bus = None
    if bench.args.accessibility:
        bus = accessibility_bus()
        subjects.insert(1, Program(bench, "program, accessibility on", {
            "DBUS_SESSION_BUS_ADDRESS": bus[0], "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}))
    openbox = WindowManager("openbox")
    try:
        for subject in subjects:
            start_run(bench, subject, cold=False, calibrate=True)
        kinds = (False, True) if os.access("/proc/sys/vm/drop_caches", os.W_OK) else (False,)
        if len(kinds) == 1:
            print("Not root: the cold start is left out.", file=sys.stderr)
        for round_ in range(bench.args.runs):
            for cold in kinds:
                for subject in subjects:
                    start_run(bench, subject, cold)
            print(f"round {round_ + 1}/{bench.args.runs} done", file=sys.stderr, flush=True)
    finally:
        openbox.stop()
        if bus:
            os.kill(bus[1], signal.SIGTERM)

    m = lambda name, key: median_of(bench, name, key)
    print(f"\nScreen {bench.screen.width}x{bench.screen.height}, openbox, {bench.args.runs}"
          " interleaved runs; median (min-max) in ms from the process start or the XTEST"
          " press to the pixels on the screen.\n")
    names = [subject.name for subject in subjects]
    print(f"{'':28}" + "".join(f"{n:>22}" for n in names))
    for key, label in (("start", "start -> picture, warm"),
                       ("start, cold", "start -> picture, cold"),
                       ("splash click", "splash click -> page, warm"),
                       ("splash click, cold", "splash click -> page, cold")):
        cells = [spread(bench.results[(name, key)]) if (name, key) in bench.results else "-"
                 for name in names]
        print(f"{label:28}" + "".join(f"{c:>22}" for c in cells))
    print("\nRatios of medians (target in brackets):")
    rows = [("start -> picture, warm / picture floor", m("program", "start"),
             m("picture floor", "start"), "<= 1.2"),
            ("start -> picture, cold / picture floor", m("program", "start, cold"),
             m("picture floor", "start, cold"), "<= 1.5")]
    if bench.args.accessibility:
        for key, label in (("start", "start -> picture, warm"),
                           ("start, cold", "start -> picture, cold"),
                           ("splash click", "splash click -> page, warm")):
            rows.append((f"{label}, accessibility on / off",
                         m("program, accessibility on", key), m("program", key), "<= 1.2"))
    if bench.args.baseline:
        for key, label in (("start", "start -> picture, warm"),
                           ("start, cold", "start -> picture, cold"),
                           ("splash click", "splash click -> page, warm"),
                           ("splash click, cold", "splash click -> page, cold")):
            rows.append((f"{label} / baseline", m("program", key),
                         m("program, baseline", key), "<= 1.0" if "click" in key else ""))
    for label, ours, theirs, target in rows:
        ratio = ours / theirs if theirs else float("nan")
        print(f"    {label:44} {ratio:6.2f}  {('[' + target + ']') if target else ''}")
    for (name, episode), steps in sorted(bench.traces.items()):
        print(f"\nThe start's parts, {name} (median ms after the process start, warm):")
        ordered = sorted(steps.items(), key=lambda item: statistics.median(t[0] for t in item[1]))
        for step, runs in ordered:
            print(f"    {step:24}{statistics.median(t[0] for t in runs):8.1f}")


def spread(values):
    values = [v for v in values if v == v]
    if not values:
        return "failed"
    return f"{statistics.median(values):6.0f} ({min(values):.0f}-{max(values):.0f})"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--switches", type=int, default=1000)
    parser.add_argument("--test-openings", type=int, default=200)
    parser.add_argument("--desktops", default="openbox,xfwm4,mutter,kwin",
                        help="window managers to measure the program under, comma-separated")
    parser.add_argument("--desktop-runs", type=int, default=5)
    parser.add_argument("--start", action="store_true",
                        help="only the start: the program beside a plain Qt program showing"
                             " the same picture, warm and from a cold page cache (root)")
    parser.add_argument("--accessibility", action="store_true",
                        help="with --start: the program also with the accessibility bus and"
                             " registry up and Qt's bridge on, as under a screen reader")
    parser.add_argument("--baseline", metavar="BUILD",
                        help="another build of the program (an older commit, say) to run"
                             " beside this one in every round, with the ratios of the two")
    args = parser.parse_args()
    if not os.path.exists("htm/anot.htm"):
        sys.exit("Run from the folder that holds htm/.")

    bench = Bench(args)
    if args.start:
        start_bench(bench)
        return
    desktops = [name for name in args.desktops.split(",") if name]
    try:
        openbox = WindowManager("openbox")
        try:
            bench.prepare_browser_pages()
            program = Program(bench, "program", {})
            opengl = Program(bench, "program, OpenGL", {"QSG_RHI_BACKEND": "opengl"})
            subjects = [program, opengl, Floor(bench), WidgetFloor(bench), Browser(bench)]
            if args.baseline:
                subjects.insert(1, Program(bench, "program, baseline", {},
                                           os.path.abspath(args.baseline)))
            for subject in subjects:
                bench.run(subject, calibrate=True)
            for round_ in range(args.runs):
                for subject in subjects:
                    bench.run(subject, calibrate=False)
                print(f"round {round_ + 1}/{args.runs} done", file=sys.stderr, flush=True)
            growth = bench.growth(program) if args.switches > 10 else None
        finally:
            openbox.stop()
        per_desktop = []
        if desktops:
            with session_bus():
                per_desktop = [desktop_round(bench, name, args.desktop_runs) for name in desktops]
        report(bench, subjects, growth)
        report_desktops(bench, per_desktop)
    finally:
        shutil.rmtree(bench.pages, ignore_errors=True)


@contextlib.contextmanager
def session_bus():
    """A D-Bus session bus for this process and what it starts, until the end."""
    started = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                              "--print-pid=1"], capture_output=True, text=True, check=True)
    address, pid = started.stdout.split()[:2]
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
    try:
        yield
    finally:
        del os.environ["DBUS_SESSION_BUS_ADDRESS"]
        os.kill(int(pid), signal.SIGTERM)


def desktop_round(bench, manager_name, runs):
    """The program and the bare view floor, interleaved, under one window manager."""
    manager = WindowManager(manager_name)
    try:
        time.sleep(0.5)
        subjects = [Program(bench, f"program under {manager_name}", {}),
                    Floor(bench, f"bare view under {manager_name}")]
        for subject in subjects:
            bench.run(subject, calibrate=True)
        for round_ in range(runs):
            for subject in subjects:
                bench.run(subject, calibrate=False)
        print(f"{manager_name}: {runs} rounds done", file=sys.stderr, flush=True)
        return manager_name, bench.screen.window_manager_name(), subjects
    finally:
        manager.stop()


def report_desktops(bench, per_desktop):
    if not per_desktop:
        return
    print("\nPer window manager, the program beside the bare view floor on the same manager"
          f" ({bench.args.desktop_runs} interleaved runs each; median (min-max) ms):\n")
    columns = ["splash click -> page", "tree click -> page", "floor: start -> page",
               "floor: click -> page", "tree / floor"]
    print(f"{'':22}" + "".join(f"{c:>24}" for c in columns))
    for manager, calls_itself, (program, floor) in per_desktop:
        def get(name, key):
            return bench.results.get((name, key), [])
        tree, floor_switch = median_of(bench, program.name, "switch"), \
            median_of(bench, floor.name, "switch")
        cells = [spread(get(program.name, "splash click")), spread(get(program.name, "switch")),
                 spread(get(floor.name, "start")), spread(get(floor.name, "switch")),
                 f"{tree / floor_switch:.2f}" if floor_switch else "-"]
        print(f"{manager + ' (' + calls_itself + ')':22}"[:22].ljust(22)
              + "".join(f"{c:>24}" for c in cells))


def median_of(bench, name, moment):
    values = [v for v in bench.results.get((name, moment), []) if v == v]
    return statistics.median(values) if values else float("nan")


def report(bench, subjects, growth):
    args = bench.args
    with open("/proc/loadavg") as loadavg:
        load = " ".join(loadavg.read().split()[:3])
    print(f"\nLoad average at the end: {load} on {os.cpu_count()} CPUs.")
    print(f"Screen {bench.screen.width}x{bench.screen.height}, {args.runs} interleaved runs;"
          " median (min-max) in ms from the process start or the XTEST press to the"
          " pixels on the screen, PSS in MiB.\n")
    moments = [("start", "start -> first picture"),
               ("splash click", "splash click -> page"),
               ("switch", "click -> next page"),
               ("peak pss", "peak PSS, start + 10 switches")]
    names = [s.name for s in subjects]
    print(f"{'':32}" + "".join(f"{n:>22}" for n in names))
    for key, label in moments:
        cells = []
        for name in names:
            values = bench.results.get((name, key))
            cells.append(spread(values) if values else "-")
        print(f"{label:32}" + "".join(f"{c:>22}" for c in cells))

    m = lambda name, key: median_of(bench, name, key)
    browser_switch = m("browser", "switch")
    print("\nRatios of medians (target in brackets):")
    for name in ("program", "program, OpenGL"):
        print(f"  {name}:")
        rows = [
            ("splash click -> page / browser link click -> page", m(name, "splash click"),
             browser_switch, "<= 1.0"),
            ("tree click -> page / browser link click -> page", m(name, "switch"),
             browser_switch, "<= 0.6"),
            ("start -> splash / browser start -> page", m(name, "start"),
             m("browser", "start"), "<= 0.5"),
            ("peak PSS / browser peak PSS", m(name, "peak pss"), m("browser", "peak pss"),
             "<= 0.8"),
            ("tree click -> page / bare view floor", m(name, "switch"),
             m("bare view floor", "switch"), ""),
            ("tree click -> page / widget floor", m(name, "switch"),
             m("widget floor", "switch"), ""),
            ("splash click -> page / bare view start -> page", m(name, "splash click"),
             m("bare view floor", "start"), ""),
        ]
        for label, ours, theirs, target in rows:
            ratio = ours / theirs if theirs else float("nan")
            print(f"    {label:52} {ratio:6.2f}  {('[' + target + ']') if target else ''}")

    if args.baseline:
        print("\nThis build against the baseline build, ratios of medians (1.00: the same):")
        for key, label in moments:
            ours, theirs = m("program", key), m("program, baseline", key)
            ratio = ours / theirs if theirs else float("nan")
            print(f"    {label:52} {ratio:6.2f}")

    if growth:
        after_ten, after_all, openings, kinds_ten, kinds_all = growth
        print(f"\nMemory growth (program): PSS {after_ten:.1f} MiB after 10 switches,"
              f" {after_all:.1f} MiB after {args.switches} switches and {openings} test"
              f" openings: {100 * (after_all / after_ten - 1):+.1f} % [<= +5 %]")
        for kind in sorted(set(kinds_ten) | set(kinds_all)):
            print(f"    {kind:20} {kinds_ten.get(kind, 0):7.1f} -> {kinds_all.get(kind, 0):7.1f} MiB")

    for (name, episode), steps in sorted(bench.traces.items()):
        print(f"\nTrace of the {episode}, {name} (median ms after the press;"
              " for repeated steps the first four):")
        def medians(runs):
            depth = min(4, min(len(times) for times in runs))
            return [statistics.median(times[i] for times in runs) for i in range(depth)]
        ordered = sorted(steps.items(), key=lambda item: medians(item[1])[0])
        for step, runs in ordered:
            print(f"    {step:24}" + "".join(f"{value:8.1f}" for value in medians(runs)))


if __name__ == "__main__":
    main()
