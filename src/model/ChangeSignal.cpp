#include "model/ChangeSignal.h"

#include <algorithm>
#include <utility>

namespace velomar {

struct ChangeSignal::Connection::Slot {
    Observer observer;
    bool connected = true;
};

ChangeSignal::Connection& ChangeSignal::Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        disconnect();
        slot_ = std::move(other.slot_);
    }
    return *this;
}

ChangeSignal::Connection::~Connection() { disconnect(); }

void ChangeSignal::Connection::disconnect() {
    if (auto slot = slot_.lock()) {
        slot->connected = false;
        // The observer may own what it captured; let it go now rather than at the
        // signal's next notification.
        slot->observer = nullptr;
    }
    slot_.reset();
}

bool ChangeSignal::Connection::connected() const {
    auto slot = slot_.lock();
    return slot && slot->connected;
}

ChangeSignal::Connection ChangeSignal::connect(Observer observer) {
    auto slot = std::make_shared<Connection::Slot>();
    slot->observer = std::move(observer);
    slots_.push_back(slot);
    return Connection(slot);
}

void ChangeSignal::notify() {
    std::erase_if(slots_, [](const auto& slot) { return !slot->connected; });
    // A snapshot, so that observers can connect and disconnect while we walk it;
    // the shared pointers keep each slot alive while its observer runs.
    auto snapshot = slots_;
    for (const auto& slot : snapshot) {
        if (!slot->connected) continue;
        Observer observer = slot->observer;  // may disconnect itself while running
        if (observer) observer();
    }
}

std::size_t ChangeSignal::observerCount() const {
    return static_cast<std::size_t>(
        std::count_if(slots_.begin(), slots_.end(), [](const auto& s) { return s->connected; }));
}

}  // namespace velomar
