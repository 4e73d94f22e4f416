#pragma once

namespace velomar {

// The application as a screen reader walks it: Qt leaves popup windows out of the
// application's windows, so the panel and a tray item's menu could not be found from
// the desktop down. Here every shown popup that stands alone (no widget contains it)
// is one of the application's windows, after Qt's own; each keeps the role its own
// interface gives it (the panel a window, a menu a popup menu).
namespace ApplicationAccessibility {

// Installing twice is harmless.
void install();

}  // namespace ApplicationAccessibility
}  // namespace velomar
