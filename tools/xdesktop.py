"""An X display as a user meets it: the window managers of the common desktops,
the windows they manage, clicks through XTEST and the pixels on the screen.

Shared by the desktop tests (tests/program/x11/desktop_check.py) and the screen
benchmark (bench/screen_bench.py). Needs python3-xlib; talks to nothing but
the X display in DISPLAY.
"""

import os
import select
import shutil
import struct
import subprocess
import time
import zlib

from Xlib import X, display, error
from Xlib.ext import damage, xtest

monotonic = time.monotonic
TIMEOUT_S = 20.0

# What each desktop runs, as its session starts it on X11. The compositing
# managers are left compositing, as on a desktop: what is on the screen is then
# their picture, not the program's window.
WINDOW_MANAGERS = {
    "openbox": ["openbox"],                           # LXDE, LXQt
    "xfwm4": ["xfwm4", "--sm-client-disable"],        # Xfce
    "mutter": ["mutter", "--x11", "--sm-disable"],    # GNOME on X11 and its XWayland windows
    "kwin": ["kwin_x11"],                             # KDE Plasma
    "marco": ["marco", "--sm-disable"],               # MATE
    "metacity": ["metacity", "--sm-disable"],         # GNOME Flashback
    "icewm": ["icewm"],
}


class WindowManager:
    """A window manager running on the display until stop()."""

    def __init__(self, name, log=None):
        if name not in WINDOW_MANAGERS:
            raise ValueError(f"unknown window manager {name!r}; known: {', '.join(WINDOW_MANAGERS)}")
        command = WINDOW_MANAGERS[name]
        if not shutil.which(command[0]):
            raise FileNotFoundError(f"{command[0]} is not installed")
        self.name = name
        env = dict(os.environ)
        # A window manager built on Qt must not follow the subject's platform.
        env.pop("QT_QPA_PLATFORM", None)
        self.process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                        stdout=log or subprocess.DEVNULL,
                                        stderr=log or subprocess.DEVNULL,
                                        start_new_session=True)
        self._wait_ready()

    def _wait_ready(self, timeout=30.0):
        d = display.Display()
        try:
            root = d.screen().root
            check = d.intern_atom("_NET_SUPPORTING_WM_CHECK")
            deadline = monotonic() + timeout
            while monotonic() < deadline:
                if self.process.poll() is not None:
                    raise RuntimeError(f"{self.name} ended at start ({self.process.returncode})")
                owner = root.get_full_property(check, X.AnyPropertyType)
                # The check window is set, and named, when the manager has
                # taken the screen (not every manager sets a work area); one
                # that ended before may have left its gone window there.
                try:
                    named = owner and d.create_resource_object(
                        "window", owner.value[0]).get_full_property(
                            d.intern_atom("_NET_WM_NAME"), X.AnyPropertyType)
                except error.BadWindow:
                    named = None
                if named:
                    time.sleep(0.5)
                    return
                time.sleep(0.05)
            raise RuntimeError(f"{self.name} did not take the screen within {timeout:.0f} s")
        finally:
            d.close()

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, 15)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, 9)
                self.process.wait()


