#pragma once
// One tempo-synced delay line; reading and writing are separate so an owner can
// route feedback between lines.

#include "audiodev/DelayBuffer.h"

#include <algorithm>

namespace AudioDev::Delay
{
enum NoteValue { wholeNote = 0, halfNote, quarterNote, eighthNote, sixteenthNote };
enum Feel { straight = 0, triplet, dotted };

// Beats per note value, factor per feel.
constexpr double kBeatsPerNote[] = { 4.0, 2.0, 1.0, 0.5, 0.25 };
constexpr double kFeelFactor[] = { 1.0, 0.6666666666666666, 1.5 };

// A note at a tempo in ms, at most maxMs. An out-of-range note or feel, a negative
// or NaN tempo give 0; a tempo of 0 gives the longest delay.
inline double noteLengthMs (double bpm, int noteValue, int feel, double maxMs)
{
    if (noteValue < wholeNote || noteValue > sixteenthNote || feel < straight || feel > dotted)
        return 0.0;
    const double lengthMs = 60000.0 / bpm * kBeatsPerNote[noteValue] * kFeelFactor[feel];
    if (! (lengthMs > 0.0))
        return 0.0;
    return std::min (maxMs, lengthMs);
}

template <int MaxMs>
class DelaySyncedUnit
{
public:
    DelaySyncedUnit() { updateLength(); }

    // Reallocates and zeroes the buffer at the new rate, rewinds the indices;
    // tempo, note, feel and feedback stay.
    void init (double sampleRate)
    {
        line.allocate (MaxMs, sampleRate);
        updateLength();
    }

    // Safe on the audio thread: they only move the read position.
    void setBpm (double newBpm)
    {
        bpm = newBpm;
        updateLength();
    }

    void setNoteValue (int newNoteValue)
    {
        noteValue = newNoteValue;
        updateLength();
    }

    void setFeel (int newFeel)
    {
        feel = newFeel;
        updateLength();
    }

    // At zero whole-sample delay the A term is the value out holds on entry.
    void getValue (double& out) const { out = line.read (out); }

    void setValue (double input, double feedbackSignal) { line.write (input + feedbackSignal * feedback); }

    // The same as n turns of getValue and setValue, when the line reaches back at least n samples
    // (readsBehind): all n reads first, then all n writes. The inputs are overwritten.
    bool readsBehind (int n) const { return line.readsBehind (n); }
    void getValues (double* out, int n) const { line.read (out, n); }
    void setValues (double* inputs, const double* feedbackSignals, int n)
    {
        for (int i = 0; i < n; ++i)
            inputs[i] = inputs[i] + feedbackSignals[i] * feedback;
        line.write (inputs, n);
    }

    void clear() { line.clear(); }

    double getBpm() const { return bpm; }
    int getNoteValue() const { return noteValue; }
    int getFeel() const { return feel; }
    double getLengthMs() const { return line.getDelayMs(); }
    const DelayBuffer& buffer() const { return line; }

    double feedback = 0.0; // gain of the feedback signal handed to setValue

private:
    void updateLength() { line.setDelayMs (noteLengthMs (bpm, noteValue, feel, MaxMs)); }

    DelayBuffer line;
    double bpm = 120.0;
    int noteValue = quarterNote;
    int feel = straight;
};
} // namespace AudioDev::Delay
