#pragma once

#include "audiodev/FilterRBJ.h"
#include "audiodev/Smoothing.h"
#include "audiodev/VariableSplitter.h"
#include "framework/effect/MixableEffectBase.h"

/** The distortion section: a tilt before a soft saturation and the opposite tilt after it, level
    compensation for the drive, then a three-band split weighted by mode. Processed a frame or a block
    of frames at a time inside the chain (channel 0 left, 1 right). Its dry path runs through the same splitter, so dry
    and wet stay in phase while the section is on. */
class Distortion : public quendril::MixableEffectBase
{
public:
    /** In the order of the "distortion_type" choices. */
    enum DistortionMode
    {
        Dark = 0,
        Natural = 1,
        Bright = 2
    };

    static constexpr int numChannels = 2;
    static constexpr int numBands = VariableSplitter<2>::kBandCount;

    Distortion();

    void setIsPowered (bool on) override;
    void initialize (const juce::dsp::ProcessSpec& spec) override;

    void setMode (int newMode);
    /** Drive in percent, 0 to 100. */
    void setDrive (double percent);
    /** The user's output gain in dB. */
    void setGain (double db);

    /** After an order switch: clears the shelves and splitters and lets the dry path head back to
        the phase-matched input. */
    void clearMemories();

    double getDriveDb() const noexcept { return driveDb; }
    /** Target of the level-compensating output gain, linear. */
    double getOutputGainTarget() const noexcept { return outputGain[0].target; }

protected:
    void processBuffer (juce::AudioBuffer<float>&) override {}
    float preProcessSample (float sample, int channel) override;
    float processSample (float x, int channel) override;
    float processSampleDry (float x, int channel) override;
    void processSampleStereo (float& left, float& right) override;
    void processSampleDryStereo (float& left, float& right) override;
    void processBlockStereo (float* left, float* right, int numFrames) override;
    void processBlockDryStereo (float* left, float* right, int numFrames) override;

private:
    using Smoother = AudioDev::Smoothing::SmootherGeneric<double>;
    using Shelf = AudioDev::FilterIIR::FilterRBJ;

    /** A linear gain that follows its target over 20 ms. */
    struct SmoothedGain
    {
        double target = 1.0;
        Smoother smoother { 20.0, 1.0 };

        double next() { return smoother.process (target); }
        /** The next step would return the target and change nothing. */
        bool settled() const { return smoother.isSettledOn (target); }
    };

    /** Channels 0 and 1 together: every step runs for both before the next one, so the
        channels' independent work overlaps. */
    struct BothChannels
    {
        static constexpr int first = 0;
        static constexpr int end = numChannels;
    };
    /** One channel alone. */
    struct OneChannel
    {
        int first;
        int end;
    };
    /** Frames a path runs stage by stage before the next ones. */
    static constexpr int maxFrames = 64;
    using ChannelValues = double[numChannels];
    using ChannelBands = double[numChannels][numBands];

    void updateOutputGain();
    void tiltPreShelves (int channel, double lowTilt, double highTilt);
    void tiltPostShelves (int channel, double lowTilt, double highTilt);
    double offsetByEnvelope (double v, int channel);
    double shapeInput (double v, int channel);
    double followReduction (double y, double reductionDb, int channel);
    double restoreTilt (double y, int channel);
    /** A path over `n` frames (at most maxFrames) of the span's channels, in place. */
    template <typename Span>
    void processWet (float* const* io, int n, Span span);
    template <typename Span>
    void processDry (float* const* io, int n, Span span);
    /** The dry path of both channels over n frames, 1 < n <= maxFrames, the splitter run by run. */
    void runDryOverRun (float* const* io, int n);
    template <typename Path>
    float runOneChannel (Path path, float x, int channel);
    template <typename Path>
    void runBothChannels (Path path, float* left, float* right, int n);
    template <typename Span>
    static void splitBands (VariableSplitter<2>& splitter, const ChannelValues& in, ChannelBands& bands, Span span);

    SmoothedGain driveGain[numChannels];
    SmoothedGain outputGain[numChannels];
    AudioDev::Smoothing::SmootherAttackRelease levelCompensation[numChannels];
    Smoother envelope[numChannels] { Smoother (500.0), Smoother (500.0) };
    int mode = Dark;
    Shelf lowShelfPre[numChannels];
    Shelf highShelfPre[numChannels];
    Shelf lowShelfPost[numChannels];
    Shelf highShelfPost[numChannels];
    Smoother lowTiltSmoother[numChannels] { Smoother (500.0), Smoother (500.0) };
    Smoother highTiltSmoother[numChannels] { Smoother (500.0), Smoother (500.0) };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> powerRamp[numChannels];
    double lowTiltDb = 0.0;
    double highTiltDb = 0.0;
    double driveDb = 0.0;
    double gainDb = 0.0;
    VariableSplitter<2> wetSplitter; // left and right sections for channels 0 and 1
    VariableSplitter<2> drySplitter;
    SmoothedGain bandGain[numChannels][numBands];

    /** Release coefficient of the compensation on positive half-waves, for the followers' rate. */
    double compensationRelease = 1.0;
};