class Window:
    """A top-level client window as the window manager and the screen have it."""

    def __init__(self, screen, xwindow):
        self.screen = screen
        self.x = xwindow

    @property
    def id(self):
        return self.x.id

    def _property(self, name):
        return self.x.get_full_property(self.screen.atom(name), X.AnyPropertyType)

    def title(self):
        value = self._property("_NET_WM_NAME")
        if value:
            raw = value.value
            return raw.decode("utf-8", "replace") if isinstance(raw, bytes) else str(raw)
        name = self.x.get_wm_name()
        return name if isinstance(name, str) else ""

    def pid(self):
        value = self._property("_NET_WM_PID")
        return value.value[0] if value else 0

    def viewable(self):
        try:
            return self.x.get_attributes().map_state == X.IsViewable
        except error.BadWindow:
            return False  # destroyed

    def shown_whole(self):
        """Viewable, and covered whole by its frame and whatever else the
        window manager put around it. Openbox, bringing a window back from
        minimize, calls it viewable and normal while its frame is still only
        the title bar high and growing: a press on the window's body then
        lands on the desktop behind it."""
        if not self.viewable():
            return False
        try:
            x, y, width, height = self.geometry()
            window = self.x.query_tree().parent
            while window.id != self.screen.root.id:
                size = window.get_geometry()
                origin = window.translate_coords(self.screen.root, 0, 0)
                fx, fy = -origin.x, -origin.y
                if not (fx <= x and fy <= y and x + width <= fx + size.width
                        and y + height <= fy + size.height):
                    return False
                window = window.query_tree().parent
        except error.BadWindow:
            return False  # destroyed, or reparented while we looked
        return True

    def geometry(self):
        """The client area on the screen: (x, y, width, height)."""
        size = self.x.get_geometry()
        origin = self.x.translate_coords(self.screen.root, 0, 0)
        return (-origin.x, -origin.y, size.width, size.height)

    def frame_extents(self):
        """Left, right, top, bottom; zeros when the manager sets none."""
        value = self._property("_NET_FRAME_EXTENTS")
        return tuple(value.value) if value and len(value.value) == 4 else (0, 0, 0, 0)

    def frame_origin(self):
        x, y, _, _ = self.geometry()
        left, _, top, _ = self.frame_extents()
        return (x - left, y - top)

    def states(self):
        value = self._property("_NET_WM_STATE")
        names = []
        for atom in value.value if value else []:
            names.append(self.screen.d.get_atom_name(atom))
        return names

    def maximized(self):
        states = self.states()
        return "_NET_WM_STATE_MAXIMIZED_VERT" in states and "_NET_WM_STATE_MAXIMIZED_HORZ" in states

    def _message(self, kind, data, window=None):
        from Xlib.protocol import event
        message = event.ClientMessage(window=window or self.x, client_type=self.screen.atom(kind),
                                      data=(32, (data + [0] * 5)[:5]))
        self.screen.root.send_event(message, event_mask=X.SubstructureRedirectMask
                                    | X.SubstructureNotifyMask)
        self.screen.d.sync()

    def unmaximize(self):
        """As the title bar's restore button, a taskbar or a key of the desktop asks."""
        self._message("_NET_WM_STATE", [0, self.screen.atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                                        self.screen.atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 1])

    def minimize(self, answer_within=0.5):
        """As the title bar's minimize button asks (ICCCM's iconic state).

        Returns True once the window manager has answered by changing the
        window's WM_STATE, or False after answer_within seconds without an
        answer: a manager may refuse a window whose hints offer no minimize."""
        self.x.change_attributes(event_mask=X.PropertyChangeMask)
        self._message("WM_CHANGE_STATE", [3])
        wm_state = self.screen.atom("WM_STATE")
        deadline = time.monotonic() + answer_within
        while time.monotonic() < deadline:
            while self.screen.d.pending_events():
                answer = self.screen.d.next_event()
                if (answer.type == X.PropertyNotify and answer.window.id == self.x.id
                        and answer.atom == wm_state):
                    return True
            time.sleep(0.005)
        return False

    def close(self):
        """As the title bar's close box asks."""
        self._message("_NET_CLOSE_WINDOW", [X.CurrentTime, 1])


