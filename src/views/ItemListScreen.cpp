/*
 * Lays out the search field, the list switcher, the list or its empty state, a message banner and
 * hints, and ties them to a MenuModel. Signals from the widgets only call the model; what it then
 * holds comes back through sync(), which writes it into the widgets and has syncList() update the
 * rows. Between an input and the next sync() the list may show older rows than the model has.
 * shownQuery_ therefore records the query the list was last synced with, and opening a row by
 * Return starts from the model, not from the list.
 */
#include "views/ItemListScreen.h"

#include "model/MenuModel.h"
#include "platform/Task.h"
#include "views/ItemListModel.h"
#include "views/ItemListView.h"
#include "views/PanelFonts.h"
#include "views/RoleLabel.h"
#include "views/SearchRow.h"
#include "views/SegmentedControl.h"
#include "views/SymbolButton.h"
#include "views/SymbolLabel.h"
#include "views/WidgetText.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <string_view>

namespace velomar {
namespace {

// The item `id` when the rows list it.
const MenuBarItem* listed(const VisibleItems& rows, std::string_view id) {
    // Being in the table is not enough, since the rows may leave the item out, so its place must
    // also be among theirs. The pointer refers into the table and is good only while a snapshot
    // keeps that table alive.
    const std::optional<std::uint32_t> place = rows.table().find(id);
    if (!place) return nullptr;
    const VisibleItems::Places& places = rows.places();
    return std::find(places.begin(), places.end(), *place) != places.end() ? &rows.table()[*place]
                                                                           : nullptr;
}

}  // namespace

ItemListScreen::ItemListScreen(MenuModel& model, ItemIconCache& itemIcons, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 0, 16, 12);
    layout->setSpacing(12);

    auto* searchRow = new SearchRow(this);
    auto* searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(10, 10, 10, 10);
    searchLayout->setSpacing(8);
    // Made without a parent: adding it to the layout gives it to searchRow, which then owns it.
    searchLayout->addWidget(new SymbolLabel("magnifyingglass", 14, ColourRole::secondary));
    searchField_ = new QLineEdit(searchRow);
    searchField_->setObjectName("searchField");
    searchField_->setFrame(false);
    searchField_->setFont(PanelFonts::body());
    searchField_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // A transparent base lets the search row behind the field show through, where the field would
    // otherwise fill its own background.
    QPalette transparent = searchField_->palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    searchField_->setPalette(transparent);
    // Events of the field pass through eventFilter() before the field sees them, which is how the
    // arrow keys get to the list.
    searchField_->installEventFilter(this);
    searchLayout->addWidget(searchField_, 1);
    clearButton_ = new SymbolButton("xmark.circle.fill", 14, ColourRole::secondary, searchRow);
    clearButton_->setObjectName("clearSearchButton");
    searchLayout->addWidget(clearButton_);
    layout->addWidget(searchRow);

    // Segment 0 stands for the visible items and segment 1 for the hidden ones. The
    // segmentRequested handler and sync() both depend on this numbering.
    switcher_ = new SegmentedControl(2, this);
    switcher_->setObjectName("listSwitcher");
    switcher_->segment(0)->setObjectName("visibleSegment");
    switcher_->segment(1)->setObjectName("hiddenSegment");
    layout->addWidget(switcher_);

    searchHint_ = new RoleLabel(PanelFonts::caption(), ColourRole::secondary, this);
    searchHint_->setObjectName("searchHint");
    searchHint_->setAlignment(Qt::AlignCenter);
    layout->addWidget(searchHint_);

    // A stack of two pages, the list and the empty state, of which syncList() picks one by the
    // number of rows.
    listArea_ = new QStackedWidget(this);
    listModel_ = new ItemListModel(this);
    list_ = new ItemListView(*listModel_, itemIcons, listArea_);
    list_->setObjectName("itemList");
    listArea_->addWidget(list_);

