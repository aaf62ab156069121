#pragma once

// The console report, followed by one line per pair: ours, the peer, and ours/peer, in ns per
// stereo frame (the median when there are repetitions).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iomanip>
#include <map>
#include <string>
#include <vector>

/** The counter each benchmark sets, in seconds per stereo frame. */
inline constexpr const char* nsPerFrameCounter = "ns_per_frame";

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter() : benchmark::ConsoleReporter (OO_Tabular) {}

    void ReportRuns (const std::vector<Run>& runs) override
    {
        benchmark::ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
        {
            const auto counter = run.counters.find (nsPerFrameCounter);
            const bool isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const auto& name = run.run_name.function_name;
            const auto slash = name.rfind ('/');
            auto& pair = pairs[name.substr (0, slash)];
            auto& median = name.substr (slash + 1) == "peer" ? pair.peer : pair.ours;
            median.skipped = median.skipped || run.error_occurred;
            if (run.error_occurred || counter == run.counters.end() || ! (isMedian || run.run_type == Run::RT_Iteration))
                continue;

            const double ns = counter->second.value * 1.0e9;
            if (isMedian)
                median.aggregate = ns;
            else
                median.values.push_back (ns);
        }
    }

    void Finalize() override
    {
        benchmark::ConsoleReporter::Finalize();
        auto& out = GetOutputStream();
        out << "\nns per stereo frame, 48 kHz, 512-sample blocks, both through JUCE's LV2 host:\n"
            << std::fixed << std::setprecision (0);
        for (const auto& [name, pair] : pairs)
        {
            out << "  " << std::left << std::setw (24) << name << std::right;
            print (out, "ours", pair.ours);
            print (out, "peer", pair.peer);
            if (! pair.ours.empty() && ! pair.peer.empty())
                out << "  ours/peer " << std::setprecision (2) << pair.ours.value() / pair.peer.value() << std::setprecision (0);
            out << "\n";
        }
    }

private:
    /** The median is the figure that a busy machine disturbs least: the library's own when it
        computed one over repetitions, otherwise the median of the runs seen. */
    struct Median
    {
        std::vector<double> values;
        double aggregate = 0.0;
        bool skipped = false;

        bool empty() const { return values.empty() && aggregate == 0.0; }

        double value() const
        {
            if (aggregate > 0.0 || values.empty())
                return aggregate;
            auto sorted = values;
            std::sort (sorted.begin(), sorted.end());
            const auto n = sorted.size();
            return n % 2 == 1 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
        }
    };

    struct Pair
    {
        Median ours, peer;
    };

    static void print (std::ostream& out, const char* side, const Median& figure)
    {
        out << "  " << side;
        if (figure.skipped)
            out << " skipped";
        else if (figure.empty())
            out << "    none";
        else
            out << " " << std::setw (7) << figure.value();
    }

    std::map<std::string, Pair> pairs;
};
