#!/usr/bin/python3
"""The program as a user meets it under one desktop's window manager.

    desktop_check.py --wm NAME PROGRAM [--shots DIR] [--minimize-rounds N]

Runs on an X display of its own with a D-Bus session and the accessibility bus
(on_desktop.sh gives both), or, with --wm gnome-wayland, as a client of
GNOME's Wayland session whose mutter it does not start (on_gnome_wayland.sh):
there the program's windows are on XWayland, whose screen holds no picture,
so each window's own pixels are read instead of the screen's. Writes a course whose pages are each one colour,
starts the window manager and the program, and drives it with the mouse
through XTEST: the title picture, the maximized main window, tree clicks, the
test and its result dialog, back to the main window, the title bar's restore
and the close box. What counts is what is on the screen (its pixels) and what
the window manager and a screen reader are told, not what the program
believes. Each step prints a line; any failure saves the screen in --shots and
ends with exit status 1.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
import xdesktop  # noqa: E402

MAIN_TITLE = 'Лабораторный практикум: "Тальверин"'
SPLASH_TITLE = "Заставка"
TEST_TITLE = 'Тест: "Тальверин"'
RESULT_TITLE = "Information"
RESULT_SPOKEN = "Информация"

DESIGNED_CLIENT = (866, 531)
SPLASH_AT = (302, 188)
TEST_AT = (347, 176)
TEST_RESULT_BUTTON = (24 + 108, 472 + 12)  # "Просмотр результата", client coordinates
TEST_EXIT_BUTTON = (520 + 37, 472 + 12)    # "Выход"

# Every page fills its view with a colour of its own, so the screen tells
# which page it shows and whether it covers the whole view.
PAGE_COLOURS = {
    "anot": (40, 90, 200), "metoduk": (30, 150, 70), "1": (200, 70, 40), "2": (150, 40, 160),
    "3": (20, 140, 160), "4": (160, 140, 20), "gloss": (120, 60, 30), "oprog": (220, 120, 170),
}
# Rows of the tree with the practicum's branch closed.
TREE_ROWS = ["anot", "metoduk", "practicum", "test", "gloss", "oprog"]

monotonic = time.monotonic
# Waits stretch by this factor for a slower build of the program (the
# sanitizer run sets it); a check that passes takes no longer for it.
PATIENCE = float(os.environ.get("TALVERIN_TEST_PATIENCE", "1"))


class Failed(Exception):
    pass


def write_course(folder):
    htm = os.path.join(folder, "htm")
    os.makedirs(htm)
    for page, (r, g, b) in PAGE_COLOURS.items():
        with open(os.path.join(htm, page + ".htm"), "w", encoding="utf-8") as out:
            out.write(f'<!DOCTYPE html><html><head><meta charset="utf-8"><title>{page}</title>'
                      f'</head><body style="margin:0;background:rgb({r},{g},{b})"></body></html>')


def near(colour, expected, tolerance=6):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def close_to(actual, expected, tolerance=1):
    return all(abs(a - b) <= tolerance for a, b in zip(actual, expected))


class DesktopCheck:
    def __init__(self, args):
        self.args = args
        self.failures = []
        self.screen = None
        self.program = None
        self.manager = None
        self.wayland = args.wm == "gnome-wayland"

    # -- reporting

    def ok(self, what):
        print(f"ok   {what}", flush=True)

    def fail(self, what):
        print(f"FAIL {what}", flush=True)
        self.failures.append(what)
        if self.args.shots and self.screen:
            os.makedirs(self.args.shots, exist_ok=True)
            path = os.path.join(self.args.shots, f"{self.args.wm}-{len(self.failures)}.png")
            self.screen.save(path)
            print(f"     the screen: {path}", flush=True)

    def expect(self, condition, what, detail=""):
        if condition:
            self.ok(what)
        else:
            self.fail(f"{what}{': ' + detail if detail else ''}")
        return condition

    def wait(self, condition, timeout=10.0):
        deadline = monotonic() + timeout * PATIENCE
        while monotonic() < deadline:
            if condition():
                return True
            time.sleep(0.05)
        return condition()

    def holds(self, condition, period=1.0):
        """True when the condition holds throughout the period, False as soon
        as it breaks: what a window manager might still undo cannot be waited
        for, only watched for a while."""
        deadline = monotonic() + period * PATIENCE
        while monotonic() < deadline:
            if not condition():
                return False
            time.sleep(0.05)
        return condition()

    def settles(self, window, page, period=1.0):
        """Whether a maximized window keeps its state and its page throughout
        the period, and if not, what broke. The page drawn once more for a
        moment (seen under metacity's compositing on a loaded machine in the
        sanitizer build: one frame or two of white, then the page) is noted,
        not failed; a page that goes again or does not come back fails, as
        does a restore by the window manager."""
        redrawn = None
        deadline = monotonic() + period * PATIENCE
        while monotonic() < deadline:
            if not window.maximized():
                return False, f"the window manager took the maximized state: {window.states()}"
            if not self.page_shown(window, page):
                seen = self.describe_page(window)
                if redrawn:
                    return False, f"the view went again: {seen}, and before {redrawn}"
                gone = monotonic()
                if not self.wait(lambda: self.page_shown(window, page), 0.5):
                    return False, f"the view shows {self.describe_page(window)}, after {seen}"
                redrawn = f"{seen} for {(monotonic() - gone) * 1000:.0f} ms"
            time.sleep(0.05)
        if redrawn:
            print(f"--   the page was drawn once more, as {redrawn}", flush=True)
        return True, ""

    # -- the program's windows

    def pids(self):
        return xdesktop.descendants(self.program.pid)

    def window(self, title, viewable=True, timeout=20.0):
        try:
            return self.screen.find_window(title, self.pids, timeout * PATIENCE, viewable)
        except RuntimeError as error:
            raise Failed(str(error))

    def page_points(self, window):
        """A grid over the page view, clear of the tree and the window's edges."""
        x, y, w, h = window.geometry()
        left, right, top, bottom = x + 240, x + w - 24, y + 16, y + h - 16
        return [(left + (right - left) * i // 4, top + (bottom - top) * j // 4)
                for i in range(5) for j in range(5)]

    def pixel(self, window, x, y):
        """The colour at a point of the screen, inside window."""
        if not self.wayland:
            return self.screen.pixel(x, y)
        wx, wy, _, _ = window.geometry()
        data = window.x.get_image(x - wx, y - wy, 1, 1, 2, 0xFFFFFFFF).data
        return (data[2], data[1], data[0])

    def page_shown(self, window, page):
        expected = PAGE_COLOURS[page]
        return all(near(self.pixel(window, px, py), expected) for px, py in self.page_points(window))

    def describe_page(self, window):
        seen = {}
        for px, py in self.page_points(window):
            colour = self.pixel(window, px, py)
            seen[colour] = seen.get(colour, 0) + 1
        return ", ".join(f"{n}× rgb{c}" for c, n in sorted(seen.items(), key=lambda i: -i[1]))

    def expect_page(self, window, page, what, timeout=10.0):
        shown = self.wait(lambda: self.page_shown(window, page), timeout)
        return self.expect(shown, what, f"the view shows {self.describe_page(window)}")

    def covers_work_area(self, window):
        """Each edge of the client lies between the work area's edge and the
        frame's width inside it: some managers keep side borders on a maximized
        window (xfwm4), some drop them and say so (mutter), some drop them and
        do not say so (icewm)."""
        ax, ay, aw, ah = self.screen.work_area()
        x, y, w, h = window.geometry()
        left, right, top, bottom = window.frame_extents()
        return (ax <= x <= ax + left and ay <= y <= ay + top
                and ax + aw - right <= x + w <= ax + aw and ay + ah - bottom <= y + h <= ay + ah)

    def expect_maximized(self, window, what):
        def there():
            return window.maximized() and self.covers_work_area(window)
        self.wait(there)
        return self.expect(there(), what, f"state {window.states()}, client {window.geometry()},"
                           f" frame {window.frame_extents()}, work area {self.screen.work_area()}")

    def tree_rows(self, window):
        x, y, _, _ = window.geometry()
        region = (x + 12, y + 12, 190, 200)
        picture = window.x.get_image(12, 12, region[2], region[3], 2, 0xFFFFFFFF).data \
            if self.wayland else self.screen.grab(region)
        bands = xdesktop.band_centres(picture, region[2], region[3])
        if len(bands) < len(TREE_ROWS):
            raise Failed(f"the tree shows {len(bands)} rows, not {len(TREE_ROWS)}")
        return {name: (x + 60, region[1] + band) for name, band in zip(TREE_ROWS, bands)}

    # -- what a screen reader is told

    def accessible(self):
        try:
            import pyatspi
        except ImportError:
            return None
        return pyatspi

    def accessible_window(self, name, timeout=10.0):
        pyatspi = self.accessible()
        deadline = monotonic() + timeout * PATIENCE
        while monotonic() < deadline:
            desktop = pyatspi.Registry.getDesktop(0)
            for application in desktop:
                try:
                    if application is None or application.get_process_id() not in self.pids():
                        continue
                    for window in application:
                        if window is not None and window.name == name \
                                and window.getState().contains(pyatspi.STATE_SHOWING):
                            return window
                except Exception:
                    continue
            time.sleep(0.2)
        raise Failed(f"a screen reader finds no window «{name}»")

    def extents(self, accessible):
        pyatspi = self.accessible()
        box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return (box.x, box.y, box.width, box.height)

    def find_accessible(self, root, name, role):
        pyatspi = self.accessible()
        return pyatspi.findDescendant(root, lambda a: a is not None and a.name == name
                                      and a.getRole() == role)

    def stands_where_shown(self, spoken, window):
        """Waits a moment for a screen reader's place of a window to come to
        where the window manager put it; whether it came."""
        return self.wait(lambda: close_to(self.extents(spoken), window.geometry()), 3.0)

    def expect_accessible_matches(self, name, window, what):
        spoken = self.accessible_window(name)
        return self.expect(self.stands_where_shown(spoken, window), what,
                           f"a screen reader has {self.extents(spoken)},"
                           f" the screen {window.geometry()}")

    # -- the run

    def run(self):
        course = tempfile.mkdtemp(prefix="talverin-desktop-")
        write_course(course)
        log = subprocess.DEVNULL
        if self.args.shots:
            os.makedirs(self.args.shots, exist_ok=True)
            log = open(os.path.join(self.args.shots, f"{self.args.wm}-wm.log"), "w")
        if not self.wayland:
            self.manager = xdesktop.WindowManager(self.args.wm, log)
        self.screen = xdesktop.Screen()
        print(f"--   {self.args.wm}: «{self.screen.window_manager_name()}» on a"
              f" {self.screen.width}×{self.screen.height} screen, work area {self.screen.work_area()}",
              flush=True)
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.program = subprocess.Popen([self.args.program], cwd=course, env=env,
                                        stdin=subprocess.DEVNULL, start_new_session=True)
        try:
            self.steps()
        except Failed as error:
            self.fail(str(error))
        finally:
            if self.program.poll() is None:
                os.killpg(self.program.pid, 9)
                self.program.wait()
            if self.manager:
                self.manager.stop()
            shutil.rmtree(course, ignore_errors=True)
        print(f"--   {self.args.wm}: {'all well' if not self.failures else f'{len(self.failures)} failed'}",
              flush=True)
        return 1 if self.failures else 0

    def steps(self):
        screen = self.screen
        splash = self.window(SPLASH_TITLE)
        self.expect(self.wait(lambda: splash.frame_origin() == SPLASH_AT or splash.geometry()[:2] == SPLASH_AT),
                    "the title picture is at its designed place",
                    f"client {splash.geometry()}, frame at {splash.frame_origin()}")
        sx, sy, sw, sh = splash.geometry()
        self.expect(self.wait(lambda: len({self.pixel(splash, sx + sw * i // 6, sy + sh * j // 6)
                                           for i in range(1, 6) for j in range(1, 6)}) > 4),
                    "the title picture is on the screen")
        screen.click(sx + sw // 2, sy + sh // 2)

        main = self.window(MAIN_TITLE)
        self.expect_maximized(main, "the main window opens maximized")
        self.expect_page(main, "anot", "its first page is drawn across the whole view")
        settled, detail = self.settles(main, "anot")
        self.expect(settled, "and stays so once the window manager is done", detail)
        self.expect_accessible_matches(MAIN_TITLE, main,
                                       "a screen reader has the main window where the screen has it")

        rows = self.tree_rows(main)
        for page in ("metoduk", "gloss"):
            screen.click(*rows[page])
            self.expect_page(main, page, f"a click on the tree shows «{page}» on the screen")

        screen.click(*rows["test"])
        test = self.window(TEST_TITLE)
        self.expect(self.wait(lambda: not main.viewable()), "the test replaces the main window")
        self.expect(self.wait(lambda: close_to(test.frame_origin(), TEST_AT)),
                    "the test window is at its designed place",
                    f"frame at {test.frame_origin()}, client {test.geometry()}")
        self.expect_accessible_matches(TEST_TITLE, test,
                                       "a screen reader has the test window where the screen has it")

        pyatspi = self.accessible()
        for round_ in range(self.args.minimize_rounds):
            if round_:
                answer = "" if test.minimize() else ", which the manager refused"
                self.expect(self.wait(lambda: test.shown_whole(), 5.0),
                            f"the test window comes back after minimize ({round_}{answer})")
            tx, ty, _, _ = test.geometry()
            button_at = (tx + TEST_RESULT_BUTTON[0], ty + TEST_RESULT_BUTTON[1])
            if round_:
                # The user clicks at once, or rests the pointer on the button first.
                screen.move(*button_at)
                time.sleep((0.0, 0.3, 1.0)[round_ % 3])
            screen.click(*button_at)
            result = self.window(RESULT_TITLE, timeout=5.0)
            if round_:
                self.ok(f"a click after the minimize reaches the button ({round_})")
            else:
                tx, ty, tw, th = test.geometry()
                rx, ry, rw, rh = result.geometry()
                # Over the test window, about its middle: where exactly depends
                # on the frame Qt guesses for a dialog not yet framed.
                self.expect(tx <= rx and rx + rw <= tx + tw and ty <= ry and ry + rh <= ty + th
                            and abs((rx + rw // 2) - (tx + tw // 2)) <= 12
                            and abs((ry + rh // 2) - (ty + th // 2)) <= 40,
                            "the result dialog is over the middle of the test window",
                            f"dialog {result.geometry()}, test window {test.geometry()}")
                self.expect_accessible_matches(
                    RESULT_SPOKEN, result, "a screen reader has the result dialog where the screen has it")
            spoken = self.accessible_window(RESULT_SPOKEN)
            # A reader acts once the dialog stands where the window manager
            # put it; the first round checks that it comes to stand there.
            self.stands_where_shown(spoken, result)
            button = self.find_accessible(spoken, "ОК", pyatspi.ROLE_PUSH_BUTTON)
            if not button:
                raise Failed("a screen reader finds no «ОК» button")
            bx, by, bw, bh = self.extents(button)
            # Where a screen reader clicks it, or a magnifier looks.
            screen.click(bx + bw // 2, by + bh // 2)
            if not self.wait(lambda: not result.viewable(), 5.0):
                raise Failed("a click where a screen reader has «ОК» leaves the dialog open")
        self.ok("a click where a screen reader has «ОК» closes the dialog")
        self.screen_window_gone(RESULT_TITLE)

        tx, ty, _, _ = test.geometry()
        screen.click(tx + TEST_EXIT_BUTTON[0], ty + TEST_EXIT_BUTTON[1])
        self.window(MAIN_TITLE)
        self.expect(self.wait(lambda: not test.viewable()), "«Выход» leaves the test")
        self.expect_maximized(main, "the main window comes back maximized")
        self.expect_page(main, "gloss", "with its page drawn across the whole view")

        main.unmaximize()
        ax, ay, aw, ah = screen.work_area()
        designed = (ax + (aw - DESIGNED_CLIENT[0]) // 2, ay + (ah - DESIGNED_CLIENT[1]) // 2,
                    *DESIGNED_CLIENT)
        restored = lambda: not main.maximized() and close_to(main.geometry(), designed)  # noqa: E731
        self.expect(self.wait(restored) and self.holds(restored, 0.5),
                    "the title bar's restore gives the designed size, centred",
                    f"state {main.states()}, client {main.geometry()}, designed {designed}")
        self.expect_page(main, "gloss", "with the page drawn across the restored view")
        self.expect_accessible_matches(MAIN_TITLE, main,
                                       "a screen reader has the restored window where the screen has it")

        main.close()
        try:
            code = self.program.wait(15 * PATIENCE)
        except subprocess.TimeoutExpired:
            code = None
        self.expect(code == 0, "the close box ends the program", f"exit status {code}")

    def screen_window_gone(self, title):
        for window in self.screen.windows():
            try:
                if window.title() == title and window.viewable():
                    self.fail(f"«{title}» is still on the screen")
            except Exception:
                pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--wm", required=True,
                        choices=sorted(xdesktop.WINDOW_MANAGERS) + ["gnome-wayland"])
    parser.add_argument("--status-file", help="also write the exit status here")
    parser.add_argument("--shots", help="folder for the screen of a failed step")
    parser.add_argument("--minimize-rounds", type=int, default=7,
                        help="result requests, each after the first following a minimize")
    parser.add_argument("program")
    args = parser.parse_args()
    args.program = os.path.abspath(args.program)
    status = DesktopCheck(args).run()
    if args.status_file:
        with open(args.status_file, "w") as out:
            out.write(f"{status}\n")
    return status


if __name__ == "__main__":
    sys.exit(main())