    emptyState_ = new QWidget(listArea_);
    emptyState_->setObjectName("emptyState");
    auto* emptyLayout = new QVBoxLayout(emptyState_);
    emptyLayout->setContentsMargins(20, 20, 20, 20);
    emptyLayout->setSpacing(10);
    // This stretch and the equal one after the explanation keep the symbol and texts centred
    // vertically.
    emptyLayout->addStretch(1);
    emptySymbol_ = new SymbolLabel("tray", 30, ColourRole::secondary, emptyState_);
    emptyLayout->addWidget(emptySymbol_, 0, Qt::AlignHCenter);
    emptyTitle_ = new RoleLabel(PanelFonts::headline(), ColourRole::primary, emptyState_);
    emptyTitle_->setObjectName("emptyTitle");
    emptyTitle_->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyTitle_);
    emptyExplanation_ = new RoleLabel(PanelFonts::caption(), ColourRole::secondary, emptyState_);
    emptyExplanation_->setObjectName("emptyExplanation");
    emptyExplanation_->setAlignment(Qt::AlignCenter);
    emptyExplanation_->setWordWrap(true);
    emptyLayout->addWidget(emptyExplanation_);
    emptyLayout->addStretch(1);
    listArea_->addWidget(emptyState_);
    // The only entry of the outer layout with a stretch, so the list area takes the height the
    // others leave over.
    layout->addWidget(listArea_, 1);

    banner_ = new QWidget(this);
    banner_->setObjectName("messageBanner");
    auto* bannerLayout = new QHBoxLayout(banner_);
    bannerLayout->setContentsMargins(0, 0, 0, 0);
    bannerLayout->setSpacing(8);
    bannerText_ = new RoleLabel(PanelFonts::caption(), ColourRole::orange, banner_);
    bannerText_->setObjectName("bannerMessage");
    bannerText_->setWordWrap(true);
    bannerLayout->addWidget(bannerText_, 1, Qt::AlignTop);
    bannerClose_ = new SymbolButton("xmark.circle", 14, ColourRole::secondary, banner_);
    bannerClose_->setObjectName("dismissMessageButton");
    bannerLayout->addWidget(bannerClose_, 0, Qt::AlignTop);
    layout->addWidget(banner_);

    usageHint_ = new RoleLabel(PanelFonts::system(10), ColourRole::secondary, this);
    usageHint_->setObjectName("usageHint");
    usageHint_->setWordWrap(true);
    layout->addWidget(usageHint_);

    // textEdited fires for the user's edits but not for setText(), so the query that sync() writes
    // into the field does not come back here as a new one.
    connect(searchField_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.setQuery(text.toStdString()); });
    connect(searchField_, &QLineEdit::returnPressed, this, &ItemListScreen::openHighlightedRow);
    // Changes the model alone; the field is emptied when sync() next compares its text with the
    // query.
    connect(clearButton_, &QAbstractButton::clicked, this, [this] { model_.setQuery(""); });
    connect(switcher_, &SegmentedControl::segmentRequested, this,
            [this](int index) { model_.setHiddenOnly(index == 1); });
    connect(bannerClose_, &QAbstractButton::clicked, this, [this] { model_.clearError(); });
    // The press brings the row's values instead of a row number, so the action applies to the item
    // that was pressed, wherever it is listed by now.
    connect(list_, &ItemListView::controlPressed, this,
            [this](const RowValues& row, RowControl control) {
                switch (control) {
                    case RowControl::open:
                        model_.open(row.item);
                        break;
                    // The item's menu, where it keeps one apart from its main action (an
                    // icon of the older X11 tray: its right-button menu).
                    case RowControl::chevron:
                        model_.openMenu(row.item);
                        break;
                    case RowControl::visibility:
                        model_.toggleVisibility(row.item);
                        break;
                    case RowControl::favorite:
                        model_.favorite(row.item.record.id);
                        break;
                }
            });
}

void ItemListScreen::highlightFirstRow() { list_->highlightFirstRow(); }

void ItemListScreen::openHighlightedRow() {
    // The list catches up with the model once per turn of the event loop, and Return may
    // come first (right after a keystroke, a star or a rescan): the row is taken from the
    // model's rows of now. That is the first one, unless the keys chose an item of the
    // query still shown and the rows still list it.
    const VisibleItems rows = model_.visible();
    if (rows.empty()) return;
    // A choice counts only if the list was synced with the present query. If the list still shows
    // "wi" and Return follows right after the "f" of "wif", the choice made under "wi" is ignored
    // and the first row for "wif" opens.
    const std::optional<std::string> chosen =
        model_.query() == shownQuery_ ? list_->chosenItem() : std::nullopt;
    // The chosen item may have dropped out of the rows, for instance through a rescan; the null
    // from listed() then leads to the first row too.
    const MenuBarItem* item = chosen ? listed(rows, *chosen) : nullptr;
    model_.open(item != nullptr ? *item : rows.front());
}

