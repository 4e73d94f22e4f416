#pragma once

#include <string_view>

// The messages a move reports to the user, as Turkish source texts; the views
// translate them when they draw. An absent message means the move was confirmed.
namespace velomar::MoveMessages {

// Another move runs, Accessibility is not trusted, or the icon's application ended.
inline constexpr std::string_view cannotMoveNow = "Simge şu anda taşınamıyor. Listeyi yenileyin.";
// A mouse button or one of Shift, Control, Option and Command is held.
inline constexpr std::string_view releaseInput =
    "Simgeyi taşımak için fare düğmesini ve değiştirici tuşları bırakıp tekrar deneyin.";
// The icon's status window is not in the window list.
inline constexpr std::string_view positionUnknown =
    "Bu simgenin menü çubuğu konumu bulunamadı. Listeyi yenileyip tekrar deneyin.";
// The separator, our own icon and the icon are not in one menu bar.
inline constexpr std::string_view notOneMenuBar =
    "Bu ekran düzeninde simge taşınamıyor. Velomar ile simgenin aynı menü çubuğunda olması "
    "gerekir.";
// Our own icon is itself out of view.
inline constexpr std::string_view noRoomForVelomar =
    "Velomar simgesi için menü çubuğunda yeterli görünür alan yok.";
// An event source or event could not be created.
inline constexpr std::string_view requestNotCreated = "Simge taşıma isteği oluşturulamadı.";
// The press was not delivered.
inline constexpr std::string_view pressRefused =
    "macOS simgeyi taşıma isteğini kabul etmedi. Erişilebilirlik iznini kontrol edin.";
// The release was not delivered.
inline constexpr std::string_view releaseFailed =
    "Simge taşıma işlemi tamamlanamadı. Listeyi yenileyip tekrar deneyin.";
// A hide could not be confirmed from the window list.
inline constexpr std::string_view hideUnconfirmed =
    "Simgenin gizlendiği doğrulanamadı. Uygulama taşımayı desteklemiyor olabilir.";
// A show could not be confirmed next to our own icon.
inline constexpr std::string_view showUnconfirmed =
    "Simge Velomar’ın hemen soluna yerleştirilemedi. Menü çubuğunda yeterli yer olmayabilir.";

}  // namespace velomar::MoveMessages
