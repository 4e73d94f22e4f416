#include "tray/TrayMenuBar.h"

#include "menubar/MenuBarMessages.h"
#include "rules/ItemIdentity.h"
#include "settings/IdentitySetFile.h"
#include "tray/TrayMessages.h"
#include "tray/bus/BusCalls.h"
#include "tray/bus/BusNames.h"
#include "tray/hiding/PlasmaTrayScript.h"
#include "tray/menus/TrayMenuSession.h"

#include <QDBusMessage>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSet>

#include <map>
#include <set>
#include <string_view>

namespace velomar {

namespace {

// What a listed item leads back to: its watcher entry, and what it said last, so that a
// rescan that found it unchanged changes no row.
class TrayItemHandle final : public MenuBarItemHandle {
public:
    TrayItemHandle(QString entry, std::shared_ptr<const ItemProperties> properties)
        : entry(std::move(entry)), properties(std::move(properties)) {}
    bool sameAs(const MenuBarItemHandle& other) const override {
        const auto* tray = dynamic_cast<const TrayItemHandle*>(&other);
        return tray && tray->entry == entry &&
               (tray->properties == properties || *tray->properties == *properties);
    }
    const QString entry;
    const std::shared_ptr<const ItemProperties> properties;
};

const TrayItemHandle* handleOf(const MenuBarItem& item) {
    return dynamic_cast<const TrayItemHandle*>(item.handle.get());
}

// Large pictures are scaled down once here rather than at every paint of the row.
std::shared_ptr<const ImagePixels> rowPixels(const IconPixmap& pixmap) {
    constexpr int side = TrayMenuBar::rowIconPixels * 2;
    auto pixels = std::make_shared<ImagePixels>();
    if (pixmap.width <= side && pixmap.height <= side) {
        *pixels = ImagePixels{pixmap.width, pixmap.height, pixmap.argb};
        return pixels;
    }
    QImage image(reinterpret_cast<const uchar*>(pixmap.argb.data()), pixmap.width, pixmap.height,
                 pixmap.width * 4, QImage::Format_ARGB32);
    const QImage scaled = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32);
    pixels->width = scaled.width();
    pixels->height = scaled.height();
    pixels->argb.resize(static_cast<std::size_t>(scaled.width()) * scaled.height());
    for (int y = 0; y < scaled.height(); ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(scaled.constScanLine(y));
        std::copy(line, line + scaled.width(),
                  pixels->argb.begin() + static_cast<std::ptrdiff_t>(y) * scaled.width());
    }
    return pixels;
}

std::optional<Image> iconOf(const ItemProperties& properties) {
    const std::optional<IconPixmap> pixmap =
        IconPixmaps::best(properties.iconPixmaps, TrayMenuBar::rowIconPixels);
    if (properties.iconName.empty() && !pixmap) return std::nullopt;
    Image image;
    image.name = properties.iconName;
    image.themePath = properties.iconThemePath;
    if (pixmap) image.pixels = rowPixels(*pixmap);
    return image;
}

QPoint defaultAnchor() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().topRight() : QPoint();
}

}  // namespace

TrayMenuBar::TrayMenuBar(TraySession& session, Scheduler& main,
                         std::optional<std::filesystem::path> hiddenFile, Random& random,
                         QObject* parent)
    : QObject(parent),
      session_(session),
      main_(main),
      hiddenFile_(std::move(hiddenFile)),
      random_(random),
      anchor_(defaultAnchor) {
    if (hiddenFile_) hidden_ = IdentitySetFile::read(*hiddenFile_);
    session_.host().setChangeHandler([this] { hostChanged(); });
}

TrayMenuBar::~TrayMenuBar() { session_.host().setChangeHandler(nullptr); }

std::vector<std::string> TrayMenuBar::identities(const std::vector<const TrayItem*>& items) {
    std::vector<TrayNaming::Keyed> keys;
    keys.reserve(items.size());
    for (const TrayItem* item : items)
        keys.push_back(
            {TrayNaming::ownerKey(item->owner, *item->properties), item->properties->id});
    return TrayNaming::identities(keys);
}

