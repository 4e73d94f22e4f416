#!/usr/bin/env python3
# An application using libayatana-appindicator (as many GTK applications and Electron do):
# it registers with the watcher by object path and has no Activate. What fires is printed
# as "fired <label>".
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("AyatanaAppIndicator3", "0.1")
from gi.repository import AyatanaAppIndicator3 as AppIndicator  # noqa: E402
from gi.repository import Gtk  # noqa: E402


def fired(item):
    print("fired", item.get_label(), flush=True)


indicator = AppIndicator.Indicator.new(
    "velomar-ayatana-test", "mail-unread", AppIndicator.IndicatorCategory.APPLICATION_STATUS)
indicator.set_status(AppIndicator.IndicatorStatus.ACTIVE)
indicator.set_title("Ayatana Başlığı")
menu = Gtk.Menu()
for label in ("First", "Second"):
    item = Gtk.MenuItem(label=label)
    item.connect("activate", fired)
    menu.append(item)
menu.show_all()
indicator.set_menu(menu)
print("shown", flush=True)
sys.exit(Gtk.main())
