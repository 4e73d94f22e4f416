#!/usr/bin/env python3
# A StatusNotifierItem written to test how Velomar takes what any process on the bus may
# send: the mode (first argument) picks well-behaved or hostile answers. What Velomar
# asks of it is printed ("activated X Y", "event ID clicked").
#
#   plain          a plain item without a menu
#   wrong-types    every property but Id of the wrong type
#   missing        only Id
#   huge           a title of a megabyte
#   bad-pixmaps    pixmaps whose sizes do not match their bytes, and one good one
#   wide-menu      a menu of 10,000 entries
#   cycle-menu     a submenu that contains its own parent
#   flap           registers and vanishes, over and over, on fresh connections
#   many N         N well-behaved items, each on a connection of its own as an application's
#                  is, with all ten properties a host reads (an icon by name or by pixels)
#   slow ID MS     a plain item that answers GetAll only after MS milliseconds
#   fail-first ID N
#                  a plain item whose first N GetAll calls fail ("busy")
#   sibling ID     serves the item on one connection and registers it from another of the
#                  same process, as KDE's tray library does
#   spoof ID NAME  registers NAME, another process's connection, as if it were its own item
#   passive ID     a plain item whose Status is Passive
#   new-icon ID    a plain item that, when activated, says its icon is new (NewIcon) while
#                  its properties stay as they were: a file put in place under the same name
#   flood N [MS]   one connection registering N items, each at a path of its own, in one
#                  burst, then busy for MS milliseconds; it answers nothing meanwhile
#   fill-on-show   a menu that is empty until AboutToShow asks for it, as udiskie's is;
#                  every call is printed ("about-to-show ID", "layout ID")
#   changing-menu MS HOW
#                  a menu its item changes MS milliseconds after AboutToShow, then says so:
#                  HOW "layout" adds, removes and changes entries (LayoutUpdated), HOW
#                  "properties" only changes some (ItemsPropertiesUpdated); prints "changed"
#   lazy-menu      a submenu whose wide entries are served only when it is asked for
import sys
import time

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
PROPS = "org.freedesktop.DBus.Properties"
mode = sys.argv[1]
item_id = sys.argv[2] if len(sys.argv) > 2 else "bus-item-" + mode


def say(*words):
    print(*words, flush=True)


def properties():
    good = {
        "Id": dbus.String(item_id),
        "Title": dbus.String("Title of " + item_id),
        "Category": dbus.String("ApplicationStatus"),
        "Status": dbus.String("Passive" if mode == "passive" else "Active"),
        "IconName": dbus.String("dialog-information"),
        "ItemIsMenu": dbus.Boolean(False),
    }
    if mode == "wrong-types":
        return {
            "Id": dbus.String(item_id),
            "Title": dbus.Int32(7),
            "Status": dbus.Array([dbus.String("x")], signature="s"),
            "IconName": dbus.Boolean(True),
            "IconPixmap": dbus.String("not pixels"),
            "ToolTip": dbus.Int32(3),
            "Menu": dbus.Int32(9),
            "ItemIsMenu": dbus.String("yes"),
        }
    if mode == "missing":
        return {"Id": dbus.String(item_id)}
    if mode == "huge":
        good["Title"] = dbus.String("ş" * 500000)
    if mode == "bad-pixmaps":
        del good["IconName"]
        pixmap = dbus.Signature("(iiay)")
        good["IconPixmap"] = dbus.Array([
            dbus.Struct((dbus.Int32(16), dbus.Int32(16), dbus.ByteArray(b"\x00" * 10))),
            dbus.Struct((dbus.Int32(2147483647), dbus.Int32(2), dbus.ByteArray(b"\xff" * 8))),
            dbus.Struct((dbus.Int32(-4), dbus.Int32(-4), dbus.ByteArray(b"\xff" * 64))),
            dbus.Struct((dbus.Int32(2), dbus.Int32(2), dbus.ByteArray(b"\xff\x10\x20\x30" * 4))),
        ], signature=pixmap)
    if mode in ("wide-menu", "cycle-menu", "fill-on-show", "changing-menu", "lazy-menu"):
        good["Menu"] = dbus.ObjectPath("/Menu")
    return good


def many_properties(index):
    ident = "many-%d" % index
    # Every other item draws its icon itself, at two sizes, as Qt's tray icon does.
    pixmaps = [] if index % 2 == 0 else [
        dbus.Struct((dbus.Int32(side), dbus.Int32(side),
                     dbus.ByteArray(bytes([0xff, index % 256, 0x40, 0x80]) * side * side)))
        for side in (22, 44)]
    return {
        "Id": dbus.String(ident),
        "Title": dbus.String("Item %d" % index),
        "Category": dbus.String("ApplicationStatus"),
        "Status": dbus.String("Passive" if index % 3 == 0 else "Active"),
        "ToolTip": dbus.Struct((dbus.String(""), dbus.Array([], signature="(iiay)"),
                                dbus.String("Tool tip of item %d" % index),
                                dbus.String("What item %d does" % index)), signature="sa(iiay)ss"),
        "IconName": dbus.String("dialog-information" if index % 2 == 0 else ""),
        "IconThemePath": dbus.String(""),
        "IconPixmap": dbus.Array(pixmaps, signature="(iiay)"),
        "Menu": dbus.ObjectPath("/MenuBar"),
        "ItemIsMenu": dbus.Boolean(False),
    }


