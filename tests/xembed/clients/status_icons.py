#!/usr/bin/env python3
"""Many GtkStatusIcons in one program, each a picture of its own colour and a title of its
own: what a session with many programs of the older X11 tray docks at once. Each docks
again whenever a tray manager announces itself. Runs until it is stopped."""
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf, Gtk  # noqa: E402


def picture(index):
    pixbuf = GdkPixbuf.Pixbuf.new(GdkPixbuf.Colorspace.RGB, True, 8, 48, 48)
    pixbuf.fill(((0x102030 + index * 0x050307) & 0xFFFFFF) << 8 | 0xFF)
    return pixbuf


icons = []
for index in range(int(sys.argv[1]) if len(sys.argv) > 1 else 50):
    icon = Gtk.StatusIcon.new_from_pixbuf(picture(index))
    icon.set_title("Simge %d" % index)
    icons.append(icon)
print("ready", flush=True)
Gtk.main()
