/*
 * Two lookup tables that tests can compare with the program's translations, each entry holding the
 * Turkish text first and its English second. The first table holds whole texts; the second holds
 * only the openings of messages whose ending varies. Strings compare byte by byte, so the
 * typographic characters matter: "…" is one character, not three dots, and "’" is not the plain
 * apostrophe. Look entries up by the Turkish side, because the English side repeats: "Gizlenenler"
 * and "Gizli" both give "Hidden". Adjacent literals join with nothing between them, so the space
 * that ends a broken line is part of the text.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace velomar::test {

// The English of every text of the translation table, and of every error prefix. Kept
// apart from the product's table on purpose: a character lost or changed on either side
// shows up in the tests that read it.
inline const std::vector<std::pair<std::string, std::string>> expectedEnglish{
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
     "Accessibility permission is needed to list items and open their menus. Screen recording is "
     "not required."},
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
    {"Velomar simgesinin konumu bulunamadı.", "Velomar’s menu bar position could not be found."},
    {"Simge taşıma işlemi tamamlanamadı. Listeyi yenileyip tekrar deneyin.",
     "The icon could not be moved. Refresh and try again."},
    {"Simgenin gizlendiği doğrulanamadı. Uygulama taşımayı desteklemiyor olabilir.",
     "The icon could not be confirmed hidden. The app may not support moving it."},
    {"Simge Velomar’ın hemen soluna yerleştirilemedi. Menü çubuğunda yeterli yer olmayabilir.",
     "The icon could not be placed immediately to the left of Velomar. There may not be enough "
     "space."},
    {"Bu uygulama menüsünü uzaktan açmayı desteklemiyor.",
     "This app does not support opening its menu remotely."},
    {"Menü isteği gönderildi; uygulama açıldığını doğrulamadı. Menü görünmediyse yeniden "
     "deneyebilirsiniz.",
     "The menu request was sent, but the app did not confirm it opened. Try again if no menu "
     "appeared."},
    // The tray of a Linux session.
    {"Bu masaüstü, başka programların tepsi simgelerini gizlemesine izin vermiyor.",
     "This desktop does not let other programs hide tray icons."},
    {"Başka bir gizleme işlemi sürüyor.", "Another hide or show is under way."},
    {"Uygulaması bu simgeyi şimdilik pasif olarak işaretledi; tepsiler onu göstermez.",
     "Its app marks this icon as passive for now; trays leave it out."},
    {"Bu simge artık tepside değil. Listeyi yenileyin.",
     "This icon is no longer in the tray. Refresh the list."},
    // The older X11 tray, whose icons Velomar keeps in its own containers.
    {"Bu simge eski X11 tepsisinden; Velomar onun tepsisiyken başka hiçbir yerde görünmez, "
     "gizlenemez.",
     "This icon is from the older X11 tray; while Velomar is its tray it shows nowhere else, "
     "so it cannot be hidden."},
};

// Openings of messages that continue with a detail, so they are to be matched against the start of
// a text, not the whole of it. The ending belongs to the entry: a colon and a space in all but
// one, which ends in an open parenthesis. Swapping only the opening would turn "Menü açılamadı
// (5)" into "Could not open the menu (5)" and leave the detail as it was. That parenthesis also
// sets the entry apart from the full sentence in the table above that starts with the same two
// words but goes on with a full stop. Dropping a trailing space on one side would run the detail
// into the colon.
inline const std::vector<std::pair<std::string, std::string>> expectedPrefixes{
    {"İzin tanı kaydı yazılamadı: ", "Could not save permission diagnostics: "},
    {"Favoriler kaydedilemedi: ", "Could not save favorites: "},
    {"Ayar kaydedilemedi: ", "Could not save the setting: "},
    {"Başlangıç ayarı değiştirilemedi: ", "Could not change launch at login: "},
    {"Menü açılamadı (", "Could not open the menu ("},
    {"Gizli öğeler kaydedilemedi: ", "Could not save the hidden items: "},
    {"Masaüstü isteği reddetti: ", "The desktop refused the request: "},
};

}  // namespace velomar::test
