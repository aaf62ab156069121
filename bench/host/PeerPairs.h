#pragma once

// Which installed LV2 peer each of our sections is measured against, and how both are set.
#include <vector>

struct PeerSetting
{
    const char* parameterName;
    const char* valueText; // a number in the parameter's own unit, or a choice's label
};

struct PeerPair
{
    const char* name;        // the benchmark family: "<name>/ours" and "<name>/peer"
    const char* peerPackage; // the Debian package that installs the peer
    const char* peerUri;     // null when there is no peer: a reference figure of ours alone
    std::vector<PeerSetting> peerSettings;
    std::vector<PeerSetting> ourSettings; // applied after every section has been switched off
};

/** Every section of ours off, so a pair's own settings switch on just the one it compares. */
inline const std::vector<PeerSetting> everySectionOff {
    { "Distortion Power", "Off" }, { "Delay Power", "Off" },          { "Reverb Power", "Off" },
    { "Filter Power", "Off" },     { "Master Limiter Power", "Off" },
};

// Dragonfly's defaults: late level 20 % over an 80 % dry signal; our reverb gets the same
// decay time and a 20 % mix. The limiters are driven 18 dB into a 0 dBFS ceiling, so both work
// on most blocks (the peer's ceiling defaults to -1 dB; ours is fixed at full scale).
inline const std::vector<PeerPair> peerPairs {
    { "EverySectionOff", "", nullptr, {}, {} },
    { "Reverb_DragonflyHall", "dragonfly-reverb-lv2", "https://github.com/michaelwillis/dragonfly-reverb", {},
      { { "Reverb Power", "On" }, { "Reverb Time", "1.3" }, { "Reverb Mix", "20" } } },
    { "Reverb_DragonflyRoom", "dragonfly-reverb-lv2", "urn:dragonfly:room", {},
      { { "Reverb Power", "On" }, { "Reverb Time", "0.4" }, { "Reverb Mix", "20" } } },
    { "Limiter_x42DPL", "x42-plugins", "http://gareus.org/oss/lv2/dpl#stereo",
      { { "Input Gain", "18" }, { "Threshold", "0" } },
      { { "Master Limiter Power", "On" }, { "Input Gain", "18" } } },
};
