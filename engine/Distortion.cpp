#include "engine/Distortion.h"

#include "AudioDev/Decibels.h"
#include "AudioDev/FastMath.h"
#include "AudioDev/StereoBiquadSeries.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace
{
using AudioDev::FilterIIR::BiquadRBJ;

constexpr double maxDriveDb = 48.0;
constexpr double modeTiltDb = -24.0;
constexpr double mutedBandGain = 1.0e-5; // -100 dB: the band fades without a jump to silence
constexpr double levelFloorDb = -100.0;
constexpr double levelFloorMagnitude = 1.0e-5;
// Below this magnitude the level reads the floor for certain (-120 dB), so no logarithm is needed.
constexpr double belowFloorMagnitude = 1.0e-6;
constexpr double nepersPerDb = 0.11512925464970229; // ln (10) / 20
constexpr double shelfGainTolerance = 2.220446049250313e-16;

constexpr double lowShelfHz = 500.0;
constexpr double highShelfHz = 2500.0;
constexpr double shelfQ = 0.5;
constexpr double constructionCrossoversHz[2] = { 500.0, 6000.0 };
constexpr double crossoversHz[2] = { 320.0, 5000.0 };

constexpr double envelopeMs = 50.0;
constexpr double tiltMs = 10.0;
constexpr double compensationReleaseMs = 1.0;
constexpr double powerRampSeconds = 0.02;
constexpr double fallbackSampleRate = 48000.0;

// Share of the smoothed magnitude added before the curve, which makes it asymmetric.
const float dcOffsetGain = std::pow (10.0f, -1.2f);

double levelDb (double u)
{
    const double magnitude = std::abs (u);
    if (magnitude < belowFloorMagnitude)
        return levelFloorDb;
    return std::max (AudioDev::FastMath::decibels (magnitude), levelFloorDb);
}

// The reduction the tanh curve would apply to y, in dB; a level at the floor on both sides is none.
double curveReductionDb (double y)
{
    const double magnitude = std::abs (y);
    if (magnitude < belowFloorMagnitude)
        return 0.0;
    const double curved = AudioDev::FastMath::tanh (magnitude);
    // Neither level at the floor (|tanh| <= |y|): their difference is one logarithm of the ratio.
    if (curved >= levelFloorMagnitude)
        return AudioDev::FastMath::decibels (magnitude / curved);
    return levelDb (magnitude) - levelDb (curved);
}

// Two samples at once; exactly the single results.
AudioDev::TwoLanes curveReductionDb (AudioDev::TwoLanes y)
{
    const auto magnitude = y.magnitude();
    const auto curved = AudioDev::FastMath::tanh (magnitude);
    if (curved.bothAtLeast (levelFloorMagnitude))
        return AudioDev::FastMath::decibels (magnitude / curved);
    return AudioDev::TwoLanes::of (curveReductionDb (y.left()), curveReductionDb (y.right()));
}

// The gain that takes back a compensation in dB: none at 0, silence from the floor on.
double compensationGain (double comp)
{
    return comp == 0.0 ? 1.0 : (comp < -levelFloorDb ? AudioDev::FastMath::exp (-comp * nepersPerDb) : 0.0);
}

AudioDev::TwoLanes compensationGain (AudioDev::TwoLanes comp)
{
    if (comp.noneEqual (0.0) && comp.bothBelow (-levelFloorDb))
        return AudioDev::FastMath::exp (-comp * nepersPerDb);
    return AudioDev::TwoLanes::of (compensationGain (comp.left()), compensationGain (comp.right()));
}

/** Applies `f` to the first n values of `values`, in place, two at a time (the array is 16-byte
    aligned and holds an even count). */
template <typename F>
void inPairs (double* values, int n, F f)
{
    int i = 0;
    for (; i + 1 < n; i += 2)
        f (AudioDev::TwoLanes::load (values + i)).store (values + i);
    if (i < n)
        values[i] = f (values[i]);
}

// The two channels' shelves of one kind as a stage of a stereo biquad run.
AudioDev::FilterIIR::StereoBiquadStage shelvesOf (AudioDev::FilterIIR::FilterRBJ (&shelves)[2])
{
    return { &shelves[0].channel, &shelves[1].channel };
}

void setShelfGain (AudioDev::FilterIIR::FilterRBJ& shelf, double db, const AudioDev::FilterIIR::FilterRBJ* designed)
{
    if (std::abs (shelf.gainDb - db) > shelfGainTolerance)
        shelf.setGain (db, designed);
}

void designShelf (AudioDev::FilterIIR::FilterRBJ& shelf, int type, double hz)
{
    shelf.type = type;
    shelf.frequency = hz;
    shelf.q = shelfQ;
    shelf.recompute();
}

void setCrossovers (VariableSplitter<2>& splitter, const double (&hz)[2])
{
    splitter.setCrossover (0, hz[0]);
    splitter.setCrossover (1, hz[1]);
}
} // namespace