class Item(dbus.service.Object):
    # `fixed`: the answers of this item alone; otherwise the mode's.
    def __init__(self, bus, path, fixed=None):
        super().__init__(bus, path)
        self.fixed = fixed

    def properties(self):
        return self.fixed if self.fixed is not None else properties()

    @dbus.service.method(PROPS, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self.properties() if interface == ITEM else {}

    @dbus.service.method(PROPS, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.properties()[name]

    @dbus.service.method(ITEM, in_signature="ii")
    def Activate(self, x, y):
        say("activated", x, y)
        if mode == "new-icon":
            self.NewIcon()

    @dbus.service.signal(ITEM)
    def NewIcon(self):
        pass


class LateItem(Item):
    """Answers GetAll late (`delay` ms) or, the first `failures` times, with an error."""

    def __init__(self, bus, path, delay=0, failures=0):
        super().__init__(bus, path)
        self.delay = delay
        self.failures = failures

    @dbus.service.method(PROPS, in_signature="s", out_signature="a{sv}",
                         async_callbacks=("reply", "error"))
    def GetAll(self, interface, reply, error):
        say("asked")
        if self.failures > 0:
            self.failures -= 1
            error(dbus.DBusException("busy", name="org.example.Busy"))
            return
        answer = self.properties() if interface == ITEM else {}
        GLib.timeout_add(self.delay, lambda: reply(answer) and False)


def node(ident, props, children):
    return dbus.Struct((dbus.Int32(ident), dbus.Dictionary(props, signature="sv"),
                        dbus.Array(children, signature="v")), signature="ia{sv}av")


WIDE = None
if mode == "wide-menu":
    WIDE = node(0, {"children-display": dbus.String("submenu")},
                [node(i, {"label": dbus.String("Entry %d" % i)}, []) for i in range(1, 10001)])


def entry(ident, label, children=None, **extra):
    props = {"label": dbus.String(label)}
    props.update(extra)
    if children is not None:
        props["children-display"] = dbus.String("submenu")
    return node(ident, props, children or [])


def separator(ident):
    return node(ident, {"type": dbus.String("separator")}, [])


def root(children):
    return node(0, {"children-display": dbus.String("submenu")}, children)


# changing-menu: what the menu is before and after its item changes it.
BEFORE = [entry(1, "Birinci"), entry(2, "İkinci"), separator(3), entry(4, "Üçüncü"),
          entry(5, "Alt", [entry(6, "Derin")])]
AFTER = {
    "layout": [entry(1, "Birinci, yeni adıyla", enabled=dbus.Boolean(False)), entry(7, "Eklenen"),
               separator(3), entry(4, "Üçüncü"),
               entry(5, "Alt", [entry(6, "Derin"), entry(8, "Daha derin")])],
    "properties": [entry(1, "Birinci, yeni adıyla"), entry(2, "İkinci", enabled=dbus.Boolean(False)),
                   separator(3), entry(4, "Üçüncü"), entry(5, "Alt", [entry(6, "Derin")])],
}
# lazy-menu: the submenu's entries are wide, so that where it opens matters.
LAZY = [entry(1, "Önce"), entry(2, "Tembel", [])]
LAZY_ENTRIES = [entry(10 + i, "Geç gelen giriş %d, ekranın kenarına sığmayacak kadar uzun" % i)
                for i in range(3)]


class Menu(dbus.service.Object):
    def __init__(self, bus, path):
        super().__init__(bus, path)
        self.filled = False
        self.revision = 1
        self.entries = BEFORE if mode == "changing-menu" else []

    @dbus.service.method(MENU, in_signature="iias", out_signature="u(ia{sv}av)")
    def GetLayout(self, parent, depth, names):
        say("layout", parent)
        if WIDE is not None:
            return dbus.UInt32(1), WIDE
        if mode == "fill-on-show":
            return dbus.UInt32(self.revision), root(
                [entry(1, "Doldu"), entry(2, "Gösterilince")] if self.filled else [])
        if mode == "changing-menu":
            return dbus.UInt32(self.revision), root(self.entries)
        if mode == "lazy-menu":
            if parent == 2:
                return dbus.UInt32(1), entry(2, "Tembel", LAZY_ENTRIES)
            return dbus.UInt32(1), root(LAZY)
        # cycle-menu: 0 → 1 → (0 again, and 2)
        inner = node(1, {"label": dbus.String("Loop"), "children-display": dbus.String("submenu")},
                     [node(0, {"label": dbus.String("Back to the top")}, []),
                      node(2, {"label": dbus.String("Leaf")}, [])])
        return dbus.UInt32(1), node(0, {"children-display": dbus.String("submenu")}, [inner])

    @dbus.service.method(MENU, in_signature="i", out_signature="b")
    def AboutToShow(self, ident):
        say("about-to-show", ident)
        if mode == "fill-on-show" and ident == 0 and not self.filled:
            self.filled = True
            self.revision += 1
            return True
        if mode == "changing-menu" and ident == 0 and self.entries is BEFORE:
            GLib.timeout_add(int(sys.argv[3]), self.change)
        return False

    def change(self):
        how = sys.argv[4]
        self.entries = AFTER[how]
        self.revision += 1
        if how == "layout":
            self.LayoutUpdated(dbus.UInt32(self.revision), dbus.Int32(0))
        else:
            self.ItemsPropertiesUpdated(
                dbus.Array([dbus.Struct((dbus.Int32(1), dbus.Dictionary(
                                {"label": dbus.String("Birinci, yeni adıyla")}, signature="sv"))),
                            dbus.Struct((dbus.Int32(2), dbus.Dictionary(
                                {"enabled": dbus.Boolean(False)}, signature="sv")))],
                           signature="(ia{sv})"),
                dbus.Array([], signature="(ias)"))
        say("changed")
        return False

    @dbus.service.signal(MENU, signature="ui")
    def LayoutUpdated(self, revision, parent):
        pass

    @dbus.service.signal(MENU, signature="a(ia{sv})a(ias)")
    def ItemsPropertiesUpdated(self, updated, removed):
        pass

    @dbus.service.method(MENU, in_signature="isvu")
    def Event(self, ident, event, data, timestamp):
        say("event", ident, event)


def register(bus):
    watcher = bus.get_object("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher")
    watcher.RegisterStatusNotifierItem(bus.get_unique_name(),
                                       dbus_interface="org.kde.StatusNotifierWatcher")


DBusGMainLoop(set_as_default=True)
if mode == "flap":
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 50
    for _ in range(rounds):
        bus = dbus.bus.BusConnection(dbus.bus.BUS_SESSION)
        Item(bus, "/StatusNotifierItem")
        try:
            register(bus)
        except dbus.DBusException:
            pass
        bus.close()
    say("flapped")
    sys.exit(0)

if mode == "many":
    connections = []
    for index in range(int(sys.argv[2])):
        bus = dbus.bus.BusConnection(dbus.bus.BUS_SESSION)
        Item(bus, "/StatusNotifierItem", many_properties(index))
        register(bus)
        connections.append(bus)
    say("shown", len(connections))
    GLib.MainLoop().run()

if mode in ("slow", "fail-first"):
    bus = dbus.SessionBus()
    number = int(sys.argv[3])
    LateItem(bus, "/StatusNotifierItem", delay=number if mode == "slow" else 0,
             failures=number if mode == "fail-first" else 0)
    register(bus)
    say("shown")
    GLib.MainLoop().run()

if mode == "flood":
    bus = dbus.SessionBus()
    watcher = bus.get_object("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher")
    accepted = 0
    for index in range(int(sys.argv[2])):
        ident = "flood-%d" % index
        Item(bus, "/Item%d" % index, dict(properties(), Id=dbus.String(ident),
                                          Title=dbus.String("Title of " + ident)))
        try:
            watcher.RegisterStatusNotifierItem("/Item%d" % index,
                                               dbus_interface="org.kde.StatusNotifierWatcher")
            accepted += 1
        except dbus.DBusException:
            pass
    # Still busy with what the burst started, as an application at its start is: whatever
    # the host asked meanwhile waits.
    time.sleep(float(sys.argv[3]) / 1000 if len(sys.argv) > 3 else 0)
    say("accepted", accepted)
    GLib.MainLoop().run()

if mode == "sibling":
    serving = dbus.bus.BusConnection(dbus.bus.BUS_SESSION)
    registering = dbus.bus.BusConnection(dbus.bus.BUS_SESSION)
    Item(serving, "/StatusNotifierItem")
    watcher = registering.get_object("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher")
    watcher.RegisterStatusNotifierItem(serving.get_unique_name(),
                                       dbus_interface="org.kde.StatusNotifierWatcher")
    say("shown")
    GLib.MainLoop().run()

if mode == "spoof":
    bus = dbus.SessionBus()
    watcher = bus.get_object("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher")
    try:
        watcher.RegisterStatusNotifierItem(sys.argv[3],
                                           dbus_interface="org.kde.StatusNotifierWatcher")
        say("accepted")
    except dbus.DBusException as refusal:
        say("refused", refusal.get_dbus_name())
    GLib.MainLoop().run()

bus = dbus.SessionBus()
Item(bus, "/StatusNotifierItem")
Menu(bus, "/Menu")
register(bus)
say("shown")
GLib.MainLoop().run()
