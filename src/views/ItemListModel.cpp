#include "views/ItemListModel.h"

namespace velomar {

ItemListModel::ItemListModel(QObject* parent) : QAbstractListModel(parent) {}

int ItemListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : size();
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= size()) return {};
    const ItemRecord& record = row(index.row()).item.record;
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(record.application);
        case IdRole:
            return QString::fromStdString(record.id);
        default:
            return {};
    }
}

std::optional<int> ItemListModel::rowOf(const std::string& id) const {
    auto found = rowOf_.find(id);
    if (found == rowOf_.end()) return std::nullopt;
    return found->second;
}

bool ItemListModel::sameIdentities(const std::vector<RowValues>& rows) const {
    if (rows.size() != rows_.size()) return false;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        if (rows[index].item.record.id != rows_[index].item.record.id) return false;
    }
    return true;
}

void ItemListModel::update(std::vector<RowValues> rows, bool visibilityDisabled,
                           AppLanguage language) {
    const bool everyRow = visibilityDisabled != visibilityDisabled_ || language != language_;
    visibilityDisabled_ = visibilityDisabled;
    language_ = language;

    if (!sameIdentities(rows)) {
        beginResetModel();
        rows_ = std::move(rows);
        reindex();
        endResetModel();
        return;
    }
    if (everyRow) {
        rows_ = std::move(rows);
        reindex();
        if (!rows_.empty()) emit dataChanged(index(0), index(size() - 1));
        return;
    }
    // Only the rows that really changed, each as its own range, so only they repaint.
    std::vector<int> changed;
    for (std::size_t at = 0; at < rows.size(); ++at) {
        if (rows[at] == rows_[at]) continue;
        rows_[at] = std::move(rows[at]);
        changed.push_back(static_cast<int>(at));
    }
    if (changed.empty()) return;
    reindex();
    for (int at : changed) emit dataChanged(index(at), index(at));
}

void ItemListModel::reindex() {
    rowOf_.clear();
    rowOf_.reserve(rows_.size());
    for (std::size_t at = 0; at < rows_.size(); ++at) {
        rowOf_.try_emplace(rows_[at].item.record.id, static_cast<int>(at));
    }
}

}  // namespace velomar
