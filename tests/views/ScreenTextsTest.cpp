#include "PanelFixture.h"

#include <QCoreApplication>

#include <functional>
#include <vector>

namespace velomar::test {
namespace {

// One text of the panel: the Turkish source and the English the translation table gives.
struct Text {
    const char* turkish;
    const char* english;
};

struct Screen {
    const char* name;
    std::string_view scenario;
    bool scan;
    std::function<void(MenuModel&, sim::SimDesktop&)> pose;
    std::vector<Text> texts;
};

sim::LoginSetup loginWithStatus(int status) {
    sim::LoginSetup login;
    login.status = status;
    return login;
}

void openSettings(MenuModel& model, sim::SimDesktop& desktop, int loginStatus) {
    desktop.setLogin(loginWithStatus(loginStatus));
    model.refreshLoginState();
    model.setShowingSettings(true);
}

// Every text each screen shows, as a screen reader reads it: in Turkish the source text,
// in English the table's, and in English no Turkish text of the table anywhere. A text
// handed to the screen without translation, or with a source text that is not the
// table's to the character, shows up here.
class ScreenTextsTest : public PanelFixture {
protected:
    // Brings the panel up to date without letting the desktop's time or queues run, so
    // a scan under way stays under way.
    void syncView() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    void expectTexts(const std::vector<Text>& texts) {
        for (AppLanguage language : AppLanguage::allCases()) {
            const bool english = language == AppLanguage::english();
            SCOPED_TRACE(language.rawValue());
            model->setLanguage(language);
            syncView();
            const std::set<QString> shown = shownTexts();
            for (const Text& text : texts) {
                EXPECT_TRUE(shown.contains(QString::fromUtf8(english ? text.english : text.turkish)))
                    << "not shown: " << (english ? text.english : text.turkish);
            }
            if (!english) continue;
            for (const QString& text : shown) {
                EXPECT_FALSE(AppLanguage::englishStrings().contains(text.toStdString()))
                    << "shown untranslated: " << text.toStdString();
            }
        }
    }
};

TEST_F(ScreenTextsTest, EveryScreenInBothLanguages) {
    const std::vector<Screen> screens{
        {"item list with a favourite, a hidden row, a query and a message", withHiddenRadio, true,
         [](MenuModel& model, sim::SimDesktop&) {
             model.favorite(clockID);
             model.setQuery("o");  // Clock and the hidden Radio
             model.setError("Velomar hazır değil.");
         },
         {
             {"Menü çubuğunuz, tek listede.", "Your menu bar, in one list."},
             {"Listeyi yenile", "Refresh list"},
             {"Uygulama veya menü ara", "Search apps or menus"},
             {"Aramayı temizle", "Clear search"},
             {"Görünüm", "View"},
             {"Görünenler", "Visible"},
             {"Gizlenenler", "Hidden"},
             {"Görünenler ve gizlenenlerde aranıyor", "Searching visible and hidden items"},
             {"Velomar hazır değil.", "Velomar is not ready."},
             {"Mesajı kapat", "Dismiss message"},
             {"Göz ile gizleyin veya gösterin. Ok menüyü açar; yıldız favorilere ekler.",
              "Use the eye to hide or show, the arrow to open, and the star to favorite."},
             {"3 menü öğesi", "3 menu items"},
             {"Ayarlar", "Settings"},
             {"Ayarlar…", "Settings…"},
             {"Erişilebilirlik ayarları", "Accessibility settings"},
             {"Velomar’dan çık", "Quit Velomar"},
             // The rows: Clock shown and a favourite, Radio hidden and not.
             {"Clock menüsünü aç", "Open Clock menu"},
             {"Uygulamanın menüsünü aç", "Open the app’s menu"},
             {"Clock simgesini gizle", "Hide Clock in the menu bar"},
             {"Menü çubuğunda gizle", "Hide from menu bar"},
             {"Görünür", "Visible"},
             {"Favorilerden çıkar", "Remove from favorites"},
             {"Radio simgesini göster", "Show Radio in the menu bar"},
             {"Menü çubuğunda göster", "Show in menu bar"},
             {"Gizli", "Hidden"},
             {"Favorilere ekle", "Add to favorites"},
             {"Favorilere ekle; listenin başında göster",
              "Add to favorites; show first in the list"},
         }},
        {"empty list while scanning", "{}", false,
         [](MenuModel& model, sim::SimDesktop&) { model.refresh(); },
         {
             {"Menü öğeleri aranıyor…", "Finding menu items…"},
             {"Diğer listeye geçin veya listeyi yenileyin.",
              "Switch lists or refresh to find items."},
         }},
        {"empty list for a query", twoApps, true,
         [](MenuModel& model, sim::SimDesktop&) { model.setQuery("zzz"); },
         {
             {"Gösterilecek öğe yok", "No items to display"},
             {"Başka bir uygulama adıyla aramayı deneyin.", "Try searching for another app."},
         }},
        {"settings awaiting approval, with a message", twoApps, true,
         [](MenuModel& model, sim::SimDesktop& desktop) {
             openSettings(model, desktop, 2);
             model.setError("Favoriler kaydedilemedi: disk dolu");
         },
         {
             {"Listeye dön", "Back to list"},
             {"Ayarlar", "Settings"},
             {"Dil", "Language"},
             {"Değişiklikler anında uygulanır.", "Changes take effect immediately."},
             {"Başlangıçta çalıştır", "Launch at login"},
             {"Mac’inizde oturum açtığınızda Velomar başlasın.",
              "Start Velomar when you log in to your Mac."},
             {"Sistem onayı bekleniyor.", "Waiting for system approval."},
             {"Giriş öğeleri ayarlarını aç", "Open Login Items settings"},
             {"Gösterilen simgeler Velomar’ın hemen soluna yerleşir.",
              "Restored icons appear immediately to the left of Velomar."},
             {"Favoriler kaydedilemedi: disk dolu", "Could not save favorites: disk dolu"},
         }},
        {"settings without a login registration", twoApps, true,
         [](MenuModel& model, sim::SimDesktop& desktop) { openSettings(model, desktop, 3); },
         {
             {"Başlangıç kaydı bulunamadı. Etkinleştirerek yeniden oluşturabilirsiniz.",
              "No login registration was found. Enable this option to create it again."},
         }},
        {"permission screen with a message", R"({"self":{"trusted":false}})", true,
         [](MenuModel& model, sim::SimDesktop&) {
             model.setError("İzin tanı kaydı yazılamadı: disk dolu");
         },
         {
             {"Çentiğin ötesine erişin.", "Reach beyond the notch."},
             {"Menü öğelerini listelemek ve seçtiğiniz menüyü açmak için Erişilebilirlik izni "
              "gerekir. Ekran kaydı gerekmez.",
              "Accessibility permission is needed to list items and open their menus. Screen "
              "recording is not required."},
             {"Sistem Ayarları → Erişilebilirlik’i açın",
              "Open System Settings → Privacy & Security → Accessibility"},
             {"Velomar’ı ekleyip etkinleştirin", "Add Velomar and enable it"},
             {"Velomar’a dönün; izin otomatik kontrol edilir",
              "Return to Velomar; permission is checked automatically"},
             {"Erişilebilirlik ayarlarını aç", "Open Accessibility settings"},
             {"İzin durumunu yenile", "Check permission again"},
             {"İzin açık ama bu ekran duruyorsa çalışan kopyayı kontrol edin. Derleme sonrası "
              "yeniden başlatmak gerekebilir.",
              "If permission is enabled, make sure it applies to this copy of Velomar. You may "
              "need to reopen the app after an update."},
             {"İzin bekleniyor", "Permission required"},
             {"İzin tanı kaydı yazılamadı: disk dolu",
              "Could not save permission diagnostics: disk dolu"},
         }},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        makeView(screen.scenario, screen.scan);
        screen.pose(*model, world->desktop);
        syncView();
        expectTexts(screen.texts);
        view.reset();
    }
}

}  // namespace
}  // namespace velomar::test
