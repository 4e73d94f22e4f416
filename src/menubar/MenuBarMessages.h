#pragma once

#include <string_view>

namespace velomar::MenuBarMessages {

// What an open that failed tells the user, whatever the backend; Turkish source
// texts, translated only when shown.
inline constexpr std::string_view openUnsupported =
    "Bu uygulama menüsünü uzaktan açmayı desteklemiyor.";
inline constexpr std::string_view openUnconfirmed =
    "Menü isteği gönderildi; uygulama açıldığını doğrulamadı. Menü görünmediyse yeniden "
    "deneyebilirsiniz.";
inline constexpr std::string_view openFailed = "Menü açılamadı. Listeyi yenileyip tekrar deneyin.";

}  // namespace velomar::MenuBarMessages
