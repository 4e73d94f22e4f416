#pragma once

namespace velomar {

// Eight applications with one icon each on one plain screen, so that every move of an
// icon has room: the desktop the real-time move benchmarks run on.
inline constexpr const char* roomyDesktop = R"({"applications":[
    {"pid":101,"name":"Clock","statusItems":[{"title":"Clock"}]},
    {"pid":102,"name":"Battery","statusItems":[{"title":"Battery"}]},
    {"pid":103,"name":"Wi-Fi","statusItems":[{"title":"Wi-Fi"}]},
    {"pid":104,"name":"Sync","statusItems":[{"title":"Sync"}]},
    {"pid":105,"name":"Notes","statusItems":[{"title":"Notes"}]},
    {"pid":106,"name":"Music","statusItems":[{"title":"Music"}]},
    {"pid":107,"name":"Backup","statusItems":[{"title":"Backup"}]},
    {"pid":108,"name":"VPN","statusItems":[{"title":"VPN"}]}]})";

}  // namespace velomar
