/*
 * Keeps one CPU time in nanoseconds per benchmark name while the console table is printed, then
 * divides two of them on request.
 */
#include "RatioReporter.h"

namespace velomar {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred) continue;
        // With repetitions the median stands for the benchmark; without, the single run does.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type != Run::RT_Iteration && !median) continue;
        const std::string name = run.run_name.str();
        // Once a median is stored, a plain run of the same name must not overwrite it.
        if (!median && medians_.contains(name)) continue;
        if (median) medians_.insert(name);
        // The adjusted time is in the run's own unit: 250 in microseconds becomes 250 / 1e6 * 1e9
        // = 250000 ns.
        nanoseconds_[name] =
            run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
    }
}

double RatioReporter::ratio(const std::string& numerator, const std::string& denominator) const {
    const auto top = nanoseconds_.find(numerator);
    const auto bottom = nanoseconds_.find(denominator);
    if (top == nanoseconds_.end() || bottom == nanoseconds_.end() || bottom->second <= 0) return 0;
    return top->second / bottom->second;
}

}  // namespace velomar