Distortion::Distortion()
{
    for (int c = 0; c < numChannels; ++c)
    {
        designShelf (lowShelfPre[c], BiquadRBJ::lowShelf, lowShelfHz);
        designShelf (highShelfPre[c], BiquadRBJ::highShelf, highShelfHz);
        designShelf (lowShelfPost[c], BiquadRBJ::lowShelf, lowShelfHz);
        designShelf (highShelfPost[c], BiquadRBJ::highShelf, highShelfHz);
    }
    setCrossovers (wetSplitter, constructionCrossoversHz);
    setCrossovers (drySplitter, constructionCrossoversHz);
    compensationRelease = AudioDev::Smoothing::coefficientForTime (compensationReleaseMs, levelCompensation[0].sampleRate);
    setMode (Dark);
}

void Distortion::setIsPowered (bool on)
{
    // The dry path stays phase-matched whatever the power, as it is after initialize and an order
    // switch: the master's dry path carries the same all-pass, and a plain input mixed with it
    // would comb around the crossover, so a distortion switched off while playing would sound
    // unlike one that was off from the start.
    MixableEffectBase::setIsPowered (on);
}

void Distortion::initialize (const juce::dsp::ProcessSpec& spec)
{
    const double fs = std::isfinite (spec.sampleRate) && spec.sampleRate > 0.0 ? spec.sampleRate : fallbackSampleRate;

    for (int c = 0; c < numChannels; ++c)
    {
        envelope[c].init (fs);
        levelCompensation[c].init (fs);
        driveGain[c].smoother.init (fs);
        outputGain[c].smoother.init (fs);

        for (auto* shelf : { &lowShelfPre[c], &highShelfPre[c], &lowShelfPost[c], &highShelfPost[c] })
            shelf->init (fs);

        for (auto* tilt : { &lowTiltSmoother[c], &highTiltSmoother[c] })
        {
            tilt->init (fs);
            tilt->setTime (tiltMs);
        }

        for (auto& band : bandGain[c])
            band.smoother.init (fs);

        // Starts on the phase-matched dry signal whatever the power state.
        powerRamp[c].reset ((int) std::floor (fs * powerRampSeconds));
        powerRamp[c].setCurrentAndTargetValue (1.0f);
    }
    wetSplitter.init (fs);
    drySplitter.init (fs);
    compensationRelease = AudioDev::Smoothing::coefficientForTime (compensationReleaseMs, levelCompensation[0].sampleRate);
}

void Distortion::setMode (int newMode)
{
    mode = newMode;

    switch (newMode)
    {
        case Dark: lowTiltDb = modeTiltDb; highTiltDb = 0.0; break;
        case Natural: lowTiltDb = 0.0; highTiltDb = 0.0; break;
        case Bright: lowTiltDb = 0.0; highTiltDb = modeTiltDb; break;
        default: break;
    }

    const double bandTargets[numBands] = { newMode == Bright ? mutedBandGain : 1.0, 1.0,
                                           newMode == Dark ? mutedBandGain : 1.0 };

    setCrossovers (wetSplitter, crossoversHz);
    setCrossovers (drySplitter, crossoversHz);
    for (int c = 0; c < numChannels; ++c)
    {
        envelope[c].setTime (envelopeMs);
        levelCompensation[c].setTimes (0.0, compensationReleaseMs);
        driveGain[c].target = AudioDev::Metering::amplitudeForDecibels (driveDb);
        for (int k = 0; k < numBands; ++k)
            bandGain[c][k].target = bandTargets[k];
    }
    updateOutputGain();
}

