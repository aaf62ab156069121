#pragma once
// Short fractional delay line with feedback.

#include "audiodev/DelayBuffer.h"

namespace AudioDev::Delay
{
// CapacityMs is the longest delay the line gives; longer settings are held there.
template <int CapacityMs>
class Delay
{
public:
    // Reallocates and zeroes the buffer; the delay setting stays.
    void init (double sampleRate) { line.allocate (CapacityMs, sampleRate); }

    void setDelayMs (double ms) { line.setDelayMs (ms); }

    void process (double& x)
    {
        const double y = line.read (x);
        line.write (feedback * y + x);
        x = y;
    }

    // n samples in place whose delay moves every sample: each the same as setDelayMs (delaysMs[i])
    // and process (x[i]).
    void sweep (double* x, const double* delaysMs, int n)
    {
        const double g = feedback;
        line.sweep (x, delaysMs, n, [g] (double& input, double y) {
            const double written = g * y + input;
            input = y;
            return written;
        });
    }

    void clear() { line.clear(); }

    double getDelayMs() const { return line.getDelayMs(); }
    const DelayBuffer& buffer() const { return line; }

    double feedback = 0.0;

private:
    DelayBuffer line;
};
} // namespace AudioDev::Delay
