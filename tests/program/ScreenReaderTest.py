#!/usr/bin/python3
"""The real `velomar` program as a screen reader on Linux hears it, over AT-SPI.

The test starts everything it needs in a temporary folder and stops all of it,
whatever happens: a virtual X server, a private session bus, the AT-SPI bus launcher
on it, and for each case a fresh `velomar` with folders of its own. Nothing of the
user's own session is touched. Waiting is polling an observable effect, with a
generous deadline, while the AT-SPI client's events are dispatched.

One case runs Velomar on the private bus as a Linux session's tray instead, with a
scripted tray item whose menu it opens.

Usage: ScreenReaderTest.py <velomar program> <at-spi-bus-launcher> <desktop scenario>
                           <scripted tray item>
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

VELOMAR = sys.argv[1] if len(sys.argv) > 1 else "velomar"
LAUNCHER = sys.argv[2] if len(sys.argv) > 2 else "/usr/libexec/at-spi-bus-launcher"
# A session bus runs for AT-SPI; the desktop file keeps Velomar on the simulated Mac.
DESKTOP = sys.argv[3] if len(sys.argv) > 3 else "resources/desktop/default.json"
TRAY_ITEM = sys.argv[4] if len(sys.argv) > 4 else "tests/tray/clients/bus_item.py"
SCREEN = (1920, 1200)
DEADLINE = 20.0  # seconds; generous, as the machine may be busy

BUS_CONFIG = """<busconfig>
  <type>session</type>
  <listen>unix:dir={folder}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def start(arguments, environment=None, **options):
    # A session of its own, so that the whole group can be ended.
    return subprocess.Popen(arguments, env=environment, start_new_session=True, **options)


def stop(process):
    if process.poll() is not None:
        return
    os.killpg(process.pid, signal.SIGTERM)
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()


def read_line(path):
    """The first line written to `path`, once there is one."""
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        if os.path.exists(path):
            with open(path) as file:
                line = file.readline()
            if line.endswith("\n"):
                return line.strip()
        time.sleep(0.02)
    raise TimeoutError("nothing written to " + path)


class ScreenReaderTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="velomar-a11y-")
        cls.processes = []
        try:
            cls.startSession()
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def startSession(cls):
        runtime = os.path.join(cls.folder, "runtime")
        os.mkdir(runtime, 0o700)
        display_file = os.path.join(cls.folder, "display")
        # -noreset: the X server would otherwise start over whenever its last client
        # leaves (the AT-SPI launcher is the first), refusing whoever connects meanwhile.
        with open(display_file, "w") as display:
            cls.processes.append(start(["Xvfb", "-displayfd", str(display.fileno()), "-screen",
                                        "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp", "-noreset"],
                                       pass_fds=[display.fileno()],
                                       stderr=subprocess.DEVNULL))
        display = ":" + read_line(display_file)

        config = os.path.join(cls.folder, "bus.conf")
        with open(config, "w") as file:
            file.write(BUS_CONFIG.format(folder=cls.folder))
        address_file = os.path.join(cls.folder, "bus-address")
        with open(address_file, "w") as address:
            cls.processes.append(start(["dbus-daemon", "--config-file=" + config, "--nofork",
                                        "--print-address=" + str(address.fileno())],
                                       pass_fds=[address.fileno()]))
        bus = read_line(address_file)

        # Everything below, this process's own AT-SPI client included, talks to the
        # private bus and the virtual display only.
        cls.environment = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "DISPLAY": display,
            "DBUS_SESSION_BUS_ADDRESS": bus,
            "XDG_RUNTIME_DIR": runtime,
            "HOME": cls.folder,
            "LANG": "C.UTF-8",
            "LC_MESSAGES": "tr_TR.UTF-8",  # Velomar in Turkish, its source language
        }
        # A sanitizer build's own settings (its leak suppressions) travel with it.
        cls.environment.update({name: value for name, value in os.environ.items()
                                if name.endswith("SAN_OPTIONS")})
        for name in list(os.environ):
            if name.startswith(("DBUS_", "AT_SPI", "XDG_", "QT_", "VELOMAR_")) or name in (
                    "DISPLAY", "WAYLAND_DISPLAY"):
                del os.environ[name]
        os.environ.update(cls.environment)
        cls.processes.append(start([LAUNCHER, "--launch-immediately"], cls.environment,
                                   stderr=subprocess.DEVNULL))

        global pyatspi, GLib, Gio
        import pyatspi  # noqa: E402  (after the environment points at our bus)
        from gi.repository import Gio, GLib  # noqa: E402
        cls.context = GLib.MainContext.default()

    @classmethod
    def tearDownClass(cls):
        for process in reversed(cls.processes):
            stop(process)
        shutil.rmtree(cls.folder, ignore_errors=True)

    # --- One Velomar per case -------------------------------------------------------

    def setUp(self):
        self.events = []
        self.listening = []
        home = tempfile.mkdtemp(dir=self.folder)
        for name in ("run", "data", "config"):
            os.mkdir(os.path.join(home, name), 0o700)
        self.velomarEnvironment = dict(self.environment,
                                       HOME=home,
                                       XDG_RUNTIME_DIR=os.path.join(home, "run"),
                                       XDG_DATA_HOME=os.path.join(home, "data"),
                                       XDG_CONFIG_HOME=os.path.join(home, "config"),
                                       QT_QPA_PLATFORM="xcb",
                                       VELOMAR_DESKTOP=os.path.abspath(DESKTOP),
                                       QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.velomar = start([VELOMAR], self.velomarEnvironment)
        self.addCleanup(stop, self.velomar)
        self.addCleanup(self.stopListening)
        self.application = self.waitFor(self.findApplication, "velomar on the AT-SPI bus")
        self.waitFor(lambda: self.find(self.application, "frame", "Simulated Mac", depth=1),
                     "the desktop window")

    def startOnTheSessionsTray(self):
        """Velomar again, this time serving the private bus's tray as a Linux session's."""
        stop(self.velomar)
        del self.velomarEnvironment["VELOMAR_DESKTOP"]
        self.velomar = start([VELOMAR], self.velomarEnvironment)
        self.addCleanup(stop, self.velomar)
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

        def watched():
            owned = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                  "org.freedesktop.DBus", "NameHasOwner",
                                  GLib.Variant("(s)", ("org.kde.StatusNotifierWatcher",)),
                                  None, Gio.DBusCallFlags.NONE, -1, None)
            return owned.unpack()[0]
        self.waitFor(watched, "Velomar's watcher")
        self.application = self.waitFor(self.findApplication, "velomar on the AT-SPI bus")

    def startTrayItem(self, mode, ident):
        output = os.path.join(self.folder, ident + ".log")
        with open(output, "w") as log:
            item = start([sys.executable, TRAY_ITEM, mode, ident], self.environment,
                         stdout=log, stderr=subprocess.STDOUT)
        self.addCleanup(stop, item)

        def said():
            with open(output) as log:
                return log.read()
        return said

    def stopListening(self):
        for kinds in self.listening:
            pyatspi.Registry.deregisterEventListener(self.heard, *kinds)

    def listen(self, *kinds):
        pyatspi.Registry.registerEventListener(self.heard, *kinds)
        self.listening.append(kinds)
        self.pump(0.3)  # the program learns of the new listener over the bus

    def heard(self, event):
        try:
            source = (event.source.getRoleName(), event.source.name)
        except Exception:  # the source may be gone already
            source = ("", "")
        self.events.append((event.type, source))

    def pump(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            while self.context.iteration(False):
                pass
            time.sleep(0.01)

    def waitFor(self, probe, what):
        end = time.monotonic() + DEADLINE
        while time.monotonic() < end:
            while self.context.iteration(False):
                pass
            found = probe()
            if found:
                return found
            self.assertIsNone(self.velomar.poll(), "velomar ended")
            time.sleep(0.02)
        self.fail("waited in vain for " + what)

    def findApplication(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            application = desktop.getChildAtIndex(index)
            if application is not None and application.name == "velomar":
                return application
        return None

    def find(self, root, role, name=None, depth=12):
        """The first element below `root` with this role (and name), breadth first."""
        pending = [(root, 0)]
        while pending:
            element, level = pending.pop(0)
            try:
                if element.getRoleName() == role and (name is None or element.name == name):
                    return element
                if level < depth:
                    pending.extend((element.getChildAtIndex(index), level + 1)
                                   for index in range(element.childCount))
            except Exception:  # gone meanwhile
                continue
        return None

    def openPanel(self):
        """As a second launch does: the running Velomar opens its panel."""
        subprocess.run([VELOMAR], env=self.velomarEnvironment, timeout=DEADLINE, check=True)
        return self.waitFor(lambda: self.find(self.application, "frame", "Velomar", depth=1),
                            "the panel among the application's windows")

    @staticmethod
    def act(element, action):
        actions = element.queryAction()
        names = [actions.getName(index) for index in range(actions.nActions)]
        if action not in names:
            raise AssertionError("%r offers %r, not %r" % (element.name, names, action))
        actions.doAction(names.index(action))

    def indexOfEvent(self, kind, role, name):
        for index, (event, source) in enumerate(self.events):
            if event.startswith(kind) and source == (role, name):
                return index
        return -1

    # --- The cases ------------------------------------------------------------------

    def test_the_panel_is_an_application_window_that_announces_itself(self):
        self.listen("window:activate", "focus:")
        panel = self.openPanel()
        self.assertEqual(panel.getRoleName(), "frame")
        self.assertGreaterEqual(panel.getIndexInParent(), 0)
        activated = self.waitFor(
            lambda: self.indexOfEvent("window:activate", "frame", "Velomar") + 1, "activation")
        focused = self.waitFor(
            lambda: self.indexOfEvent("focus:", "text", "Uygulama veya menü ara") + 1,
            "the search field's focus")
        self.assertLess(activated, focused, self.events)

    def test_the_desktop_menu_bar_offers_every_icon_to_press(self):
        bar = self.waitFor(lambda: self.find(self.application, "menu bar", "Menu bar"),
                           "the simulated menu bar")
        icons = {bar.getChildAtIndex(index).name: bar.getChildAtIndex(index)
                 for index in range(bar.childCount)}
        for name in ("Velomar — menü öğeleri", "25:00", "Wi-Fi", "Weather"):
            self.assertIn(name, icons)
            self.assertEqual(icons[name].getRoleName(), "push button")
        self.assertEqual(icons["Velomar — menü öğeleri"].description,
                         "Menü çubuğunuz, tek listede.")
        # Pressing Velomar's own opens its panel.
        self.act(icons["Velomar — menü öğeleri"], "Press")
        self.waitFor(lambda: self.find(self.application, "frame", "Velomar", depth=1),
                     "the panel")

    def test_rows_tell_their_state_and_a_query_tells_the_rows_changed(self):
        panel = self.openPanel()
        rows = self.waitFor(lambda: self.find(panel, "list", "Görünenler"), "the list")
        self.waitFor(lambda: rows.childCount > 0, "rows")
        eye = rows.getChildAtIndex(0).getChildAtIndex(1)
        self.assertTrue(eye.name.endswith(" simgesini gizle"), eye.name)
        self.assertEqual(eye.description, "Görünür")

        self.listen("object:children-changed", "focus:")
        subprocess.run(["xdotool", "type", "--delay", "30", "ti"], env=self.environment,
                       check=True, timeout=DEADLINE)
        self.waitFor(lambda: self.indexOfEvent("object:children-changed:add", "list",
                                               "Görünenler") + 1, "children-changed")
        subprocess.run(["xdotool", "key", "Down"], env=self.environment, check=True,
                       timeout=DEADLINE)
        self.waitFor(lambda: any(event == "focus:" and source[0] == "list item"
                                 for event, source in self.events), "the highlighted row")

    def test_a_tray_items_menu_is_a_window_that_announces_itself_and_chooses_as_return(self):
        self.startOnTheSessionsTray()
        said = self.startTrayItem("lazy-menu", "lazy")
        panel = self.openPanel()
        rows = self.waitFor(lambda: self.find(panel, "list", "Görünenler"), "the list")
        self.waitFor(lambda: rows.childCount > 0, "the item's row")
        opener = rows.getChildAtIndex(0).getChildAtIndex(0)
        self.assertTrue(opener.name.endswith(" menüsünü aç"), opener.name)

        self.listen("focus:")
        self.act(opener, "Press")
        menu = self.waitFor(lambda: self.find(self.application, "popup menu", depth=1),
                            "the menu among the application's windows")
        self.assertGreaterEqual(menu.getIndexInParent(), 0)
        self.waitFor(lambda: self.indexOfEvent("focus:", "menu item", "Önce") + 1,
                     "the menu's first entry announced")

        # Its lazily served submenu, opened at the screen's right edge, fits on the screen
        # once its entries are in.
        lazy = self.find(menu, "menu item", "Tembel", depth=1)
        self.act(lazy, "ShowMenu")
        submenu = self.waitFor(lambda: self.find(lazy, "popup menu", depth=1), "the submenu")
        self.waitFor(lambda: submenu.childCount == 3, "the submenu's entries")
        self.waitFor(lambda: submenu.getState().contains(pyatspi.STATE_SHOWING), "it shown")
        x, y, width, height = submenu.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.assertGreaterEqual(x, 0)
        self.assertLessEqual(x + width, SCREEN[0], (x, y, width, height))

        self.act(submenu.getChildAtIndex(0), "Press")
        self.waitFor(lambda: "event 10 clicked" in said(), "the entry chosen in the item")
        self.waitFor(lambda: self.find(self.application, "popup menu", depth=1) is None,
                     "the menu closed")

    def test_the_hidden_segments_toggle_action_switches_the_list(self):
        panel = self.openPanel()
        hidden = self.waitFor(lambda: self.find(panel, "radio button", "Gizlenenler"),
                              "the list switcher")
        self.act(hidden, "Toggle")
        self.waitFor(lambda: self.find(panel, "list", "Gizlenenler"), "the hidden list")
        visible = self.find(panel, "radio button", "Görünenler")
        self.assertFalse(visible.getState().contains(pyatspi.STATE_CHECKED))
        self.assertTrue(hidden.getState().contains(pyatspi.STATE_CHECKED))

    def test_a_segments_default_action_switches_the_list_and_either_takes_the_focus(self):
        panel = self.openPanel()
        hidden = self.waitFor(lambda: self.find(panel, "radio button", "Gizlenenler"),
                              "the list switcher")
        visible = self.find(panel, "radio button", "Görünenler")
        # A screen reader's default action is the first one offered.
        hidden.queryAction().doAction(0)
        self.waitFor(lambda: self.find(panel, "list", "Gizlenenler"), "the hidden list")
        # The checked segment, then the other one, as a screen reader moves its focus.
        for segment in (hidden, visible):
            self.assertTrue(segment.queryComponent().grabFocus(), segment.name)
            self.waitFor(lambda segment=segment: segment.getState().contains(
                pyatspi.STATE_FOCUSED), "the focus on " + segment.name)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