void Distortion::setDrive (double percent)
{
    float share = (float) percent / 100.0f;
    share = share > 0.0f ? std::min (share, 1.0f) : 0.0f; // NaN reads as no drive
    driveDb = (double) ((float) maxDriveDb * share);

    for (auto& gain : driveGain)
        gain.target = AudioDev::Metering::amplitudeForDecibels (driveDb);
    updateOutputGain();
}

void Distortion::setGain (double db)
{
    if (! std::isfinite (db))
        return;
    gainDb = db;
    updateOutputGain();
}

void Distortion::updateOutputGain()
{
    // Takes back about half the drive, and a little more when a mode tilts the spectrum.
    const double r = std::sqrt (driveDb / maxDriveDb);
    const double outDb = gainDb - 0.5 * driveDb * r + 0.25 * r * (lowTiltDb + highTiltDb);
    for (auto& gain : outputGain)
        gain.target = AudioDev::Metering::amplitudeForDecibels (outDb);
}

void Distortion::clearMemories()
{
    for (int c = 0; c < numChannels; ++c)
    {
        for (auto* shelf : { &lowShelfPre[c], &highShelfPre[c], &lowShelfPost[c], &highShelfPost[c] })
            shelf->clearMemories();
        powerRamp[c].setTargetValue (1.0f);
    }
    wetSplitter.reset();
    drySplitter.reset();
}

float Distortion::preProcessSample (float sample, int)
{
    // A NaN or infinite sample would poison the smoothers and the mix; it enters as silence.
    return std::isfinite (sample) ? sample : 0.0f;
}

void Distortion::tiltPreShelves (int c, double lowTilt, double highTilt)
{
    // Both channels follow the same tilt, so the right channel takes the left one's fresh design.
    const bool right = c > 0;
    setShelfGain (lowShelfPre[c], lowTilt, right ? &lowShelfPre[0] : nullptr);
    setShelfGain (highShelfPre[c], highTilt, right ? &highShelfPre[0] : nullptr);
}

void Distortion::tiltPostShelves (int c, double lowTilt, double highTilt)
{
    const bool right = c > 0;
    setShelfGain (lowShelfPost[c], -lowTilt, right ? &lowShelfPost[0] : nullptr);
    setShelfGain (highShelfPost[c], -highTilt, right ? &highShelfPost[0] : nullptr);
}

inline double Distortion::offsetByEnvelope (double v, int c)
{
    const double e = envelope[c].process (std::abs (v));
    return v + (double) dcOffsetGain * std::max (e, 0.0);
}

inline double Distortion::shapeInput (double v, int c)
{
    v = offsetByEnvelope (v, c);
    lowShelfPre[c].process (v);
    highShelfPre[c].process (v);
    return v;
}

double Distortion::followReduction (double y, double reductionDb, int c)
{
    // Negative half-waves follow the curve exactly; positive ones recover over 1 ms.
    auto& follower = levelCompensation[c];
    follower.releaseCoefficient = y >= 0.0 ? compensationRelease : 1.0;
    return follower.process (reductionDb);
}

double Distortion::restoreTilt (double y, int c)
{
    highShelfPost[c].process (y);
    lowShelfPost[c].process (y);
    return y;
}

template <typename Span>
void Distortion::splitBands (VariableSplitter<2>& splitter, const ChannelValues& in, ChannelBands& bands, Span span)
{
    if constexpr (std::is_same_v<Span, BothChannels>)
        splitter.process (in[0], in[1], bands[0], bands[1]);
    else
        for (int c = span.first; c < span.end; ++c)
            splitter.processChannel (c, in[c], bands[c]);
}

