#include "PanelFixture.h"
#include "support/ExpectedEnglish.h"

#include <QCoreApplication>

#include <functional>
#include <string>
#include <vector>

namespace velomar::test {
namespace {

// One text of the panel: the Turkish source and its English — for a text of the table the
// table's (from the tests' own copy of it), else the composed English given here.
struct Text {
    const char* turkish;
    const char* english = nullptr;

    std::string inEnglish() const {
        if (english != nullptr) return english;
        for (const auto& [source, translation] : expectedEnglish) {
            if (source == turkish) return translation;
        }
        ADD_FAILURE() << "not a text of the table: " << turkish;
        return {};
    }
};

struct Screen {
    const char* name;
    std::string_view scenario;
    bool scan;
    std::function<void(MenuModel&, sim::SimDesktop&)> pose;
    std::vector<Text> texts;
};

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
                const std::string expected = english ? text.inEnglish() : text.turkish;
                EXPECT_TRUE(shown.contains(QString::fromStdString(expected)))
                    << "not shown: " << expected;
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
             {"Menü çubuğunuz, tek listede."},
             {"Listeyi yenile"},
             {"Uygulama veya menü ara"},
             {"Aramayı temizle"},
             {"Görünüm"},
             {"Görünenler"},
             {"Gizlenenler"},
             {"Görünenler ve gizlenenlerde aranıyor"},
             {"Velomar hazır değil."},
             {"Mesajı kapat"},
             {"Göz ile gizleyin veya gösterin. Ok menüyü açar; yıldız favorilere ekler."},
             {"3 menü öğesi", "3 menu items"},
             {"Ayarlar"},
             {"Ayarlar…"},
             {"Erişilebilirlik ayarları"},
             {"Velomar’dan çık"},
             // The rows: Clock shown and a favourite, Radio hidden and not.
             {"Clock menüsünü aç", "Open Clock menu"},
             {"Uygulamanın menüsünü aç"},
             {"Clock simgesini gizle", "Hide Clock in the menu bar"},
             {"Menü çubuğunda gizle"},
             {"Görünür"},
             {"Favorilerden çıkar"},
             {"Radio simgesini göster", "Show Radio in the menu bar"},
             {"Menü çubuğunda göster"},
             {"Gizli"},
             {"Favorilere ekle"},
             {"Favorilere ekle; listenin başında göster"},
         }},
        {"empty list while scanning", "{}", false,
         [](MenuModel& model, sim::SimDesktop&) { model.refresh(); },
         {
             {"Menü öğeleri aranıyor…"},
             {"Diğer listeye geçin veya listeyi yenileyin."},
         }},
        {"empty list for a query", twoApps, true,
         [](MenuModel& model, sim::SimDesktop&) { model.setQuery("zzz"); },
         {
             {"Gösterilecek öğe yok"},
             {"Başka bir uygulama adıyla aramayı deneyin."},
         }},
        {"settings awaiting approval, with a message", twoApps, true,
         [](MenuModel& model, sim::SimDesktop& desktop) {
             openSettings(model, desktop, 2);
             model.setError("Favoriler kaydedilemedi: disk dolu");
         },
         {
             {"Listeye dön"},
             {"Ayarlar"},
             {"Dil"},
             {"Değişiklikler anında uygulanır."},
             {"Başlangıçta çalıştır"},
             {"Mac’inizde oturum açtığınızda Velomar başlasın."},
             {"Sistem onayı bekleniyor."},
             {"Giriş öğeleri ayarlarını aç"},
             {"Gösterilen simgeler Velomar’ın hemen soluna yerleşir."},
             {"Favoriler kaydedilemedi: disk dolu", "Could not save favorites: disk dolu"},
         }},
        {"settings without a login registration", twoApps, true,
         [](MenuModel& model, sim::SimDesktop& desktop) { openSettings(model, desktop, 3); },
         {
             {"Başlangıç kaydı bulunamadı. Etkinleştirerek yeniden oluşturabilirsiniz."},
         }},
        {"permission screen with a message", R"({"self":{"trusted":false}})", true,
         [](MenuModel& model, sim::SimDesktop&) {
             model.setError("İzin tanı kaydı yazılamadı: disk dolu");
         },
         {
             {"Çentiğin ötesine erişin."},
             {"Menü öğelerini listelemek ve seçtiğiniz menüyü açmak için Erişilebilirlik izni "
              "gerekir. Ekran kaydı gerekmez."},
             {"Sistem Ayarları → Erişilebilirlik’i açın"},
             {"Velomar’ı ekleyip etkinleştirin"},
             {"Velomar’a dönün; izin otomatik kontrol edilir"},
             {"Erişilebilirlik ayarlarını aç"},
             {"İzin durumunu yenile"},
             {"İzin açık ama bu ekran duruyorsa çalışan kopyayı kontrol edin. Derleme sonrası "
              "yeniden başlatmak gerekebilir."},
             {"İzin bekleniyor"},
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
