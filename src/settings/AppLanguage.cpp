/*
 * Turns the Turkish interface texts into the chosen language and maps languages to and from their
 * stored codes. Turkish text passes through unchanged; English is looked up first as a whole
 * sentence in one table, then by its opening words in a second table for messages that end in a
 * system error. Labels built around a number or an item name skip both tables and are put together
 * separately for each language. Both tables are built on first use and stay constant from then on,
 * so lookups share them without locking.
 */
#include "settings/AppLanguage.h"

#include <algorithm>

namespace velomar {

namespace {

// Counts code points, not bytes, by skipping continuation bytes. It assumes valid UTF-8 and does
// no checking of its own. The prefix sort uses it as its measure of length.
std::size_t characterCount(std::string_view utf8) {
    // Every UTF-8 sequence has exactly one byte that is not a continuation byte.
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        // Continuation bytes have the bit form 10xxxxxx, so masking the top two bits leaves 0x80
        // for them alone. For "ü", bytes C3 BC, the first masks to 0xC0 and counts, the second
        // masks to 0x80 and does not, giving 1.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Lookup compares bytes, so punctuation counts: "Ayarlar" and "Ayarlar…" are separate entries, and
// the curly apostrophe in a key must be curly at the caller too. Adjacent literals join into one
// key, so the space at the end of a split line is part of it. Keys must be unique, since the map
// keeps just one entry per key. English values may repeat ("Gizli" and "Gizlenenler" both give
// "Hidden"), so the table cannot be read backwards.
AppLanguage::StringTable makeEnglishStrings() {
    // Keyed by the exact Turkish text as written at its point of use.
    return {
        {"Velomar — menü öğeleri", "Velomar — menu items"},
        {"Menü açılamadı. Listeyi yenileyip tekrar deneyin.",
         "Could not open the menu. Refresh and try again."},
        {"Menü çubuğunuz, tek listede.", "Your menu bar, in one list."},
        {"Listeyi yenile", "Refresh list"},
        {"İzin bekleniyor", "Permission required"},
        {"Ayarlar", "Settings"},
        {"Ayarlar…", "Settings…"},
        {"Erişilebilirlik ayarları", "Accessibility settings"},
        {"Velomar’dan çık", "Quit Velomar"},
        {"Uygulama veya menü ara", "Search apps or menus"},
        {"Aramayı temizle", "Clear search"},
        {"Görünüm", "View"},
        {"Görünenler", "Visible"},
        {"Gizlenenler", "Hidden"},
        {"Görünenler ve gizlenenlerde aranıyor", "Searching visible and hidden items"},
        {"Menü öğeleri aranıyor…", "Finding menu items…"},
        {"Gösterilecek öğe yok", "No items to display"},
        {"Diğer listeye geçin veya listeyi yenileyin.", "Switch lists or refresh to find items."},
        {"Başka bir uygulama adıyla aramayı deneyin.", "Try searching for another app."},
        {"Mesajı kapat", "Dismiss message"},
        {"Göz ile gizleyin veya gösterin. Ok menüyü açar; yıldız favorilere ekler.",
         "Use the eye to hide or show, the arrow to open, and the star to favorite."},
        {"Çentiğin ötesine erişin.", "Reach beyond the notch."},
        {"Menü öğelerini listelemek ve seçtiğiniz menüyü açmak için Erişilebilirlik izni gerekir. "
         "Ekran kaydı gerekmez.",
         "Accessibility permission is needed to list items and open their menus. Screen recording "
         "is not required."},
        {"Sistem Ayarları → Erişilebilirlik’i açın",
         "Open System Settings → Privacy & Security → Accessibility"},
        {"Velomar’ı ekleyip etkinleştirin", "Add Velomar and enable it"},
        {"Velomar’a dönün; izin otomatik kontrol edilir",
         "Return to Velomar; permission is checked automatically"},
        {"Erişilebilirlik ayarlarını aç", "Open Accessibility settings"},
        {"İzin durumunu yenile", "Check permission again"},
        {"İzin açık ama bu ekran duruyorsa çalışan kopyayı kontrol edin. Derleme sonrası yeniden "
         "başlatmak gerekebilir.",
         "If permission is enabled, make sure it applies to this copy of Velomar. You may need to "
         "reopen the app after an update."},
        {"Uygulamanın menüsünü aç", "Open the app’s menu"},
        {"Menü çubuğunda göster", "Show in menu bar"},
        {"Menü çubuğunda gizle", "Hide from menu bar"},
        {"Gizli", "Hidden"},
        {"Görünür", "Visible"},
        {"Favorilerden çıkar", "Remove from favorites"},
        {"Favorilere ekle", "Add to favorites"},
        {"Favorilere ekle; listenin başında göster", "Add to favorites; show first in the list"},
        {"Listeye dön", "Back to list"},
        {"Dil", "Language"},
        {"Değişiklikler anında uygulanır.", "Changes take effect immediately."},
        {"Başlangıçta çalıştır", "Launch at login"},
        {"Başlangıç kaydı bulunamadı. Etkinleştirerek yeniden oluşturabilirsiniz.",
         "No login registration was found. Enable this option to create it again."},
        {"Mac’inizde oturum açtığınızda Velomar başlasın.",
         "Start Velomar when you log in to your Mac."},
        {"Sistem onayı bekleniyor.", "Waiting for system approval."},
        {"Giriş öğeleri ayarlarını aç", "Open Login Items settings"},
        {"Bu paket için başlangıç kaydı kullanılamıyor.",
         "Launch at login is unavailable for this app bundle."},
        {"Gösterilen simgeler Velomar’ın hemen soluna yerleşir.",
         "Restored icons appear immediately to the left of Velomar."},
        {"Velomar hazır değil.", "Velomar is not ready."},
        {"Simge şu anda taşınamıyor. Listeyi yenileyin.",
         "This icon cannot be moved right now. Refresh the list."},
        {"Simgeyi taşımak için fare düğmesini ve değiştirici tuşları bırakıp tekrar deneyin.",
         "Release the mouse button and modifier keys, then try again."},
        {"Bu simgenin menü çubuğu konumu bulunamadı. Listeyi yenileyip tekrar deneyin.",
         "The menu bar position of this icon could not be found. Refresh and try again."},
        {"Bu ekran düzeninde simge taşınamıyor. Velomar ile simgenin aynı menü çubuğunda olması "
         "gerekir.",
         "The icon and Velomar must be in the same menu bar to move the icon."},
        {"Velomar simgesi için menü çubuğunda yeterli görünür alan yok.",
         "There is not enough visible space for Velomar in the menu bar."},
        {"Simge taşıma isteği oluşturulamadı.", "The move request could not be created."},
        {"macOS simgeyi taşıma isteğini kabul etmedi. Erişilebilirlik iznini kontrol edin.",
         "macOS did not accept the move request. Check Accessibility permission."},
        {"Velomar simgesinin konumu bulunamadı.",
         "Velomar’s menu bar position could not be found."},
        {"Simge taşıma işlemi tamamlanamadı. Listeyi yenileyip tekrar deneyin.",
         "The icon could not be moved. Refresh and try again."},
        {"Simgenin gizlendiği doğrulanamadı. Uygulama taşımayı desteklemiyor olabilir.",
         "The icon could not be confirmed hidden. The app may not support moving it."},
        {"Simge Velomar’ın hemen soluna yerleştirilemedi. Menü çubuğunda yeterli yer olmayabilir.",
         "The icon could not be placed immediately to the left of Velomar. There may not be enough "
         "space."},
        {"Bu uygulama menüsünü uzaktan açmayı desteklemiyor.",
         "This app does not support opening its menu remotely."},
        {"Bu masaüstü, başka programların tepsi simgelerini gizlemesine izin vermiyor.",
         "This desktop does not let other programs hide tray icons."},
        {"Başka bir gizleme işlemi sürüyor.", "Another hide or show is under way."},
        {"Uygulaması bu simgeyi şimdilik pasif olarak işaretledi; tepsiler onu göstermez.",
         "Its app marks this icon as passive for now; trays leave it out."},
        {"Bu simge artık tepside değil. Listeyi yenileyin.",
         "This icon is no longer in the tray. Refresh the list."},
        {"Bu simge eski X11 tepsisinden; Velomar onun tepsisiyken başka hiçbir yerde görünmez, "
         "gizlenemez.",
         "This icon is from the older X11 tray; while Velomar is its tray it shows nowhere else, "
         "so it cannot be hidden."},
        {"Menü isteği gönderildi; uygulama açıldığını doğrulamadı. Menü görünmediyse yeniden "
         "deneyebilirsiniz.",
         "The menu request was sent, but the app did not confirm it opened. Try again if no menu "
         "appeared."},
    };
}

// The ending of each prefix, a colon and space or an opening bracket, belongs to it on both sides,
// because the rest of the message is appended with nothing in between.
AppLanguage::PrefixTable makeErrorPrefixes() {
    // Messages composed at run time as one of these prefixes plus the system's
    // description of a failure; only the prefix is translated.
    AppLanguage::PrefixTable prefixes{
        {"İzin tanı kaydı yazılamadı: ", "Could not save permission diagnostics: "},
        {"Favoriler kaydedilemedi: ", "Could not save favorites: "},
        {"Ayar kaydedilemedi: ", "Could not save the setting: "},
        {"Başlangıç ayarı değiştirilemedi: ", "Could not change launch at login: "},
        {"Menü açılamadı (", "Could not open the menu ("},
        {"Gizli öğeler kaydedilemedi: ", "Could not save the hidden items: "},
        {"Masaüstü isteği reddetti: ", "The desktop refused the request: "},
    };
    // Longest first, so that a prefix that begins another one can never shadow it.
    std::stable_sort(prefixes.begin(), prefixes.end(), [](const auto& a, const auto& b) {
        // If one prefix begins another it has fewer characters, so it sorts later and the more
        // specific one is tried first. Characters and bytes differ here: "Menü açılamadı (" has 16
        // characters but 20 bytes. Prefixes of equal length keep their listed order, which cannot
        // matter, as two different ones never match the same text.
        return characterCount(a.first) > characterCount(b.first);
    });
    return prefixes;
}

}  // namespace

// Compares against what rawValue returns for each language, so a code that was written is always
// read back. The match is exact: "TR", "tr-TR" and an empty string give no language, and
// LanguagePreferences then falls back to the system default.
std::optional<AppLanguage> AppLanguage::fromRawValue(std::string_view raw) noexcept {
    for (AppLanguage language : allCases()) {
        if (language.rawValue() == raw) return language;
    }
    return std::nullopt;
}

// Looks at the first entry only: {"en-US", "tr-TR"} gives English even though Turkish is listed.
// An empty list gives English as well.
AppLanguage AppLanguage::systemDefault(
    const std::vector<std::string>& preferredLanguages) noexcept {
    // Regional variants ("tr-TR") begin with the bare code too.
    if (!preferredLanguages.empty() && preferredLanguages.front().starts_with("tr")) {
        return turkish();
    }
    return english();
}

// LanguagePreferences stores these codes on disk, so changing one would make files already saved
// with it load as the system default. The view points at a string literal and stays valid after
// the object is gone.
std::string_view AppLanguage::rawValue() const noexcept {
    return code_ == Code::turkish ? "tr" : "en";
}

std::string_view AppLanguage::title() const noexcept {
    return code_ == Code::turkish ? "Türkçe" : "English";
}

// A miss is not reported: reword a Turkish sentence at its caller without changing the table, and
// the English interface shows the Turkish text.
std::string AppLanguage::text(std::string_view turkishText) const {
    if (code_ == Code::turkish) return std::string(turkishText);

    const StringTable& strings = englishStrings();
    // The whole sentence goes before the prefixes, so a complete entry wins over a prefix that
    // happens to begin it. The map's transparent comparison lets the view be searched without
    // copying it into a string.
    if (auto found = strings.find(turkishText); found != strings.end()) return found->second;

    for (const auto& [turkishPrefix, englishPrefix] : errorPrefixes()) {
        // "Ayar kaydedilemedi: disk full" becomes "Could not save the setting: disk full". The cut
        // is in bytes, which is right because exactly those bytes have just matched.
        if (turkishText.starts_with(turkishPrefix)) {
            // The rest is usually the system's own description; it stays as given.
            return englishPrefix + std::string(turkishText.substr(turkishPrefix.size()));
        }
    }
    return std::string(turkishText);
}

std::string AppLanguage::count(long number) const {
    // English has no singular here on purpose: "1 menu items".
    return std::to_string(number) + (code_ == Code::turkish ? " menü öğesi" : " menu items");
}

// The label names what a click will do, the opposite of the present state: for "Wi-Fi" with
// `hidden` true it is "Wi-Fi simgesini göster" or "Show Wi-Fi in the menu bar". It cannot go
// through `text`, since a name at the front matches neither a key nor a prefix.
std::string AppLanguage::action(std::string_view name, bool hidden) const {
    if (code_ == Code::turkish) {
        // The case ending sits on the fixed word "simge", so the name can be inserted as it is,
        // whatever its last vowel.
        return std::string(name) + " simgesini " + (hidden ? "göster" : "gizle");
    }
    return std::string(hidden ? "Show" : "Hide") + " " + std::string(name) + " in the menu bar";
}

std::string AppLanguage::openMenu(std::string_view name) const {
    if (code_ == Code::turkish) return std::string(name) + " menüsünü aç";
    return "Open " + std::string(name) + " menu";
}

const AppLanguage::StringTable& AppLanguage::englishStrings() {
    // A local static is initialised once even when several threads arrive together, which the
    // header's promise of use from any thread relies on. The returned reference stays valid until
    // the program's statics are destroyed.
    static const StringTable table = makeEnglishStrings();
    return table;
}

const AppLanguage::PrefixTable& AppLanguage::errorPrefixes() {
    static const PrefixTable table = makeErrorPrefixes();
    return table;
}

}  // namespace velomar
