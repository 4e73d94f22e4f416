#pragma once

// The names the tray's protocols speak on the bus: the bus daemon's own, the
// StatusNotifierItem family (watcher, host, item), dbusmenu and Plasma's shell. Plain
// characters, so that the decoding that runs without Qt and the QtDBus code share them.
namespace velomar::BusNames {

inline constexpr char busService[] = "org.freedesktop.DBus";
inline constexpr char busPath[] = "/org/freedesktop/DBus";
inline constexpr char propertiesInterface[] = "org.freedesktop.DBus.Properties";
inline constexpr char introspectableInterface[] = "org.freedesktop.DBus.Introspectable";
inline constexpr char unknownMethodError[] = "org.freedesktop.DBus.Error.UnknownMethod";

// The watcher's service and interface share one name; moc needs it spelt out where the
// watcher declares its interface.
inline constexpr char watcherService[] = "org.kde.StatusNotifierWatcher";
inline constexpr char watcherPath[] = "/StatusNotifierWatcher";
// A host's service is this prefix and the host's process id.
inline constexpr char hostServicePrefix[] = "org.kde.StatusNotifierHost-";
inline constexpr char itemInterface[] = "org.kde.StatusNotifierItem";
// Where an item that was registered by its service alone is served.
inline constexpr char itemDefaultPath[] = "/StatusNotifierItem";

inline constexpr char menuInterface[] = "com.canonical.dbusmenu";

inline constexpr char plasmaService[] = "org.kde.PlasmaShell";
inline constexpr char plasmaPath[] = "/PlasmaShell";
inline constexpr char plasmaInterface[] = "org.kde.PlasmaShell";

}  // namespace velomar::BusNames