std::vector<TrayMenuBar::Listed> TrayMenuBar::listed() {
    const std::vector<const TrayItem*> items = session_.host().readyItems();
    const std::vector<std::string> ids = identities(items);

    const bool canHide = hidingUnavailableReason() == std::nullopt;
    std::vector<Listed> result;
    result.reserve(items.size());
    std::map<QString, RowIcon> icons;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TrayItem& source = *items[i];
        MenuBarItem item;
        item.record.id = ids[i];
        item.record.application = TrayNaming::application(source.owner, *source.properties);
        item.record.title = TrayNaming::title(*source.properties);
        // What the user hid, and what its application says needs no place in a tray now.
        const bool hiddenByUser = canHide && hidden_.contains(ids[i]);
        const bool passive = source.properties->status == "Passive";
        item.record.possiblyHidden = hiddenByUser || passive;
        if (passive && !hiddenByUser)
            item.hidingUnavailable = std::string(TrayMessages::passiveItem);
        // Decoded again only when the item answered something new: the picture keeps its
        // pixels, and every row and comparison of an unchanged item stays cheap.
        auto cached = rowIcons_.find(source.entry);
        if (cached == rowIcons_.end() || cached->second.from != source.properties) {
            cached = rowIcons_
                         .insert_or_assign(source.entry,
                                           RowIcon{source.properties, iconOf(*source.properties)})
                         .first;
        }
        item.icon = cached->second.icon;
        icons.insert(*cached);
        item.handle = std::make_shared<TrayItemHandle>(source.entry, source.properties);
        result.push_back({std::move(item), &source});
    }
    rowIcons_ = std::move(icons);
    return result;
}

void TrayMenuBar::scan(std::vector<MenuBarItem> known, ScanCompletion done) {
    // A scan asked for by the user (the panel opening, Refresh) reads the bus again, and
    // what it brings arrives as changes; one that follows such a change does not, or
    // every change would start the next.
    if (!answeringChange_) session_.reread();
    std::weak_ptr<const bool> alive = alive_;
    main_.post([this, alive, known = std::move(known), done = std::move(done)]() mutable {
        if (alive.expired()) return;
        Scan result;
        for (Listed& entry : listed()) result.fresh.push_back(std::move(entry.item));
        result.known = Scan::reread(result.fresh, std::move(known));
        done(std::move(result));
    });
}

const TrayItem* TrayMenuBar::sourceOf(const TraySession& session, const MenuBarItem& item) {
    const TrayItemHandle* handle = handleOf(item);
    return handle ? const_cast<TraySession&>(session).host().find(handle->entry) : nullptr;
}

bool TrayMenuBar::isAlive(const MenuBarItem& item) const {
    const TrayItemHandle* handle = handleOf(item);
    return handle && const_cast<TraySession&>(session_).host().contains(handle->entry);
}

void TrayMenuBar::open(const MenuBarItem& item, OpenCompletion done) {
    // Always answered later, on the main scheduler, and once.
    auto finish = std::make_shared<OpenCompletion>(
        [this, alive = std::weak_ptr<const bool>(alive_),
         done = std::move(done)](std::optional<std::string> message) mutable {
            main_.post([alive, done = std::move(done), message = std::move(message)] {
                if (!alive.expired()) done(message);
            });
        });
    const TrayItem* source = sourceOf(session_, item);
    if (!source) {
        (*finish)(std::string(MenuBarMessages::openFailed));
        return;
    }
    QPoint at = anchor_ ? anchor_() : defaultAnchor();
    MenuOwner owner;
    if (host_) {
        const HostedMenu hosted = host_(item.record.id);
        at = hosted.at;
        owner = MenuOwner(hosted.window);
    }
    const QString service = source->connection.isEmpty()
                                ? QString::fromStdString(source->address.service)
                                : source->connection;
    if (source->properties->menu) {
        // The menu is named as the item's row is, for a screen reader.
        const std::string& title =
            item.record.application.empty() ? item.record.title : item.record.application;
        TrayMenuSession::open(
            session_.connection(), service, QString::fromStdString(*source->properties->menu),
            QString::fromStdString(title), at, openTimeoutMs,
            [finish](std::optional<std::string> message) { (*finish)(std::move(message)); },
            std::move(owner));
        return;
    }
    openWithoutMenu(*source, source->properties->itemIsMenu, at, finish);
}

