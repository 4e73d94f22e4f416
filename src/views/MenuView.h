#pragma once

#include "model/ChangeSignal.h"
#include "model/PanelSize.h"

#include <QColor>
#include <QWidget>

#include <functional>

class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;

namespace velomar {

class ItemIconCache;
class ItemListScreen;
class MenuModel;
class PermissionScreen;
class ProcessEnvironment;
class RoleLabel;
class SettingsScreen;
class Spinner;
class StatusDot;
class SymbolButton;

// The panel widget, the popover's whole content (`panelSize`): header, the middle
// region (settings, item list or permission screen), a divider and the footer. It keeps no state of its own beyond focus and
// hover: one sync() brings every widget up to date from the model, at most once per
// event-loop turn however many properties a change touched, so a half-updated state
// is never painted. It owns the items' pictures the rows draw (ItemIconCache), and has
// those that were missing looked for again whenever the model starts a scan.
class MenuView : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = static_cast<int>(panelSize.width);
    static constexpr int panelHeight = static_cast<int>(panelSize.height);

    // `model` and `process` must outlive the view.
    MenuView(MenuModel& model, const ProcessEnvironment& process, QWidget* parent = nullptr);
    ~MenuView() override;

    // Called by the quit entry of the gear menu; by default quits the Qt application.
    void setQuitHandler(std::function<void()> quit);
    // The popover calls this when it shows the panel.
    void focusSearchField();

    // Reads and draws ahead what every panel needs the first time it is built and
    // drawn: its fonts, its symbols and Velomar's mark, which Qt and the views keep. The
    // program does this in a step of its own, so that building the panel is short.
    static void prepare(qreal devicePixelRatio);

    // How many times the widgets have been brought up to date (for tests of coalescing).
    int syncCount() const { return syncCount_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildFooter();
    // The settings and permission screens are built when first shown: most openings
    // never show them.
    SettingsScreen& settingsScreen();
    PermissionScreen& permissionScreen();
    // Puts a screen built late where it reads, before the footer.
    void placeInTabOrder(QWidget& screen);
    // A rescan (the refresh button, the panel opening, the menu bar changing) is when the
    // list should be as things are now: pictures that were missing are looked for again.
    void noticeScan();
    void scheduleSync();
    // Runs a scheduled sync now (or when its turn comes), and only once.
    void syncIfPending();
    void sync();

    MenuModel& model_;
    const ProcessEnvironment& process_;
    std::function<void()> quit_;
    ChangeSignal::Connection observation_;
    bool syncPending_ = false;
    // Whether the model was scanning when it last changed.
    bool scanning_ = false;
    ItemIconCache* itemIcons_ = nullptr;
    int syncCount_ = 0;

    // What the pictures were last drawn for; they are redrawn only when it changes.
    qreal iconRatio_ = 0;
    QColor gearColour_;
    qreal gearRatio_ = 0;

    QLabel* appIcon_ = nullptr;
    RoleLabel* subtitle_ = nullptr;
    SymbolButton* refreshButton_ = nullptr;
    Spinner* scanProgress_ = nullptr;
    QStackedWidget* middle_ = nullptr;
    SettingsScreen* settings_ = nullptr;
    ItemListScreen* content_ = nullptr;
    PermissionScreen* permission_ = nullptr;
    StatusDot* statusDot_ = nullptr;
    RoleLabel* status_ = nullptr;
    QToolButton* gearButton_ = nullptr;
    QMenu* gearMenu_ = nullptr;
    QAction* settingsAction_ = nullptr;
    QAction* accessibilityAction_ = nullptr;
    QAction* quitAction_ = nullptr;
};

}  // namespace velomar
