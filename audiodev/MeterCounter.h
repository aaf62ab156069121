#pragma once
// The sample counter behind the meters' two-second holds.

#include <climits>
#include <cmath>

namespace AudioDev::Metering
{
// Counts samples since the last event; every PeriodSeconds without one it
// tells its detector to start a new hold period.
template <int PeriodSeconds>
class Counter
{
public:
    void init (double newSampleRate)
    {
        sampleRate = newSampleRate;
        periodSamples = samplesPerPeriod (sampleRate);
    }

    // Samples from now up to and including the one that ends the period, if none is an event.
    int samplesToPeriodEnd() const { return count < periodSamples ? periodSamples - count : 1; }

    double sampleRate = 44100.0;
    int count = 0;

protected:
    Counter() = default;
    ~Counter() = default;

    // Returns true when the period has run out and the hold must end.
    bool countSample (bool sawEvent)
    {
        count = sawEvent ? 1 : count + 1;
        if (count < periodSamples)
            return false;
        count = 0;
        return true;
    }

    // n samples without an event at once, the same as n calls of countSample (false). Returns true
    // when the period ran out among them (once or more: a new period holds nothing until an event).
    bool countQuietSamples (int n)
    {
        const int first = samplesToPeriodEnd();
        if (n < first)
        {
            count += n;
            return false;
        }
        count = (n - first) % periodSamples;
        return true;
    }

private:
    // Period of PeriodSeconds × the rate truncated to an integer, kept within
    // 1 sample and INT_MAX whatever rate arrives.
    static int samplesPerPeriod (double rate)
    {
        const double samples = PeriodSeconds * std::trunc (rate);
        if (! (samples >= 1.0))
            return 1;
        return samples < double (INT_MAX) ? int (samples) : INT_MAX;
    }

    int periodSamples = samplesPerPeriod (44100.0);
};
} // namespace AudioDev::Metering
