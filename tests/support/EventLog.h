#pragma once

#include <string>
#include <vector>

namespace velomar::test {

// What the fakes saw, in the order they saw it, so a test can check the order of
// calls that reach different services.
using EventLog = std::vector<std::string>;

}  // namespace velomar::test
