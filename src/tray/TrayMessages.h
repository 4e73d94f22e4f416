#pragma once

#include <string_view>

// What the tray backend tells the user, as Turkish source texts (English in the table of
// src/settings/AppLanguage.cpp); the views translate them when they draw.
namespace velomar::TrayMessages {

// No watcher of ours and no desktop interface to hide an item through.
inline constexpr std::string_view hidingUnavailable =
    "Bu masaüstü, başka programların tepsi simgelerini gizlemesine izin vermiyor.";
// A Passive item, which trays leave out on its application's word; Velomar lists it
// with the hidden ones and cannot show it.
inline constexpr std::string_view passiveItem =
    "Uygulaması bu simgeyi şimdilik pasif olarak işaretledi; tepsiler onu göstermez.";
// A hide or show while another one is under way.
inline constexpr std::string_view hidingBusy = "Başka bir gizleme işlemi sürüyor.";
// The item left the tray before it could be hidden or shown.
inline constexpr std::string_view itemGone = "Bu simge artık tepside değil. Listeyi yenileyin.";
// Prefixes, followed by the system's or the desktop's own description.
inline constexpr std::string_view hiddenSaveFailed = "Gizli öğeler kaydedilemedi: ";
inline constexpr std::string_view desktopRefused = "Masaüstü isteği reddetti: ";

}  // namespace velomar::TrayMessages
