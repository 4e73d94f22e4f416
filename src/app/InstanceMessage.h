#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velomar {

// What a second launch of Velomar sends the running one over the single-instance
// socket. The running instance reads everything a connection sends until the
// sender closes it, and only that exact text counts; anything else, including
// the request with something before or after it, is ignored.
enum class InstanceMessage { ignored, reopen };

// The whole of a reopen request.
inline constexpr std::string_view reopenRequest = "velomar reopen\n";
// A connection sending more than this is not one of ours; the reader stops there.
inline constexpr std::size_t instanceMessageLimit = 64;

// Pure and total: any bytes at all give an answer.
InstanceMessage parseInstanceMessage(std::string_view bytes) noexcept;

// One connection's bytes as they arrive, in chunks of any size. It never holds more
// than `instanceMessageLimit` bytes: past that the connection is not one of ours and
// its answer is `ignored` whatever follows.
class InstanceMessageReader {
public:
    void append(std::string_view chunk);
    // More arrived than any request of ours; the connection may be dropped.
    bool overflowed() const { return overflowed_; }
    // The answer once the sender has closed the connection.
    InstanceMessage finish() const;

private:
    std::string bytes_;
    bool overflowed_ = false;
};

}  // namespace velomar
