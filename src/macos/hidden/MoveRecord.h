#pragma once

#include "platform/Identifiers.h"
#include "platform/Random.h"
#include "platform/Rect.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velomar {

// The diagnostics of one move attempt: what was to go where, how far the attempt
// got, and where the three windows were before and after. Only the latest attempt is
// kept on disk; nothing reads it back. Rectangles are window-server coordinates.
class MoveRecord {
public:
    static constexpr std::string_view fileName = "Velomar-last-move.json";

    enum class Stage { prepared, mouseDownDelivered, mouseUpDelivered, confirmed };

    struct Before {
        Rect source;
        Rect main;
        Rect boundary;
    };
    // Frames at writing time, of the windows that could still be found.
    struct After {
        std::optional<Rect> source;
        std::optional<Rect> main;
        std::optional<Rect> boundary;
    };

    MoveRecord(bool hidden, std::string item, WindowID sourceID, WindowID targetID,
               const Before& before, bool reorderingVisible);

    Stage stage() const { return stage_; }
    void advance(Stage stage) { stage_ = stage; }

    static std::string_view stageText(Stage stage);

    // The file's object; its keys come out sorted.
    nlohmann::json json(std::chrono::system_clock::time_point checkedAt, const After& after) const;
    // Pretty-printed with sorted keys and written atomically over `path`. Failures
    // are dropped: the record is for investigation and must never change a move's
    // outcome, and a failed write leaves the previous file in place.
    void write(const std::filesystem::path& path, std::chrono::system_clock::time_point checkedAt,
               const After& after, Random& random) const;

private:
    bool hidden_;
    std::string item_;
    WindowID sourceID_;
    WindowID targetID_;
    Before before_;
    bool reorderingVisible_;
    Stage stage_ = Stage::prepared;
};

}  // namespace velomar
