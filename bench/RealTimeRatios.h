#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace velomar {

// The console table, plus each benchmark's wall-clock time per iteration by its plain
// name (without the "/iterations:…/real_time" suffixes), for ratios between waits that
// are measured side by side.
class RealTimeRatios : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // Wall-clock time of `numerator` over that of `denominator`; 0 when either is missing.
    double ratio(const std::string& numerator, const std::string& denominator) const;

private:
    std::map<std::string, double> nanoseconds_;
};

}  // namespace velomar
