#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>

namespace velomar {

// Prints the usual console table, and remembers each benchmark's CPU time per iteration (the
// median, when repeated) so that the run can end with ratios between benchmarks measured side by
// side. CPU time, because on a shared machine wall time mostly measures the neighbours.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // Time of `numerator` over time of `denominator`; 0 when either did not run.
    double ratio(const std::string& numerator, const std::string& denominator) const;

private:
    std::map<std::string, double> nanoseconds_;
    std::set<std::string> medians_;
};

}  // namespace velomar
