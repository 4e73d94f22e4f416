/*
 * Builds the panel from a header, a stack of screens and a footer, and keeps it matching the
 * model. Clicks change the model and not the widgets; the model's observer then calls
 * scheduleSync(), which gathers any number of changes into one queued sync(). That method reads
 * the model afresh, sets the texts and picks the screen to show. The list screen exists from the
 * start, while the settings and permission screens are built on first use and then kept.
 */
#include "views/MenuView.h"

#include "artwork/VelomarArtwork.h"
#include "model/MenuModel.h"
#include "views/ItemIconCache.h"
#include "views/ItemListScreen.h"
#include "views/ItemListView.h"
#include "views/MenuRow.h"
#include "views/PanelAccessibility.h"
#include "views/PanelColors.h"
#include "views/PanelFonts.h"
#include "views/PanelStyle.h"
#include "views/PermissionScreen.h"
#include "views/RoleLabel.h"
#include "views/SettingsScreen.h"
#include "views/Spinner.h"
#include "views/StatusDot.h"
#include "views/SymbolButton.h"
#include "views/Symbols.h"
#include "views/WidgetText.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace velomar {
MenuView::MenuView(MenuModel& model, const ProcessEnvironment& process, QWidget* parent)
    : QWidget(parent), model_(model), process_(process), quit_([] { QCoreApplication::quit(); }) {
    installPanelAccessibility();
    setObjectName("menuView");
    setFixedSize(panelWidth, panelHeight);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Built in reading order, which is also the Tab order.
    layout->addWidget(buildHeader());
    middle_ = new QStackedWidget(this);
    // Made before the list screen, which takes it by reference. noticeScan() also uses it, so it
    // has to exist before the model is observed.
    itemIcons_ = new ItemIconCache(this);
    content_ = new ItemListScreen(model_, *itemIcons_, middle_);
    content_->setObjectName("itemListScreen");
    middle_->addWidget(content_);
    layout->addWidget(middle_, 1);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    layout->addWidget(divider);
    layout->addWidget(buildFooter());

    setTabOrder(refreshButton_, &content_->searchField());
    PanelStyle::apply(*content_->list().verticalScrollBar());

    // Starts from the model's present state, so a scan already running does not count as a new one
    // in noticeScan().
    scanning_ = model_.scanning();
    // Noticed when it happens: the sync that follows may come after the scan is over.
    observation_ = model_.observe([this] {
        noticeScan();
        scheduleSync();
    });
    // Called directly and not queued, so the panel has its texts and the right screen as soon as
    // it is constructed. It touches the widgets built above and must stay after them.
    sync();
}

MenuView::~MenuView() = default;

// The product name is set here once; the subtitle and the refresh button's texts stay empty until
// sync() fills them in the model's language.
QWidget* MenuView::buildHeader() {
    auto* header = new QWidget(this);
    header->setObjectName("header");
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(10);

    appIcon_ = new QLabel(header);
    appIcon_->setObjectName("appIcon");
    appIcon_->setFixedSize(44, 44);
    appIcon_->setAccessibleName(QStringLiteral("Velomar"));
    layout->addWidget(appIcon_);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    auto* title =
        new RoleLabel(PanelFonts::rounded(19, QFont::DemiBold), ColourRole::primary, header);
    title->setObjectName("title");
    title->setText(QStringLiteral("Velomar"));
    titles->addWidget(title);
    subtitle_ = new RoleLabel(PanelFonts::caption(), ColourRole::secondary, header);
    subtitle_->setObjectName("subtitle");
    titles->addWidget(subtitle_);
    layout->addLayout(titles);
    layout->addStretch(1);

    // The spinner and the refresh button sit side by side, and sync() shows exactly one of them,
    // depending on whether a scan runs.
    scanProgress_ = new Spinner(header);
    scanProgress_->setObjectName("scanProgress");
    layout->addWidget(scanProgress_);
    refreshButton_ = new SymbolButton("arrow.clockwise", 16, ColourRole::primary, header);
    refreshButton_->setObjectName("refreshButton");
    layout->addWidget(refreshButton_);
    connect(refreshButton_, &QAbstractButton::clicked, this, [this] { model_.refresh(); });
    return header;
}

