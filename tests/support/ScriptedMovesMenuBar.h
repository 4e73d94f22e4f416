#pragma once

#include "menubar/MenuBar.h"

#include <coroutine>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velomar::test {

// Another menu bar whose hides and shows the test decides: every move is recorded, and
// answered by the inner menu bar (the default), at once by a function of the test's, or
// held until the test answers it. Everything else passes through.
//
// A held move goes on on the calling thread when answer() is called, so the model has
// taken the answer in by the time answer() returns. Moves still held when this menu bar
// goes are answered then, so that no suspended work is left behind; the model (which
// must not outlive its menu bar) is gone by then and ignores them.
class ScriptedMovesMenuBar final : public MenuBar {
public:
    struct Move {
        std::string id;
        bool hide = false;
        // The item the move was told to keep in view.
        StatusItemRef keptInView;
    };
    // Answers a move as it is asked for: absent on success, else a message for the user.
    using Answer = std::function<std::optional<std::string>(const MenuBarItem& item, bool hide)>;

    explicit ScriptedMovesMenuBar(MenuBar& inner) : inner_(inner) {}
    ~ScriptedMovesMenuBar() override {
        while (!held_.empty()) answer("gone");
    }
    ScriptedMovesMenuBar(const ScriptedMovesMenuBar&) = delete;
    ScriptedMovesMenuBar& operator=(const ScriptedMovesMenuBar&) = delete;

    // From now on every move is answered at once by `answer`.
    void answerWith(Answer answer) {
        answer_ = std::move(answer);
        holding_ = false;
    }
    // From now on every move waits for answer().
    void hold() { holding_ = true; }
    // Answers the oldest held move.
    void answer(std::optional<std::string> message) {
        if (held_.empty()) return;
        std::shared_ptr<HeldMove> move = std::move(held_.front());
        held_.pop_front();
        move->message = std::move(message);
        move->answered = true;
        if (move->waiting) move->waiting.resume();
    }
    std::size_t heldMoves() const { return held_.size(); }
    const std::vector<Move>& moves() const { return moves_; }

    bool trusted() override { return inner_.trusted(); }
    void openTrustSettings() override { inner_.openTrustSettings(); }
    void scan(std::vector<MenuBarItem> known, ScanCompletion done) override {
        inner_.scan(std::move(known), std::move(done));
    }
    bool isAlive(const MenuBarItem& item) const override { return inner_.isAlive(item); }
    bool isPlaced(const MenuBarItem& item) const override { return inner_.isPlaced(item); }
    Duration openDelay() const override { return inner_.openDelay(); }
    void open(const MenuBarItem& item, OpenCompletion done) override {
        inner_.open(item, std::move(done));
    }
    Task<std::optional<std::string>> setHidden(const MenuBarItem& item, bool hide,
                                               StatusItemRef protecting) override {
        moves_.push_back(Move{item.record.id, hide, protecting});
        if (holding_) {
            auto move = std::make_shared<HeldMove>();
            held_.push_back(move);
            return waitFor(std::move(move));
        }
        if (answer_) return answered(answer_(item, hide));
        return inner_.setHidden(item, hide, std::move(protecting));
    }
    std::optional<std::string> hidingUnavailableReason() const override {
        return inner_.hidingUnavailableReason();
    }
    void setChangeHandler(std::function<void()> handler) override {
        inner_.setChangeHandler(std::move(handler));
    }

private:
    struct HeldMove {
        bool answered = false;
        std::optional<std::string> message;
        std::coroutine_handle<> waiting;
    };
    struct AnswerAwaiter {
        std::shared_ptr<HeldMove> move;
        bool await_ready() const noexcept { return move->answered; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept { move->waiting = waiting; }
        std::optional<std::string> await_resume() { return std::move(move->message); }
    };

    static Task<std::optional<std::string>> waitFor(std::shared_ptr<HeldMove> move) {
        // Named first: GCC 12 mishandles temporaries with destructors inside co_await.
        AnswerAwaiter awaiter{std::move(move)};
        co_return co_await awaiter;
    }
    static Task<std::optional<std::string>> answered(std::optional<std::string> message) {
        co_return message;
    }

    MenuBar& inner_;
    Answer answer_;
    bool holding_ = false;
    std::vector<Move> moves_;
    std::deque<std::shared_ptr<HeldMove>> held_;
};

}  // namespace velomar::test
