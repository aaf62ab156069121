#pragma once
// The ring buffer and read rule shared by the delay lines.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
        const ReadPoint point = readPointFor (ms, writePos);
        readPos = point.index;
        fractionPart = point.fraction;
    }

    // atWriteIndex stands in for the buffer at zero whole-sample delay.
    double read (double atWriteIndex) const
    {
        return interpolated (samples.data(), { readPos, fractionPart }, writePos, atWriteIndex);
    }

    // NaN or infinite samples are stored as silence: with feedback they would
    // circulate for good.
    void write (double x)
    {
        store (samples.data(), writePos, x);
        writePos = next (writePos);
        readPos = next (readPos);
    }

    // The same as n calls of write.
    void write (const double* x, int n)
    {
        double* buffer = samples.data();
        while (n > 0)
        {
            const int count = std::min (n, bufferLength - writePos);
            storeAll (buffer + writePos, x, count);
            writePos += count;
            if (writePos == bufferLength)
                writePos = 0;
            readPos += count;
            if (readPos >= bufferLength)
                readPos -= bufferLength;
            x += count;
            n -= count;
        }
    }

    // Whether n turns of read and write read nothing those writes store: the read reaches back at
    // least n whole samples.
    bool readsBehind (int n) const
    {
        const int whole = writePos >= readPos ? writePos - readPos : writePos - readPos + bufferLength;
        return whole >= n;
    }

    // The reads of n turns of read and write, for a line that readsBehind (n); the n writes follow
    // with write (x, n).
    void read (double* out, int n) const
    {
        int index = readPos;
        for (int i = 0; i < n; ++i)
        {
            out[i] = interpolated (samples.data(), { index, fractionPart }, -1, 0.0);
            index = next (index);
        }
    }

    // What read would give after setDelayMs (ms) once `ahead` more samples have been written, for
    // a delay of more than `ahead` whole samples (all it reads is already there). Changes nothing.
    double readAhead (double ms, int ahead) const
    {
        int index = writePos + ahead;
        while (index >= bufferLength)
            index -= bufferLength;
        return interpolated (samples.data(), readPointFor (ms, index), index, 0.0);
    }

    // How many whole samples setDelayMs (ms) puts the read behind the write index.
    int wholeSamplesFor (double ms) const { return wholeAndFraction (ms).whole; }

    // n samples of a line whose delay moves every sample, each the same as setDelayMs (delaysMs[i]),
    // read (x[i]) and write (step (x[i], read)), where step may also replace x[i].
    template <typename Step>
    void sweep (double* x, const double* delaysMs, int n, Step step)
    {
        for (int start = 0; start < n; start += kSweepChunk)
            sweepChunk (x + start, delaysMs + start, std::min (kSweepChunk, n - start), step);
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

    struct ReadPoint
    {
        int index;
        double fraction;
    };

    struct Split
    {
        int whole;
        double fraction;
    };

    Split wholeAndFraction (double ms) const
    {
        double delaySamples = ms * 0.001 * rate;
        if (! (delaySamples >= 0.0))
            delaySamples = 0.0;
        else if (! (delaySamples < double (bufferLength)))
            delaySamples = double (bufferLength - 1);

        const int whole = (int) delaySamples;
        return { whole, delaySamples - whole };
    }

    ReadPoint readPointFor (double ms, int fromWriteIndex) const
    {
        const Split split = wholeAndFraction (ms);
        int index = fromWriteIndex - split.whole;
        if (index < 0)
            index += bufferLength;
        return { index, split.fraction };
    }

    double interpolated (const double* buffer, ReadPoint point, int writeIndex, double atWriteIndex) const
    {
        const double a = point.index == writeIndex ? atWriteIndex : buffer[(std::size_t) point.index];
        const double b = buffer[(std::size_t) (point.index == 0 ? bufferLength - 1 : point.index - 1)];
        return (1.0 - point.fraction) * a + point.fraction * b;
    }

    static constexpr int kSweepChunk = 64;

    // When every read of the chunk reaches behind its start, all reads come first, then all
    // steps, then all writes: the last two are loops without a dependence between samples, which
    // vectorise.
    template <typename Step>
    void sweepChunk (double* x, const double* delaysMs, int n, Step step)
    {
        std::array<double, kSweepChunk> y;
        double* buffer = samples.data();
        ReadPoint point {};
        if (readAllBehindStart (delaysMs, n, y.data(), point))
        {
            // Each step's result goes straight into the buffer, in one pass per stretch up to its end.
            for (int done = 0; done < n;)
            {
                const int count = std::min (n - done, bufferLength - writePos);
                double* to = buffer + writePos;
                for (int i = 0; i < count; ++i)
                    to[i] = finiteOrSilence (step (x[done + i], y[(std::size_t) (done + i)]));
                writePos += count;
                if (writePos == bufferLength)
                    writePos = 0;
                done += count;
            }
        }
        else
        {
            int index = writePos;
            for (int i = 0; i < n; ++i)
            {
                point = readPointFor (delaysMs[i], index);
                store (buffer, index, step (x[i], interpolated (buffer, point, index, x[i])));
                index = next (index);
            }
            writePos = index;
        }
        readPos = next (point.index);
        fractionPart = point.fraction;
        delayMs = delaysMs[n - 1];
    }

    // The reads of n samples, as long as each reaches behind the first of them and inside the
    // buffer (where the read rule clamps nothing); false if one does not. The delays are checked
    // and turned into read points first, two at a time; only the reads go one by one.
    bool readAllBehindStart (const double* delaysMs, int n, double* out, ReadPoint& last) const
    {
        std::array<int, kSweepChunk> indices;
        std::array<double, kSweepChunk> fractions;
        bool someAtZero = false;
        if (! readPointsBehindStart (delaysMs, n, indices.data(), fractions.data(), someAtZero))
            return false;

        const double* buffer = samples.data();
        int i = 0;
#if defined(__SSE2__)
        // Each read's two samples, the one before and its own, lie side by side unless it reads
        // index 0: one load takes both. The products and their sum are those of the plain form
        // below, so every read is bit for bit the same.
        if (! someAtZero)
        {
            const __m128d one = _mm_set1_pd (1.0);
            for (; i + 1 < n; i += 2)
            {
                const __m128d fraction = _mm_loadu_pd (fractions.data() + i);
                const __m128d rest = _mm_sub_pd (one, fraction);
                const __m128d first = _mm_mul_pd (_mm_loadu_pd (buffer + indices[(std::size_t) i] - 1),
                                                  _mm_unpacklo_pd (fraction, rest));
                const __m128d second = _mm_mul_pd (_mm_loadu_pd (buffer + indices[(std::size_t) i + 1] - 1),
                                                   _mm_unpackhi_pd (fraction, rest));
                _mm_storeu_pd (out + i, _mm_add_pd (_mm_unpackhi_pd (first, second), _mm_unpacklo_pd (first, second)));
            }
        }
#endif
        for (; i < n; ++i)
        {
            const int index = indices[(std::size_t) i];
            const int before = index == 0 ? bufferLength - 1 : index - 1;
            const double fraction = fractions[(std::size_t) i];
            out[i] = (1.0 - fraction) * buffer[(std::size_t) index] + fraction * buffer[(std::size_t) before];
        }
        last = { indices[(std::size_t) n - 1], fractions[(std::size_t) n - 1] };
        return true;
    }

    // Each delay of the chunk as the read point readPointFor gives it from the write index it will
    // have at that sample, as long as delay i reaches at least i + 1 samples back and stays inside
    // the buffer; false if one does not (what it computed is then of no use). Where a conversion
    // would not be defined, a delay that is not usable is split as 1. someAtZero tells whether a
    // read point is index 0, whose earlier sample is the buffer's last.
    bool readPointsBehindStart (const double* delaysMs, int n, int* indices, double* fractions, bool& someAtZero) const
    {
        const double longest = double (bufferLength);
        int i = 0;
        bool inside = true;
        someAtZero = false;
#if defined(__SSE2__)
        const __m128d toSamples = _mm_set1_pd (0.001), rateLanes = _mm_set1_pd (rate);
        const __m128d longestLanes = _mm_set1_pd (longest), two = _mm_set1_pd (2.0);
        __m128d shortest = _mm_set_pd (2.0, 1.0);
        __m128d usableAll = _mm_castsi128_pd (_mm_set1_epi32 (-1));
        // The two low lanes hold the write index each sample will have; the high lanes, where the
        // conversion leaves 0, stay at 1 and so never count as index 0.
        __m128i writeAt = _mm_set_epi32 (1, 1, writePos + 1, writePos);
        const __m128i twoOn = _mm_set_epi32 (0, 0, 2, 2), lengthLanes = _mm_set1_epi32 (bufferLength);
        const __m128i zeroLanes = _mm_setzero_si128();
        __m128i atZero = zeroLanes;
        for (; i + 1 < n; i += 2, shortest = _mm_add_pd (shortest, two), writeAt = _mm_add_epi32 (writeAt, twoOn))
        {
            const __m128d delaySamples = _mm_mul_pd (_mm_mul_pd (_mm_loadu_pd (delaysMs + i), toSamples), rateLanes);
            const __m128d usable = _mm_and_pd (_mm_cmpge_pd (delaySamples, shortest), _mm_cmplt_pd (delaySamples, longestLanes));
            usableAll = _mm_and_pd (usableAll, usable);
            // The conversion is defined for any value, so an unusable lane needs no stand-in.
            const __m128i whole = _mm_cvttpd_epi32 (delaySamples);
            _mm_storeu_pd (fractions + i, _mm_sub_pd (delaySamples, _mm_cvtepi32_pd (whole)));
            __m128i index = _mm_sub_epi32 (writeAt, whole);
            index = _mm_add_epi32 (index, _mm_and_si128 (_mm_cmplt_epi32 (index, zeroLanes), lengthLanes));
            atZero = _mm_or_si128 (atZero, _mm_cmpeq_epi32 (index, zeroLanes));
            _mm_storel_epi64 (reinterpret_cast<__m128i*> (indices + i), index);
        }
        inside = _mm_movemask_pd (usableAll) == 3;
        someAtZero = _mm_movemask_epi8 (atZero) != 0;
#endif
        for (; i < n; ++i)
        {
            const double delaySamples = delaysMs[i] * 0.001 * rate;
            const bool usable = delaySamples >= double (i + 1) && delaySamples < longest;
            inside = inside && usable;
            const double held = usable ? delaySamples : 1.0;
            const int whole = (int) held;
            fractions[i] = held - whole;
            int index = writePos + i - whole;
            if (index < 0)
                index += bufferLength;
            indices[i] = index;
            someAtZero = someAtZero || index == 0;
        }
        return inside;
    }

    // Written so that the loops over many samples vectorise: NaN fails the compare too.
    static double finiteOrSilence (double x) { return std::fabs (x) <= std::numeric_limits<double>::max() ? x : 0.0; }
    static void store (double* buffer, int index, double x) { buffer[(std::size_t) index] = finiteOrSilence (x); }
    static void storeAll (double* to, const double* x, int n)
    {
        for (int i = 0; i < n; ++i)
            to[i] = finiteOrSilence (x[i]);
    }
    int next (int index) const { return index + 1 == bufferLength ? 0 : index + 1; }

    std::vector<double> samples;
    int bufferLength = kShortestLength;
    int writePos = 0;
    int readPos = 0;
    double rate = 44100.0;
    double delayMs = 0.0;
    double fractionPart = 0.0;
};
} // namespace AudioDev::Delay