QWidget* MenuView::buildFooter() {
    auto* footer = new QWidget(this);
    footer->setObjectName("footer");
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(20, 13, 20, 13);
    statusDot_ = new StatusDot(footer);
    statusDot_->setObjectName("statusDot");
    layout->addWidget(statusDot_);
    status_ = new RoleLabel(PanelFonts::caption(), ColourRole::secondary, footer);
    status_->setObjectName("footerStatus");
    layout->addWidget(status_);
    layout->addStretch(1);

    gearButton_ = new QToolButton(footer);
    gearButton_->setObjectName("settingsMenuButton");
    gearButton_->setAutoRaise(true);
    // A click opens the menu at once; the button has no action of its own.
    gearButton_->setPopupMode(QToolButton::InstantPopup);
    gearButton_->setIconSize(QSize(16, 16));
    PanelStyle::apply(*gearButton_);
    gearButton_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    gearMenu_ = new QMenu(gearButton_);
    gearMenu_->setObjectName("settingsMenu");
    // The actions start without text: sync() sets it, so a change of language reaches them too.
    settingsAction_ = gearMenu_->addAction(QString());
    settingsAction_->setObjectName("settingsAction");
    accessibilityAction_ = gearMenu_->addAction(QString());
    accessibilityAction_->setObjectName("accessibilitySettingsAction");
    gearMenu_->addSeparator();
    quitAction_ = gearMenu_->addAction(QString());
    quitAction_->setObjectName("quitAction");
    gearButton_->setMenu(gearMenu_);
    layout->addWidget(gearButton_);

    connect(settingsAction_, &QAction::triggered, this, [this] {
        // The login state is refreshed before the settings are requested. The screen itself
        // changes later, in sync().
        model_.refreshLoginState();
        model_.setShowingSettings(true);
    });
    connect(accessibilityAction_, &QAction::triggered, this, [this] { model_.permissions(); });
    connect(quitAction_, &QAction::triggered, this, [this] {
        if (quit_) quit_();
    });
    return footer;
}

// Adding a page does not show it: the stack already has the list screen as its current page, and
// sync() does the switching. The tab order is set after the screen has been built, because
// placeInTabOrder() walks its children.
SettingsScreen& MenuView::settingsScreen() {
    if (settings_ == nullptr) {
        settings_ = new SettingsScreen(model_, middle_);
        settings_->setObjectName("settingsScreen");
        middle_->addWidget(settings_);
        placeInTabOrder(*settings_);
        // Goes through the queue, so the screen is not synced in the middle of its own signal.
        connect(settings_, &SettingsScreen::syncRequested, this, &MenuView::scheduleSync);
    }
    return *settings_;
}

PermissionScreen& MenuView::permissionScreen() {
    if (permission_ == nullptr) {
        permission_ = new PermissionScreen(model_, process_, middle_);
        PanelStyle::apply(*permission_->verticalScrollBar());
        middle_->addWidget(permission_);
        placeInTabOrder(*permission_);
    }
    return *permission_;
}

void MenuView::placeInTabOrder(QWidget& screen) {
    // A new widget joins the end of the focus chain, after the footer: the footer's button
    // moves behind the screen's last widget that can take the focus (Qt orders only those).
    QWidget* last = nullptr;
    // The focus chain is a ring, and the walk ends at the first widget outside the screen. A
    // widget is not its own ancestor, so the screen needs the separate test to get the walk
    // started.
    for (QWidget* at = &screen; at == &screen || screen.isAncestorOf(at);
         at = at->nextInFocusChain()) {
        if (at->focusPolicy() != Qt::NoFocus) last = at;
    }
    // With a chain of gear, screen, a, b this gives screen, a, b, gear. A screen with nothing to
    // focus leaves the order as it is.
    if (last != nullptr) setTabOrder(last, gearButton_);
}

// Replaces the default, which quits the application. An empty function is allowed: the menu's quit
// action then does nothing.
void MenuView::setQuitHandler(std::function<void()> quit) { quit_ = std::move(quit); }

// The symbol names and sizes repeat those the widgets use, such as 16 for the refresh arrow and
// the gear and 44 for the app picture. Change them together, or the work done ahead no longer fits
// what is drawn.
void MenuView::prepare(qreal devicePixelRatio) {
    // The fonts of the list screen, header and footer: measuring one loads its face.
    for (const QFont& font : {PanelFonts::caption(), PanelFonts::body(), PanelFonts::title2(),
                              PanelFonts::headline(), PanelFonts::callout(),
                              PanelFonts::system(13, QFont::Medium),
                              PanelFonts::system(12, QFont::Medium)}) {
        (void)QFontMetricsF(font).height();
    }
    Symbols::prepare("magnifyingglass", 14, devicePixelRatio);
    Symbols::prepare("arrow.clockwise", 16, devicePixelRatio);
    Symbols::prepare("gearshape", 16, devicePixelRatio);
    MenuRow::prepare(devicePixelRatio);
    (void)VelomarArtwork::image(44, true).pixmap(QSize(44, 44), devicePixelRatio);
}

