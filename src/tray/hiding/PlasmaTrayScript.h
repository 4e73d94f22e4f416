#pragma once

#include <QDBusConnection>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QObject;

namespace velomar {

// Hiding on Plasma: its system tray keeps the ids of the items the user hid
// ("hiddenItems", moved into the overflow popup) and of those always shown
// ("shownItems") in its configuration, which Plasma's desktop scripting interface
// (org.kde.PlasmaShell.evaluateScript) reads and writes.
namespace PlasmaTrayScript {

// The script that moves item `itemID` into one list and out of the other in every
// system tray of every panel. The id enters the script as a JSON string literal, never
// as code. The script fails (and evaluateScript answers with an error) when the shell's
// widgets are locked or no tray was found.
QString script(const std::string& itemID, bool hide);

// Runs the script; `done` gets absent on success, else Plasma's refusal as a message.
void apply(const QDBusConnection& connection, const std::string& itemID, bool hide,
           QObject* context, std::function<void(std::optional<std::string>)> done);

}  // namespace PlasmaTrayScript

}  // namespace velomar
