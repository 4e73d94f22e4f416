#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace velomar {

// A list of observers told "something changed", without saying what: observers read
// the state they show afresh. Observers may connect or disconnect others (and
// themselves) from inside a notification; an observer disconnected during a
// notification is not called again, one connected during it is called from the
// next notification on.
// Thread safety: none; one thread (the main thread) owns it.
class ChangeSignal {
public:
    using Observer = std::function<void()>;

    // Keeps an observer connected while it lives; destroying or resetting it
    // disconnects. Outliving the signal is fine.
    class Connection {
    public:
        Connection() = default;
        Connection(Connection&&) noexcept = default;
        Connection& operator=(Connection&& other) noexcept;
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;
        ~Connection();

        void disconnect();
        bool connected() const;

    private:
        friend class ChangeSignal;
        struct Slot;
        explicit Connection(std::weak_ptr<Slot> slot) : slot_(std::move(slot)) {}
        std::weak_ptr<Slot> slot_;
    };

    ChangeSignal() = default;
    ChangeSignal(const ChangeSignal&) = delete;
    ChangeSignal& operator=(const ChangeSignal&) = delete;

    [[nodiscard]] Connection connect(Observer observer);
    void notify();
    std::size_t observerCount() const;

private:
    std::vector<std::shared_ptr<Connection::Slot>> slots_;
};

}  // namespace velomar