bool ItemListScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched != searchField_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // The field steers the list: while it has the keyboard, the row Return opens
            // is drawn highlighted.
            list_->setHighlightShown(event->type() == QEvent::FocusIn);
            // Goes on to the base class, which does not consume the event, so the field still
            // handles its own change of focus.
            break;
        case QEvent::KeyPress: {
            // The list follows the arrow and page keys while the focus stays in the field.
            auto* keys = static_cast<QKeyEvent*>(event);
            const int key = keys->key();
            // Other keys, among them Left, Right, Home and End, stay with the field for moving the
            // caret and editing.
            if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_PageUp &&
                key != Qt::Key_PageDown) {
                break;
            }
            // With the empty state showing there is no row to move to. The key is still consumed
            // below, so it acts the same way on the field in both cases.
            if (listArea_->currentWidget() == list_) {
                // sendEvent() delivers before it returns, so the copy can live on the stack. The
                // modifiers go along for the list to interpret.
                QKeyEvent copy(QEvent::KeyPress, key, keys->modifiers());
                // Qt's list tells a screen reader of its new current row itself.
                QCoreApplication::sendEvent(list_, &copy);
            }
            return true;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void ItemListScreen::syncList() {
    // Comes first because the highlight and the choice of page below must go by the new rows.
    listModel_->update(model_);
    // A new query starts again from its first result.
    if (model_.query() != shownQuery_) {
        // Set only after the rows were updated: from here on, openHighlightedRow() accepts what
        // the list has chosen as belonging to this query.
        shownQuery_ = model_.query();
        list_->highlightFirstRow();
    }
    setNames(*list_, q(model_.tr(model_.hiddenOnly() ? "Gizlenenler" : "Görünenler")));
    listArea_->setCurrentWidget(listModel_->size() == 0 ? emptyState_ : list_);
}

void ItemListScreen::sync() {
    const QString placeholder = q(model_.tr("Uygulama veya menü ara"));
    if (searchField_->placeholderText() != placeholder)
        searchField_->setPlaceholderText(placeholder);
    setNames(*searchField_, placeholder);
    const QString query = q(model_.query());
    // setText() moves the caret to the end, so it is skipped when the field already holds the
    // query. Otherwise typing in the middle of a word would throw the caret to the end at the next
    // sync.
    if (searchField_->text() != query) searchField_->setText(query);
    clearButton_->setVisible(!model_.query().empty());
    setNames(*clearButton_, q(model_.tr("Aramayı temizle")));

    setNames(*switcher_, q(model_.tr("Görünüm")));
    for (int index = 0; index < 2; ++index) {
        QAbstractButton* segment = switcher_->segment(index);
        const QString text = q(model_.tr(index == 0 ? "Görünenler" : "Gizlenenler"));
        if (segment->text() != text) segment->setText(text);
        setNames(*segment, text);
    }
    switcher_->setCurrent(model_.hiddenOnly() ? 1 : 0);

    searchHint_->showText(q(model_.tr("Görünenler ve gizlenenlerde aranıyor")));
    // A query of spaces alone shows no hint, while the clear button, which tests the untrimmed
    // query, does appear so that the spaces can be removed.
    searchHint_->setVisible(!query.trimmed().isEmpty());

    syncList();
    // An empty list during a scan may only mean that the items have not been found yet, so symbol
    // and title report the search instead of an empty result.
    emptySymbol_->setSymbol(model_.scanning() ? "ellipsis" : "tray");
    emptyTitle_->showText(
        q(model_.tr(model_.scanning() ? "Menü öğeleri aranıyor…" : "Gösterilecek öğe yok")));
    emptyExplanation_->showText(
        q(model_.tr(model_.query().empty() ? "Diğer listeye geçin veya listeyi yenileyin."
                                           : "Başka bir uygulama adıyla aramayı deneyin.")));

    banner_->setVisible(model_.error().has_value());
    // Without an error the label keeps its last text, which is not seen because the banner around
    // it is hidden.
    if (model_.error()) bannerText_->showText(q(model_.tr(*model_.error())));
    const QString dismiss = q(model_.tr("Mesajı kapat"));
    setNames(*bannerClose_, dismiss);
    if (bannerClose_->toolTip() != dismiss) bannerClose_->setToolTip(dismiss);

    usageHint_->showText(
        q(model_.tr("Göz ile gizleyin veya gösterin. Ok menüyü açar; yıldız favorilere ekler.")));
}

}  // namespace velomar
