#pragma once

#include <string_view>

// What the older X11 tray tells the user, as Turkish source texts (English in the table of
// src/settings/AppLanguage.cpp).
namespace velomar::xembed::XEmbedMessages {

// An icon docked in Velomar's own containers shows nowhere but in the panel, so there is
// nothing to hide it from.
inline constexpr std::string_view hidingUnavailable =
    "Bu simge eski X11 tepsisinden; Velomar onun tepsisiyken başka hiçbir yerde görünmez, "
    "gizlenemez.";

}  // namespace velomar::xembed::XEmbedMessages
