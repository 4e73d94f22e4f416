#pragma once

#include "settings/AppLanguage.h"
#include "views/RowValues.h"

#include <QAbstractListModel>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velomar {

// The rows of the item list, keyed by item identity. A change that keeps the same
// identities in the same order updates the rows that differ in place (so the current
// and hovered rows stay and only they repaint); any other change resets the model.
class ItemListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1 };

    explicit ItemListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // `visibilityDisabled`: a scan or a move is under way; the open and hide/show controls
    // of every row are unavailable.
    void update(std::vector<RowValues> rows, bool visibilityDisabled, AppLanguage language);

    const RowValues& row(int index) const { return rows_[static_cast<std::size_t>(index)]; }
    int size() const { return static_cast<int>(rows_.size()); }
    std::optional<int> rowOf(const std::string& id) const;
    bool visibilityDisabled() const { return visibilityDisabled_; }
    AppLanguage language() const { return language_; }

private:
    bool sameIdentities(const std::vector<RowValues>& rows) const;
    void reindex();

    std::vector<RowValues> rows_;
    // Views into rows_' identities, rebuilt whenever rows_ is replaced.
    std::unordered_map<std::string_view, int> rowOf_;
    bool visibilityDisabled_ = false;
    AppLanguage language_ = AppLanguage::turkish();
};

}  // namespace velomar
