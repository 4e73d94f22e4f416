#!/usr/bin/env python3
"""A GtkStatusIcon, as programs of the older X11 tray have one: a picture of one colour,
a title and a tool tip, all of which the test changes through lines on standard input
("colour RRGGBB", "title TEXT", "quit"). A click prints what it was."""
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf, GLib, Gtk  # noqa: E402


def picture(colour):
    pixbuf = GdkPixbuf.Pixbuf.new(GdkPixbuf.Colorspace.RGB, True, 8, 48, 48)
    pixbuf.fill((int(colour, 16) << 8) | 0xFF)
    return pixbuf


icon = Gtk.StatusIcon.new_from_pixbuf(picture(sys.argv[1] if len(sys.argv) > 1 else "CC3366"))
icon.set_name("status-icon-client")
icon.set_title(sys.argv[2] if len(sys.argv) > 2 else "Renkli simge")
icon.set_tooltip_text("İpucu")
icon.connect("activate", lambda _icon: print("activated", flush=True))
icon.connect("popup-menu", lambda _icon, button, _time: print("menu", button, flush=True))
icon.connect("notify::embedded", lambda _icon, _spec: print("embedded", icon.is_embedded(), flush=True))


def command(channel, _condition):
    line = channel.readline()
    if not line:
        Gtk.main_quit()
        return False
    word, _, rest = line.strip().partition(" ")
    if word == "colour":
        icon.set_from_pixbuf(picture(rest))
    elif word == "title":
        icon.set_title(rest)
    elif word == "quit":
        Gtk.main_quit()
        return False
    print("done", word, flush=True)
    return True


GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP, command)
print("ready", flush=True)
Gtk.main()