class Screen:
    def __init__(self):
        self.d = display.Display()
        self.root = self.d.screen().root
        geometry = self.root.get_geometry()
        self.width, self.height = geometry.width, geometry.height
        # The screen is read again only when the X server reports that
        # something was drawn: polling alone would keep the single-threaded
        # server busy with reads while the subjects wait to draw.
        self.d.damage_query_version()
        self.damage = self.root.damage_create(damage.DamageReportNonEmpty)
        self._atoms = {}

    def atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = self.d.intern_atom(name)
        return self._atoms[name]

    def work_area(self):
        value = self.root.get_full_property(self.atom("_NET_WORKAREA"), X.AnyPropertyType)
        if value and len(value.value) >= 4:
            return tuple(value.value[:4])
        return (0, 0, self.width, self.height)

    def window_manager_name(self):
        check = self.root.get_full_property(self.atom("_NET_SUPPORTING_WM_CHECK"), X.AnyPropertyType)
        if not check:
            return ""
        return Window(self, self.d.create_resource_object("window", check.value[0])).title()

    def grab(self, region):
        x, y, w, h = region
        return self.root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data

    def pixel(self, x, y):
        """(red, green, blue) of one point of the screen."""
        data = self.grab((x, y, 1, 1))
        return (data[2], data[1], data[0])

    def save(self, path):
        """The whole screen as a PNG file, to see what a failed run saw."""
        pixels = self.grab((0, 0, self.width, self.height))
        stride = self.width * 4
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)
            row = pixels[y * stride:(y + 1) * stride]
            rgb = bytearray(self.width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
            raw += rgb

        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data
                    + struct.pack(">I", zlib.crc32(kind + data)))

        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n"
                      + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height,
                                                   8, 2, 0, 0, 0))
                      + chunk(b"IDAT", zlib.compress(bytes(raw), 1)) + chunk(b"IEND", b""))

    def move(self, x, y):
        xtest.fake_input(self.d, X.MotionNotify, x=x, y=y)
        self.d.sync()

    def click(self, x, y):
        """Moves the pointer there, lets hover effects settle, clicks; returns the press time."""
        self.move(x, y)
        time.sleep(0.15)
        xtest.fake_input(self.d, X.ButtonPress, 1)
        self.d.sync()
        pressed = monotonic()
        xtest.fake_input(self.d, X.ButtonRelease, 1)
        self.d.sync()
        return pressed

    def wait_drawn(self, timeout):
        """Waits until something is drawn on the screen, or the timeout."""
        deadline = monotonic() + timeout
        while True:
            drawn = False
            while self.d.pending_events():
                drawn |= isinstance(self.d.next_event(), damage.DamageNotify)
            if drawn or monotonic() >= deadline:
                return drawn
            select.select([self.d.fileno()], [], [], max(0.0, deadline - monotonic()))

    def wait_until(self, region, accept, since, timeout=TIMEOUT_S):
        """Seconds from since until the region's picture is accepted; None on timeout."""
        while monotonic() - since < timeout:
            self.d.damage_subtract(self.damage)
            if accept(self.grab(region)):
                return monotonic() - since
            # Reading again now and then covers what the events might miss.
            self.wait_drawn(0.05)
        return None

    def wait_for(self, region, expected, since, timeout=TIMEOUT_S):
        return self.wait_until(region, lambda picture: picture == expected, since, timeout)

    def wait_stable(self, region, settle=0.8, timeout=TIMEOUT_S, unlike=None):
        """The region's picture once it has stopped changing (and differs from unlike)."""
        start = monotonic()
        last, since = None, monotonic()
        while monotonic() - start < timeout:
            now = self.grab(region)
            if now != last:
                last, since = now, monotonic()
            elif monotonic() - since >= settle and now != unlike:
                return now
            time.sleep(0.02)
        raise RuntimeError(f"the screen did not settle in {region}")

    def windows(self):
        """The managed client windows, mapped or not."""
        listed = self.root.get_full_property(self.atom("_NET_CLIENT_LIST"), X.AnyPropertyType)
        return [Window(self, self.d.create_resource_object("window", wid))
                for wid in (listed.value if listed else [])]

    def client_windows(self):
        windows = []
        for window in self.windows():
            try:
                if not window.viewable():
                    continue
                x, y, w, h = window.geometry()
                windows.append({"pid": window.pid(), "x": x, "y": y, "w": w, "h": h,
                                "window": window})
            except Exception:
                continue
        return windows

    def wait_window(self, pids, accept, timeout=TIMEOUT_S):
        start = monotonic()
        while monotonic() - start < timeout:
            for window in self.client_windows():
                if window["pid"] in pids() and accept(window):
                    return window
            time.sleep(0.01)
        raise RuntimeError("the expected window did not appear")

    def find_window(self, title, pids, timeout=TIMEOUT_S, viewable=True):
        """The window of one of pids() with that title, once it is (or is not) viewable."""
        deadline = monotonic() + timeout
        while monotonic() < deadline:
            for window in self.windows():
                try:
                    if window.pid() in pids() and window.title() == title \
                            and window.viewable() == viewable:
                        return window
                except Exception:
                    continue
            time.sleep(0.02)
        raise RuntimeError(f"no {'viewable' if viewable else 'hidden'} window «{title}»")


def descendants(root_pid):
    parent_of = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as stat:
                line = stat.read()
        except OSError:
            continue
        parent_of[int(entry)] = int(line[line.rindex(b")") + 2:].split()[1])
    tree = {root_pid}
    changed = True
    while changed:
        changed = False
        for pid, parent in parent_of.items():
            if parent in tree and pid not in tree:
                tree.add(pid)
                changed = True
    return tree


def band_centres(picture, width, height):
    """Vertical centres of the bands of rows that hold dark pixels (text on a
    light background): the entries of a list."""
    stride = width * 4
    inked = []
    for y in range(height):
        row = picture[y * stride:(y + 1) * stride]
        inked.append(any(row[i] + row[i + 1] + row[i + 2] < 300 for i in range(0, stride, 4)))
    bands, start = [], None
    for y, ink in enumerate(inked + [False]):
        if ink and start is None:
            start = y
        elif not ink and start is not None:
            bands.append((start + y - 1) // 2)
            start = None
    return bands