void TrayMenuBar::openWithoutMenu(const TrayItem& item, bool contextMenu, QPoint at,
                                  std::shared_ptr<OpenCompletion> done) {
    const QString service =
        item.connection.isEmpty() ? QString::fromStdString(item.address.service) : item.connection;
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, QString::fromStdString(item.address.path), BusCalls::itemInterface,
        contextMenu ? QStringLiteral("ContextMenu") : QStringLiteral("Activate"));
    call << at.x() << at.y();
    BusCalls::send(
        session_.connection(), call, openTimeoutMs, this, [done](const QDBusMessage& answer) {
            if (answer.type() == QDBusMessage::ReplyMessage) {
                (*done)(std::nullopt);
            } else if (answer.errorName() == QLatin1String(BusNames::unknownMethodError)) {
                (*done)(std::string(MenuBarMessages::openUnsupported));
            } else {
                (*done)(std::string(MenuBarMessages::openFailed));
            }
        });
}

std::optional<std::string> TrayMenuBar::hidingUnavailableReason() const {
    if (session_.started() && session_.hiding() != TraySession::Hiding::unavailable)
        return std::nullopt;
    return std::string(TrayMessages::hidingUnavailable);
}

Task<std::optional<std::string>> TrayMenuBar::setHidden(const MenuBarItem& item, bool hide,
                                                        StatusItemRef) {
    // Finishes on the main thread and never inside the call.
    co_await sleepFor(main_, Duration::zero());
    if (auto reason = hidingUnavailableReason()) co_return reason;
    if (hiding_) co_return std::string(TrayMessages::hidingBusy);
    const TrayItem* source = sourceOf(session_, item);
    if (!source) co_return std::string(TrayMessages::itemGone);

    hiding_ = true;
    std::optional<std::string> message;
    if (session_.hiding() == TraySession::Hiding::plasma) {
        const std::string itemID = source->properties->id;
        auto starter = [this, itemID, hide](Resolver<std::optional<std::string>> resolve) {
            PlasmaTrayScript::apply(
                session_.connection(), itemID, hide, this,
                [resolve](std::optional<std::string> refusal) { resolve(refusal); });
        };
        message = co_await completion<std::optional<std::string>>(main_, starter);
    }
    if (!message) {
        if (hide) {
            hidden_.insert(item.record.id);
        } else {
            hidden_.erase(item.record.id);
        }
        pushEntryStates();
        if (hiddenFile_) {
            if (auto failure = IdentitySetFile::write(*hiddenFile_, hidden_, random_))
                message =
                    std::string(TrayMessages::hiddenSaveFailed) + failure->localizedDescription;
        }
    }
    hiding_ = false;
    co_return message;
}

void TrayMenuBar::pushEntryStates() {
    const std::vector<const TrayItem*> items = session_.host().readyItems();
    const std::vector<std::string> ids = identities(items);
    QStringList hidden;
    // An item that restarts registers again before its old registration is gone: for that
    // while the new one is a later occurrence of the same owner and Id, so its identity is
    // not the hidden one. Such an entry beside a hidden one stays unsettled (kept from other
    // hosts, for a while at the most) until the old one goes and it takes its identity.
    std::set<std::string_view> hiddenKeys;
    QSet<QString> held;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string_view key =
            std::string_view(ids[i]).substr(0, ids[i].rfind(ItemIdentity::separator));
        if (hidden_.contains(ids[i])) {
            hidden.append(items[i]->entry);
            hiddenKeys.insert(key);
        } else if (hiddenKeys.contains(key)) {
            held.insert(items[i]->entry);
        }
    }
    QStringList settled = session_.host().settledEntries();
    settled.removeIf([&held](const QString& entry) { return held.contains(entry); });
    hidden.sort();
    settled.sort();
    if (hidden == pushedHidden_ && settled == pushedSettled_) return;
    pushedHidden_ = hidden;
    pushedSettled_ = settled;
    session_.setEntryStates(settled, hidden);
}

void TrayMenuBar::hostChanged() {
    // A new item is announced to other hosts, or kept from them when it comes back under
    // a hidden identity, as soon as its identity is known.
    pushEntryStates();
    if (changePosted_) return;
    changePosted_ = true;
    std::weak_ptr<const bool> alive = alive_;
    main_.post([this, alive] {
        if (alive.expired()) return;
        changePosted_ = false;
        answeringChange_ = true;
        if (changeHandler_) changeHandler_();
        answeringChange_ = false;
    });
}

void TrayMenuBar::setChangeHandler(std::function<void()> handler) {
    changeHandler_ = std::move(handler);
}

}  // namespace velomar