template <typename Span>
void Distortion::processWet (float* const* io, int n, Span span)
{
    // Stage by stage over the frames: the curve's arithmetic carries no memory from one sample
    // to the next, so its long chains of steps overlap across samples. Each stage keeps its
    // order of operations, so a frame's result does not depend on how many frames run together.
    double v[numChannels][maxFrames];
    alignas (16) double level[numChannels][maxFrames];
    double lowTilt[numChannels][maxFrames], highTilt[numChannels][maxFrames]; // for each frame's post shelves

    // Targets change only between calls, so a smoother settled on its target stays there for
    // all n frames: its value is the target, with no step to take, and tilts at rest need their
    // shelves set only once.
    bool driveSettled[numChannels] {}, tiltSettled[numChannels] {}, outputSettled[numChannels] {};
    bool bandSettled[numChannels][numBands] {};
    for (int c = span.first; c < span.end; ++c)
    {
        driveSettled[c] = driveGain[c].settled();
        outputSettled[c] = outputGain[c].settled();
        for (int k = 0; k < numBands; ++k)
            bandSettled[c][k] = bandGain[c][k].settled();
        tiltSettled[c] = lowTiltSmoother[c].isSettledOn (lowTiltDb) && highTiltSmoother[c].isSettledOn (highTiltDb);
        if (tiltSettled[c])
        {
            tiltPreShelves (c, lowTiltDb, highTiltDb);
            tiltPostShelves (c, lowTiltDb, highTiltDb);
        }
    }

    const auto drive = [&] (int c) { return driveSettled[c] ? driveGain[c].target : driveGain[c].next(); };
    const auto output = [&] (int c) { return outputSettled[c] ? outputGain[c].target : outputGain[c].next(); };
    // Both channels over more than one frame run the splitter over the whole run, and with the
    // tilts at rest their shelves as two lanes.
    bool overRun = false;
    if constexpr (std::is_same_v<Span, BothChannels>)
        overRun = n > 1;
    const bool shelvesInPairs = overRun && tiltSettled[0] && tiltSettled[1];

    if (shelvesInPairs)
    {
        for (int i = 0; i < n; ++i)
        {
            v[0][i] = offsetByEnvelope ((double) io[0][i] * drive (0), 0);
            v[1][i] = offsetByEnvelope ((double) io[1][i] * drive (1), 1);
        }
        AudioDev::FilterIIR::runStereoBiquadSeries<2> ({ shelvesOf (lowShelfPre), shelvesOf (highShelfPre) }, v[0], v[1], n);
    }
    else
        for (int i = 0; i < n; ++i)
            for (int c = span.first; c < span.end; ++c)
            {
                const double gain = drive (c);
                if (! tiltSettled[c])
                {
                    lowTilt[c][i] = lowTiltSmoother[c].process (lowTiltDb);
                    highTilt[c][i] = highTiltSmoother[c].process (highTiltDb);
                    tiltPreShelves (c, lowTilt[c][i], highTilt[c][i]);
                }
                v[c][i] = shapeInput ((double) io[c][i] * gain, c);
            }

    for (int c = span.first; c < span.end; ++c)
    {
        std::copy (v[c], v[c] + n, level[c]);
        inPairs (level[c], n, [] (auto y) { return curveReductionDb (y); });
    }

    for (int i = 0; i < n; ++i)
        for (int c = span.first; c < span.end; ++c)
            level[c][i] = followReduction (v[c][i], level[c][i], c);

    for (int c = span.first; c < span.end; ++c)
        inPairs (level[c], n, [] (auto comp) { return compensationGain (comp); });

    const auto compensate = [&] (int c, int i) {
        if (! tiltSettled[c])
            tiltPostShelves (c, lowTilt[c][i], highTilt[c][i]);
        const double gain = output (c);
        return restoreTilt (v[c][i] * level[c][i], c) * gain;
    };
    const auto weighBands = [&] (int c, int i, const double* bands) {
        double sum = 0.0;
        for (int k = 0; k < numBands; ++k)
            sum += bands[k] * (bandSettled[c][k] ? bandGain[c][k].target : bandGain[c][k].next());
        io[c][i] = (float) sum;
    };

    if (overRun)
    {
        AudioDev::TwoLanes compensated[maxFrames], bands[maxFrames][numBands];
        if (shelvesInPairs)
        {
            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < n; ++i)
                    v[c][i] *= level[c][i];
            AudioDev::FilterIIR::runStereoBiquadSeries<2> ({ shelvesOf (highShelfPost), shelvesOf (lowShelfPost) }, v[0], v[1], n);
            for (int i = 0; i < n; ++i)
            {
                const double left = output (0);
                compensated[i] = AudioDev::TwoLanes::of (v[0][i], v[1][i]) * AudioDev::TwoLanes::of (left, output (1));
            }
        }
        else
            for (int i = 0; i < n; ++i)
            {
                const double left = compensate (0, i);
                compensated[i] = AudioDev::TwoLanes::of (left, compensate (1, i));
            }
        wetSplitter.processRun (compensated, bands, n);
        for (int i = 0; i < n; ++i)
        {
            const auto& b = bands[i];
            const double left[numBands] = { b[0].left(), b[1].left(), b[2].left() };
            const double right[numBands] = { b[0].right(), b[1].right(), b[2].right() };
            weighBands (0, i, left);
            weighBands (1, i, right);
        }
    }
    else
        for (int i = 0; i < n; ++i)
        {
            ChannelValues compensated {};
            for (int c = span.first; c < span.end; ++c)
                compensated[c] = compensate (c, i);

            ChannelBands bands {};
            splitBands (wetSplitter, compensated, bands, span);
            for (int c = span.first; c < span.end; ++c)
                weighBands (c, i, bands[c]);
        }
}

