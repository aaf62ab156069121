#pragma once
// The ring buffer and read rule shared by the delay lines.

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace AudioDev::Delay
{
// Rates a host can really run at; any other rate given to init is ignored.
constexpr double kLowestSampleRate = 1000.0;
constexpr double kHighestSampleRate = 768000.0;

inline bool isUsableSampleRate (double rate) { return rate >= kLowestSampleRate && rate <= kHighestSampleRate; }

// A delay in ms becomes a whole number of samples behind the write index plus a
// fraction that interpolates linearly toward one sample more. Each sample the
// owner reads first, then writes.
class DelayBuffer
{
public:
    // A small buffer from the start, so a line used before init is short but safe.
    DelayBuffer() : samples (kShortestLength, 0.0) {}

    // Room for the longest delay plus one sample: at the longest delay the read
    // index must not land on the write index (the rule would read the caller's
    // sample instead of the echo), and the interpolation reaches one sample
    // further back. Zeroes the contents and rewinds both indices. If the memory
    // cannot be had, the old buffer stays (zeroed) and delays clamp to it.
    void allocate (double capacityMs, double newSampleRate)
    {
        if (isUsableSampleRate (newSampleRate))
            rate = newSampleRate;
        try
        {
            std::vector<double> fresh ((std::size_t) std::trunc (capacityMs * 0.001 * rate) + 1, 0.0);
            samples.swap (fresh);
        }
        catch (const std::bad_alloc&)
        {
            clear();
        }
        bufferLength = (int) samples.size();
        writePos = readPos = 0;
        setDelayMs (delayMs);
    }

    // Silence, with positions and delay kept.
    void clear() { std::fill (samples.begin(), samples.end(), 0.0); }

    // Delays that are negative or NaN read at 0 samples, delays longer than the
    // buffer (or infinite) at its longest: the read position is always inside.
    void setDelayMs (double ms)
    {
        delayMs = ms;
        double delaySamples = ms * 0.001 * rate;
        if (! (delaySamples >= 0.0))
            delaySamples = 0.0;
        else if (! (delaySamples < double (bufferLength)))
            delaySamples = double (bufferLength - 1);

        const int whole = (int) delaySamples;
        fractionPart = delaySamples - whole;
        readPos = writePos - whole;
        if (readPos < 0)
            readPos += bufferLength;
    }

    // atWriteIndex stands in for the buffer at zero whole-sample delay.
    double read (double atWriteIndex) const
    {
        const double a = readPos == writePos ? atWriteIndex : samples[(std::size_t) readPos];
        const double b = samples[(std::size_t) (readPos == 0 ? bufferLength - 1 : readPos - 1)];
        return (1.0 - fractionPart) * a + fractionPart * b;
    }

    // NaN or infinite samples are stored as silence: with feedback they would
    // circulate for good.
    void write (double x)
    {
        samples[(std::size_t) writePos] = std::isfinite (x) ? x : 0.0;
        writePos = writePos + 1 == bufferLength ? 0 : writePos + 1;
        readPos = readPos + 1 == bufferLength ? 0 : readPos + 1;
    }

    double sampleRate() const { return rate; }
    double getDelayMs() const { return delayMs; }
    int length() const { return bufferLength; }
    int writeIndex() const { return writePos; }
    int readIndex() const { return readPos; }
    double fraction() const { return fractionPart; }
    const double* data() const { return samples.data(); }

private:
    static constexpr int kShortestLength = 2;

    std::vector<double> samples;
    int bufferLength = kShortestLength;
    int writePos = 0;
    int readPos = 0;
    double rate = 44100.0;
    double delayMs = 0.0;
    double fractionPart = 0.0;
};
} // namespace AudioDev::Delay
