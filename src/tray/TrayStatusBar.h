#pragma once

#include "platform/StatusBar.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <optional>

class QSystemTrayIcon;

namespace velomar {

// The application's own status item on a Linux session: a QSystemTrayIcon, which Qt
// serves as a StatusNotifierItem (so create it only once Velomar's host is registered;
// see TraySession::start). The button's image is the mark in its template form, tinted
// with the palette's text colour; clicking the icon runs the button's action. The frame
// is the icon's geometry when the tray tells it, else a small square at the point of
// the last activation, else at the top right of the primary screen, in bottom-left
// origin coordinates of the primary screen like every frame of the boundary.
//
// Threads: main thread.
class TrayStatusBar final : public StatusBar {
public:
    StatusItemRef createStatusItem(double length) override;
};

}  // namespace velomar
