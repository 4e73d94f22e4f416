#pragma once

#include "menubar/MenuBarItem.h"
#include "model/ItemTable.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace velomar {

// The rows the panel lists, in order: items of one ItemTable, picked by place. A
// snapshot that shares what it reads, so copying it is cheap and it stays valid and
// unchanged whatever the model does next.
class VisibleItems {
public:
    using Places = std::vector<std::uint32_t>;

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = MenuBarItem;
        using difference_type = std::ptrdiff_t;
        using pointer = const MenuBarItem*;
        using reference = const MenuBarItem&;

        Iterator() = default;
        Iterator(const ItemTable* table, const std::uint32_t* place)
            : table_(table), place_(place) {}
        reference operator*() const { return (*table_)[*place_]; }
        pointer operator->() const { return &**this; }
        Iterator& operator++() {
            ++place_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++place_;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) {
            return a.place_ == b.place_;
        }

    private:
        const ItemTable* table_ = nullptr;
        const std::uint32_t* place_ = nullptr;
    };

    VisibleItems()
        : table_(std::make_shared<const ItemTable>()), places_(std::make_shared<const Places>()) {}
    VisibleItems(std::shared_ptr<const ItemTable> table, std::shared_ptr<const Places> places)
        : table_(std::move(table)), places_(std::move(places)) {}

    std::size_t size() const { return places_->size(); }
    bool empty() const { return places_->empty(); }
    const MenuBarItem& operator[](std::size_t row) const { return (*table_)[(*places_)[row]]; }
    const MenuBarItem& front() const { return (*this)[0]; }
    Iterator begin() const { return {table_.get(), places_->data()}; }
    Iterator end() const { return {table_.get(), places_->data() + places_->size()}; }

    // Where each row's item sits in the table.
    const Places& places() const { return *places_; }
    const ItemTable& table() const { return *table_; }
    // Whether both list the same rows from the same items, without comparing them.
    bool sameAs(const VisibleItems& other) const {
        return table_ == other.table_ && places_ == other.places_;
    }
    const std::shared_ptr<const ItemTable>& sharedTable() const { return table_; }

private:
    std::shared_ptr<const ItemTable> table_;
    std::shared_ptr<const Places> places_;
};

}  // namespace velomar