template <typename Span>
void Distortion::processDry (float* const* io, int n, Span span)
{
    if constexpr (std::is_same_v<Span, BothChannels>)
        if (n > 1)
        {
            runDryOverRun (io, n);
            return;
        }

    for (int i = 0; i < n; ++i)
    {
        ChannelValues x {};
        for (int c = span.first; c < span.end; ++c)
            x[c] = (double) io[c][i];

        ChannelBands bands {};
        splitBands (drySplitter, x, bands, span);
        for (int c = span.first; c < span.end; ++c)
        {
            const double phaseMatched = bands[c][0] + bands[c][1] + bands[c][2];
            const float r = powerRamp[c].isSmoothing() ? powerRamp[c].getNextValue() : powerRamp[c].getTargetValue();
            io[c][i] = (float) ((double) r * phaseMatched + (double) ((1.0f - r) * io[c][i]));
        }
    }
}

void Distortion::runDryOverRun (float* const* io, int n)
{
    // The splitter over the whole run, both channels as two lanes, then the mix.
    AudioDev::TwoLanes x[maxFrames], bands[maxFrames][numBands];
    for (int i = 0; i < n; ++i)
        x[i] = AudioDev::TwoLanes::of ((double) io[0][i], (double) io[1][i]);
    drySplitter.processRun (x, bands, n);

    double phaseMatched[numChannels][maxFrames];
    for (int i = 0; i < n; ++i)
    {
        const auto sum = bands[i][0] + bands[i][1] + bands[i][2];
        phaseMatched[0][i] = sum.left();
        phaseMatched[1][i] = sum.right();
    }
    for (int c = 0; c < numChannels; ++c)
    {
        // Targets change only between calls: a ramp at rest stays there for the run.
        auto& ramp = powerRamp[c];
        const bool resting = ! ramp.isSmoothing();
        const float target = ramp.getTargetValue();
        for (int i = 0; i < n; ++i)
        {
            const float r = resting ? target : ramp.getNextValue();
            io[c][i] = (float) ((double) r * phaseMatched[c][i] + (double) ((1.0f - r) * io[c][i]));
        }
    }
}

template <typename Path>
float Distortion::runOneChannel (Path path, float x, int c)
{
    if (c < 0 || c >= numChannels)
        return x;
    float frame[numChannels] {};
    frame[c] = x;
    float* const io[numChannels] { &frame[0], &frame[1] };
    (this->*path) (io, 1, OneChannel { c, c + 1 });
    return frame[c];
}

template <typename Path>
void Distortion::runBothChannels (Path path, float* left, float* right, int n)
{
    for (int start = 0; start < n; start += maxFrames)
    {
        float* const io[numChannels] { left + start, right + start };
        (this->*path) (io, std::min (maxFrames, n - start), BothChannels {});
    }
}

float Distortion::processSample (float x, int c) { return runOneChannel (&Distortion::processWet<OneChannel>, x, c); }

float Distortion::processSampleDry (float x, int c) { return runOneChannel (&Distortion::processDry<OneChannel>, x, c); }

void Distortion::processSampleStereo (float& left, float& right)
{
    runBothChannels (&Distortion::processWet<BothChannels>, &left, &right, 1);
}

void Distortion::processSampleDryStereo (float& left, float& right)
{
    runBothChannels (&Distortion::processDry<BothChannels>, &left, &right, 1);
}

void Distortion::processBlockStereo (float* left, float* right, int n)
{
    runBothChannels (&Distortion::processWet<BothChannels>, left, right, n);
}

void Distortion::processBlockDryStereo (float* left, float* right, int n)
{
    runBothChannels (&Distortion::processDry<BothChannels>, left, right, n);
}
