#pragma once
// The interface every reverb algorithm offers its section.

namespace AudioDev::ReverbAlgo2
{
class ReverbApiXXX
{
public:
    virtual void init (double sampleRate) = 0;
    // Replaces the stereo sample by the wet signal.
    virtual void process (double& left, double& right) = 0;
    virtual void setLength (double seconds) = 0;
    virtual void setRoomSize (double percent) = 0;
    virtual void setDampHi (double hz) = 0;
    virtual void setDampLo (double hz) = 0;
    virtual void setDetuneDepth (double ms) = 0;
    virtual void setDetuneSpeed (double hz) = 0;

protected:
    // Reverbs are held by value, never deleted through the interface.
    ReverbApiXXX() = default;
    ~ReverbApiXXX() = default;
    ReverbApiXXX (const ReverbApiXXX&) = default;
    ReverbApiXXX& operator= (const ReverbApiXXX&) = default;
};
} // namespace AudioDev::ReverbAlgo2
