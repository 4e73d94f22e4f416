/*
 * Builds a search field, a list and a quit button over the model. Typed text goes to the model as
 * its query, and each change the model signals runs reload(), which fills the list from the
 * model's visible items.
 */
#include "app/qt/PanelPlaceholder.h"

#include "model/MenuModel.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velomar {

PanelPlaceholder::PanelPlaceholder(MenuModel& model, const ProcessEnvironment& /*process*/,
                                   QWidget* parent)
    : QWidget(parent), model_(model), search_(new QLineEdit(this)), list_(new QListWidget(this)) {
    search_->setObjectName("searchField");
    search_->setAccessibleName("Search");
    list_->setObjectName("itemList");
    list_->setAccessibleName("Items");
    auto* quit = new QPushButton("Quit", this);
    quit->setObjectName("quitButton");
    quit->setAccessibleName("Quit");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(search_);
    layout->addWidget(list_);
    layout->addWidget(quit);

    connect(search_, &QLineEdit::textChanged, this,
            [this](const QString& text) { model_.setQuery(text.toStdString()); });
    connect(quit, &QPushButton::clicked, this, [this] {
        // Checked at click time because the handler is set after construction; calling an empty
        // std::function would throw.
        if (quit_) quit_();
    });
    connection_ = model_.observe([this] { reload(); });
    // Fills the list at once instead of waiting for the first change signal.
    reload();
}

void PanelPlaceholder::setQuitHandler(std::function<void()> quit) { quit_ = std::move(quit); }

void PanelPlaceholder::focusSearchField() { search_->setFocus(Qt::PopupFocusReason); }

void PanelPlaceholder::reload() {
    // Rows are rebuilt from nothing, so none is duplicated, but a selection does not survive.
    list_->clear();
    for (const DiscoveredItem& item : model_.visible()) {
        list_->addItem(QString::fromStdString(item.record.application + " — " + item.record.title));
    }
}

}  // namespace velomar
