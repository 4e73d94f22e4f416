/*
 * Collects wall-clock times in nanoseconds as runs are reported, leaving out failed runs and
 * aggregates, and divides two of them on request.
 */
#include "RealTimeRatios.h"

namespace velomar {

void RealTimeRatios::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
        // Repetitions share this key, so the last one reported stands for the benchmark.
        nanoseconds_[run.run_name.function_name] =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
    }
}

double RealTimeRatios::ratio(const std::string& numerator, const std::string& denominator) const {
    const auto top = nanoseconds_.find(numerator);
    const auto bottom = nanoseconds_.find(denominator);
    if (top == nanoseconds_.end() || bottom == nanoseconds_.end() || bottom->second <= 0) return 0;
    return top->second / bottom->second;
}

}  // namespace velomar
