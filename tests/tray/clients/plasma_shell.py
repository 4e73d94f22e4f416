#!/usr/bin/env python3
# A stand-in for Plasma's shell on a private bus: org.kde.PlasmaShell with evaluateScript,
# which appends each script it receives to the file named by the first argument (scripts
# separated by a line "----") and, with "locked" as the second, refuses them as Plasma
# does when its widgets are locked.
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

record, locked = sys.argv[1], len(sys.argv) > 2 and sys.argv[2] == "locked"


class Shell(dbus.service.Object):
    @dbus.service.method("org.kde.PlasmaShell", in_signature="s", out_signature="s")
    def evaluateScript(self, script):
        with open(record, "a", encoding="utf-8") as out:
            out.write(script + "\n----\n")
        if locked:
            raise dbus.DBusException("Widgets are locked", name="org.kde.PlasmaShell.Error")
        return ""


DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
name = dbus.service.BusName("org.kde.PlasmaShell", bus)
Shell(bus, "/PlasmaShell")
print("shown", flush=True)
GLib.MainLoop().run()
