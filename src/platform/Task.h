#pragma once

#include "platform/Scheduler.h"

#include <atomic>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace velomar {

// A lazily started coroutine returning T, awaited by exactly one other coroutine
// or started detached with `start`. It has no scheduler of its own: it runs on
// whatever thread resumes it, and the awaitables below resume through a given
// scheduler, so a task that awaits only them stays on that scheduler's thread.
// Cancellation is not supported; an awaited task always runs to completion.
//
//   Task<int> answer(Scheduler& main) { co_await sleepFor(main, 30ms); co_return 42; }
//   start(answer(main), [](int v) { ... });  // or: int v = co_await answer(main);
template <typename T = void>
class [[nodiscard]] Task;

namespace detail {

template <typename T>
struct TaskPromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <typename Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> h) noexcept {
            auto next = h.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <typename T>
struct TaskPromise : TaskPromiseBase<T> {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template <typename U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
    T take() {
        if (this->error) std::rethrow_exception(this->error);
        return std::move(*value);
    }
};

template <>
struct TaskPromise<void> : TaskPromiseBase<void> {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void take() {
        if (error) std::rethrow_exception(error);
    }
};

// A fire-and-forget coroutine frame that destroys itself when done.
struct Detached {
    struct promise_type {
        Detached get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
};

}  // namespace detail

template <typename T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    explicit Task(Handle h) noexcept : handle_(h) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    auto operator co_await() && noexcept {
        struct Awaiter {
            Handle handle;
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
                handle.promise().continuation = awaiting;
                return handle;
            }
            T await_resume() { return handle.promise().take(); }
        };
        return Awaiter{handle_};
    }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
template <typename T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}

template <typename T, typename Done>
Detached runDetached(Task<T> task, Done done) {
    if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        done();
    } else {
        done(co_await std::move(task));
    }
}
}  // namespace detail

// Starts `task` now, on the calling thread, and calls `done` with its result when
// it finishes (on the thread that resumed it last). An exception escaping the
// task terminates the process.
template <typename T, typename Done>
void start(Task<T> task, Done done) {
    detail::runDetached(std::move(task), std::move(done));
}
inline void start(Task<void> task) {
    start(std::move(task), [] {});
}

// `co_await sleepFor(scheduler, d)`: resumes on `scheduler` after `d`.
inline auto sleepFor(Scheduler& scheduler, Duration delay) {
    struct SleepAwaiter {
        Scheduler& scheduler;
        Duration delay;
        bool await_ready() noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) {
            scheduler.postAfter(delay, [h] { h.resume(); });
        }
        void await_resume() noexcept {}
    };
    return SleepAwaiter{scheduler, delay};
}

// `co_await completion<T>(scheduler, [](Resolver<T> resolve) { ...; resolve(v); })`:
// hands a resolver to callback-style code and suspends until it is called; the
// awaiting coroutine then resumes on `scheduler` with the value. The resolver may
// be called from any thread; calls after the first are ignored.
//
// GCC 12 destroys a lambda written inside the co_await expression one time too
// many, so name the starter first and keep its captures trivially destructible:
//   auto starter = [raw](Resolver<bool> resolve) { ... };
//   bool ok = co_await completion<bool>(main, starter);
template <typename T>
using Resolver = std::function<void(T)>;

template <typename T, typename Starter>
auto completion(Scheduler& scheduler, Starter starter) {
    struct CompletionAwaiter {
        Scheduler& scheduler;
        Starter starter;
        std::shared_ptr<std::optional<T>> result = std::make_shared<std::optional<T>>();

        bool await_ready() noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) {
            auto fired = std::make_shared<std::atomic_flag>();
            Scheduler* target = &scheduler;
            auto slot = result;
            starter(Resolver<T>([fired, target, slot, h](T value) {
                if (fired->test_and_set()) return;
                target->post([slot, h, value = std::move(value)]() mutable {
                    slot->emplace(std::move(value));
                    h.resume();
                });
            }));
        }
        T await_resume() { return std::move(**result); }
    };
    return CompletionAwaiter{scheduler, std::move(starter)};
}

}  // namespace velomar
