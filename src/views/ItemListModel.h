#pragma once

#include "model/VisibleItems.h"
#include "rules/ItemRecord.h"
#include "settings/AppLanguage.h"
#include "views/RowValues.h"

#include <QAbstractListModel>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velomar {

class MenuModel;

// The rows of the item list: the model's visible items, held as the model's own
// snapshot (no copy of an item), with the favourites, the hidden set and the moving
// item as of the last update. An update that keeps the same identities in the same
// order reports only the rows that differ (so the current and hovered rows stay and
// only the changed ones repaint); any other update resets the model.
class ItemListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1 };

    explicit ItemListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Takes the rows and their state from the model.
    void update(const MenuModel& model);

    const MenuBarItem& item(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    RowValues row(int index) const;
    int size() const { return static_cast<int>(rows_.size()); }
    std::optional<int> rowOf(std::string_view id) const;
    // The row whose icon is being moved, if it is listed.
    std::optional<int> movingRow() const;
    // Keeps the items of the rows alive, e.g. while a row's action runs.
    const std::shared_ptr<const ItemTable>& items() const { return rows_.sharedTable(); }
    // A scan or a move is under way; the open and hide/show controls of every row are
    // unavailable.
    bool visibilityDisabled() const { return visibilityDisabled_; }
    // Why the menu bar lets no item be hidden or shown; empty where it does.
    const std::string& hidingUnavailable() const { return hidingUnavailable_; }
    AppLanguage language() const { return language_; }

private:
    bool sameIdentities(const VisibleItems& rows) const;
    // The rows whose drawing differs between the present state and the one given.
    std::vector<int> changedRows(const VisibleItems& before, const IdentitySet& favorites,
                                 const IdentitySet& hiddenIDs,
                                 const std::optional<std::string>& moving) const;
    void reindex();

    VisibleItems rows_;
    // The row of each place of the table, -1 where the item is not listed.
    std::vector<int> rowOfPlace_;
    IdentitySet favorites_;
    IdentitySet hiddenIDs_;
    std::optional<std::string> moving_;
    bool visibilityDisabled_ = false;
    std::string hidingUnavailable_;
    AppLanguage language_ = AppLanguage::turkish();
};

}  // namespace velomar
