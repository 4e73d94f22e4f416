#pragma once

#include <cstdio>
#include <string>

namespace velomar {

// A desktop file of `count` applications with one status item each ("Application 0000",
// "Status 0000", …) on the default screen, where most of them do not fit the menu bar.
inline std::string manyApplications(int count) {
    std::string json = R"({"applications":[)";
    for (int index = 0; index < count; ++index) {
        char entry[220];
        std::snprintf(
            entry, sizeof entry,
            R"(%s{"pid":%d,"bundleIdentifier":"com.example.app%04d","name":"Application %04d","statusItems":[{"title":"Status %04d"}]})",
            index == 0 ? "" : ",", 10000 + index, index, index, index);
        json += entry;
    }
    return json + "]}";
}

}  // namespace velomar
