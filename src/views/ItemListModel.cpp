/*
 * Keeps the rows of a list in step with a MenuModel and reports as little change as it can.
 * update() takes a new snapshot and then follows one of three paths: a reset when the identities
 * or their order differ, one range over all rows when something shared by every row changed, or
 * ranges of just the rows that differ. Lookups by id go through rowOfPlace_, so the index must be
 * rebuilt before anything asks for a row of a new snapshot.
 */
#include "views/ItemListModel.h"

#include "model/MenuModel.h"

#include <algorithm>
#include <utility>

namespace velomar {
namespace {

// Calls `each` with every identity in exactly one of the two sets.
template <typename Each>
void forEachDifference(const IdentitySet& a, const IdentitySet& b, Each each) {
    // A single merge pass that relies on both sets iterating in ascending order. For {a, c} and
    // {b, c} it reports a, then b, and steps over c on both sides. Once one set runs out, the rest
    // of the other is all difference.
    auto left = a.begin();
    auto right = b.begin();
    while (left != a.end() || right != b.end()) {
        if (right == b.end() || (left != a.end() && *left < *right)) {
            each(*left++);
        } else if (left == a.end() || *right < *left) {
            each(*right++);
        } else {
            ++left;
            ++right;
        }
    }
}

}  // namespace

ItemListModel::ItemListModel(QObject* parent) : QAbstractListModel(parent) {}

int ItemListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : size();
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= size()) return {};
    const ItemRecord& record = item(index.row()).record;
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(record.application);
        case IdRole:
            return QString::fromStdString(record.id);
        default:
            return {};
    }
}

RowValues ItemListModel::row(int index) const {
    const MenuBarItem& shown = item(index);
    const std::string& id = shown.record.id;
    // The item's own reason takes precedence over the one for the whole menu bar.
    const std::string_view hidingUnavailable =
        shown.hidingUnavailable ? std::string_view(*shown.hidingUnavailable) : hidingUnavailable_;
    return RowValues{shown, favorites_.contains(id), hiddenIDs_.contains(id),
                     moving_ && *moving_ == id, hidingUnavailable};
}

std::optional<int> ItemListModel::rowOf(std::string_view id) const {
    // The table may know items that the rows leave out. Their place maps to -1, which gives the
    // same empty result as an unknown id.
    const std::optional<std::uint32_t> place = rows_.table().find(id);
    if (!place || rowOfPlace_[*place] < 0) return std::nullopt;
    return rowOfPlace_[*place];
}

std::optional<int> ItemListModel::movingRow() const {
    return moving_ ? rowOf(*moving_) : std::nullopt;
}

bool ItemListModel::sameIdentities(const VisibleItems& rows) const {
    // Cheapest tests first. Within one table equal places mean equal ids; across two tables the
    // ids are compared one by one. The items' contents may still differ, which changedRows() finds
    // out.
    if (rows.sameAs(rows_)) return true;
    if (rows.size() != rows_.size()) return false;
    if (rows.sharedTable() == rows_.sharedTable()) return rows.places() == rows_.places();
    for (std::size_t at = 0; at < rows.size(); ++at) {
        if (rows[at].record.id != rows_[at].record.id) return false;
    }
    return true;
}

std::vector<int> ItemListModel::changedRows(const VisibleItems& before,
                                            const IdentitySet& favorites,
                                            const IdentitySet& hiddenIDs,
                                            const std::optional<std::string>& moving) const {
    std::vector<int> changed;
    // Runs when rows_ is already new while the favourites, hidden set and moving item are still
    // old. Both snapshots must list the same ids in the same order, as update() has checked, so
    // they can be compared index by index.
    if (before.sharedTable() != rows_.sharedTable()) {
        for (std::size_t at = 0; at < rows_.size(); ++at) {
            if (!(before[at] == rows_[at])) changed.push_back(static_cast<int>(at));
        }
    }
    const auto mark = [&](const std::string& id) {
        if (const std::optional<int> at = rowOf(id)) changed.push_back(*at);
    };
    forEachDifference(favorites_, favorites, mark);
    forEachDifference(hiddenIDs_, hiddenIDs, mark);
    if (moving_ != moving) {
        if (moving_) mark(*moving_);
        if (moving) mark(*moving);
    }
    // A row can be marked more than once: 4, 1, 4 becomes 1, 4. The search for runs in update()
    // needs ascending rows without duplicates.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    return changed;
}

void ItemListModel::update(const MenuModel& model) {
    VisibleItems rows = model.visible();
    const bool visibilityDisabled = model.scanning() || model.movingID().has_value();
    std::string hidingUnavailable = model.hidingUnavailableReason().value_or("");
    // Has to be worked out before the members below take the new values, or nothing would differ.
    const bool everyRow = visibilityDisabled != visibilityDisabled_ ||
                          model.language() != language_ || hidingUnavailable != hidingUnavailable_;
    visibilityDisabled_ = visibilityDisabled;
    hidingUnavailable_ = std::move(hidingUnavailable);
    language_ = model.language();
    const auto takeState = [&] {
        if (favorites_ != model.favorites()) favorites_ = model.favorites();
        if (hiddenIDs_ != model.hiddenIDs()) hiddenIDs_ = model.hiddenIDs();
        moving_ = model.movingID();
    };

    if (!sameIdentities(rows)) {
        beginResetModel();
        rows_ = std::move(rows);
        reindex();
        takeState();
        endResetModel();
        return;
    }
    const VisibleItems before = std::exchange(rows_, std::move(rows));
    if (before.sharedTable() != rows_.sharedTable()) reindex();
    if (everyRow) {
        takeState();
        if (!rows_.empty()) emit dataChanged(index(0), index(size() - 1));
        return;
    }
    // Must come before takeState(), which overwrites the old sets this compares with.
    const std::vector<int> changed =
        changedRows(before, model.favorites(), model.hiddenIDs(), model.movingID());
    takeState();
    // Runs of neighbouring rows as one range each, so that only they repaint.
    for (std::size_t first = 0; first < changed.size();) {
        // Changed rows 1, 2, 3 and 7 are reported as 1 to 3 and 7 to 7.
        std::size_t last = first;
        while (last + 1 < changed.size() && changed[last + 1] == changed[last] + 1) ++last;
        emit dataChanged(index(changed[first]), index(changed[last]));
        first = last + 1;
    }
}

void ItemListModel::reindex() {
    // Sized by the table, not by the rows. A table of five with places {3, 0} gives {1, -1, -1, 0,
    // -1}.
    rowOfPlace_.assign(rows_.table().size(), -1);
    const VisibleItems::Places& places = rows_.places();
    for (std::size_t at = 0; at < places.size(); ++at) {
        rowOfPlace_[places[at]] = static_cast<int>(at);
    }
}

}  // namespace velomar