// Runs a waiting sync now; the call still in the queue then finds nothing pending and returns.
// While the settings or the permission screen is showing, highlight and focus are left alone.
void MenuView::focusSearchField() {
    // The screen must be current before the field can take the focus.
    syncIfPending();
    if (middle_->currentWidget() != content_) return;
    // Each opening starts from the first row, whatever the keys did the last time.
    content_->highlightFirstRow();
    content_->searchField().setFocus(Qt::PopupFocusReason);
}

// The gear is a pixmap drawn in a palette colour, so a new palette means drawing it again.
void MenuView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) scheduleSync();
}

// Acts on the change and not on the state: however often the model notifies during one scan, the
// misses are forgotten once, when it starts.
void MenuView::noticeScan() {
    if (model_.scanning() == scanning_) return;
    scanning_ = model_.scanning();
    if (scanning_) itemIcons_->forgetMisses();
}

// Three model changes within one event handler lead to one sync, after control returns to the
// event loop. Qt drops the queued call if the view is destroyed first.
void MenuView::scheduleSync() {
    if (syncPending_) return;
    syncPending_ = true;
    QMetaObject::invokeMethod(this, &MenuView::syncIfPending, Qt::QueuedConnection);
}

void MenuView::syncIfPending() {
    if (syncPending_) sync();
}

void MenuView::sync() {
    // Cleared first, so a change reported while this runs queues another sync and is not lost.
    syncPending_ = false;
    ++syncCount_;
    const AppLanguage language = model_.language();
    const std::string_view raw = language.rawValue();
    // A string_view need not end in a null character, so the length is passed along.
    const QLocale locale(QString::fromLatin1(raw.data(), static_cast<qsizetype>(raw.size())));
    if (this->locale() != locale) setLocale(locale);

    const PanelColors colours = PanelColors::from(palette());
    const qreal ratio = devicePixelRatioF();
    // The picture is redrawn when the pixel ratio changes, for example from 1 to 2 on moving to
    // another display, and not on each sync.
    if (iconRatio_ != ratio) {
        iconRatio_ = ratio;
        appIcon_->setPixmap(VelomarArtwork::image(44, true).pixmap(QSize(44, 44), ratio));
    }
    subtitle_->showText(q(model_.tr("Menü çubuğunuz, tek listede.")));
    scanProgress_->setVisible(model_.scanning());
    refreshButton_->setVisible(!model_.scanning());
    const QString refreshText = q(model_.tr("Listeyi yenile"));
    setNames(*refreshButton_, refreshText);
    if (refreshButton_->toolTip() != refreshText) refreshButton_->setToolTip(refreshText);

    // Read before the switch below, since hiding the old page can move the focus.
    const bool contentHadFocus = content_->isAncestorOf(focusWidget());
    QWidget* screen = content_;
    // Settings win even without the permission; otherwise the permission decides between the list
    // and the request for it. Just the chosen screen is synced, so a screen out of sight may be
    // out of date until it is chosen again.
    if (model_.showingSettings()) {
        SettingsScreen& settings = settingsScreen();
        settings.sync();
        screen = &settings;
    } else if (model_.trusted()) {
        content_->sync();
    } else {
        PermissionScreen& permission = permissionScreen();
        permission.sync();
        screen = &permission;
    }
    // Switched after the screen's own sync, so it appears with current contents.
    if (middle_->currentWidget() != screen) {
        middle_->setCurrentWidget(screen);
        // Leaving a screen must not leave the keyboard nowhere.
        if (contentHadFocus && screen != content_) screen->setFocus();
    }

    statusDot_->setRole(model_.trusted() ? ColourRole::teal : ColourRole::orange);
    status_->showText(model_.trusted() ? q(language.count(static_cast<long>(model_.items().size())))
                                       : q(model_.tr("İzin bekleniyor")));

    setNames(*gearButton_, q(model_.tr("Ayarlar")));
    // The icon depends on both colour and pixel ratio, so a change in either redraws it; other
    // syncs keep the icon already set.
    if (gearColour_ != colours.secondary || gearRatio_ != ratio) {
        gearColour_ = colours.secondary;
        gearRatio_ = ratio;
        gearButton_->setIcon(QIcon(Symbols::pixmap("gearshape", 16, colours.secondary, ratio)));
    }
    settingsAction_->setText(q(model_.tr("Ayarlar…")));
    accessibilityAction_->setText(q(model_.tr("Erişilebilirlik ayarları")));
    quitAction_->setText(q(model_.tr("Velomar’dan çık")));
}

}  // namespace velomar
