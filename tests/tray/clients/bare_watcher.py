#!/usr/bin/env python3
# A StatusNotifierWatcher that lists each item by its connection alone (":1.16"), even when
# the item registered an object path, and keeps no other record of where it lives: a host
# has to find the item on the connection itself.
# With "--late MS" it takes its name first and serves its object only MS milliseconds later,
# as a watcher that is still starting does.
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

WATCHER = "org.kde.StatusNotifierWatcher"


class Watcher(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/StatusNotifierWatcher")
        self.items = []
        self.hosts = False

    @dbus.service.method(WATCHER, in_signature="s", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender):
        if sender not in self.items:
            self.items.append(sender)
            self.StatusNotifierItemRegistered(sender)

    @dbus.service.method(WATCHER, in_signature="s")
    def RegisterStatusNotifierHost(self, service):
        self.hosts = True
        self.StatusNotifierHostRegistered()

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemUnregistered(self, service):
        pass

    @dbus.service.signal(WATCHER)
    def StatusNotifierHostRegistered(self):
        pass

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {
            "RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
            "IsStatusNotifierHostRegistered": dbus.Boolean(self.hosts),
            "ProtocolVersion": dbus.Int32(0),
        }


DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
late = int(sys.argv[sys.argv.index("--late") + 1]) if "--late" in sys.argv else None
if late is None:
    Watcher(bus)
    bus.request_name(WATCHER)
else:
    bus.request_name(WATCHER)
    watchers = []
    GLib.timeout_add(late, lambda: watchers.append(Watcher(bus)) and False)
print("watching", flush=True)
GLib.MainLoop().run()
