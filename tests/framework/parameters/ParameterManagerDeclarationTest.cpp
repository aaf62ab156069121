// Declarations: default text conversions, their binding to the declaration they came from, and
// the limited logarithmic frequency range.
#include "ParameterManagerTestSupport.h"

#include <cmath>
#include <limits>

using namespace registry_test;

namespace
{
// One named check: produce gets a fresh ParamData, sets it up and returns the text compared with
// expected.
struct TextCase
{
    const char* what;
    std::function<juce::String (ParamData&)> produce;
    juce::String expected;
};

void prepare (ParamData& d, const juce::String& label, juce::StringArray choices)
{
    d.label = label;
    d.choices = choices;
}
} // namespace

TEST (ParameterDeclaration, DefaultTextFunctionsMatchTheTable)
{
    const juce::StringArray prePost { "Pre", "Post" };
    auto asText = [] (auto v) { return juce::String (v); };

    // Numbers format with one decimal plus the label (-6 gives "-6.0 dB", 12.34 gives "12.3 %"),
    // and parsing reads the leading number, giving 0 when there is none. Ints name their choice by
    // index, fall back to digits past the list or with no choices, and give empty text below zero.
    // Int parsing matches a choice ignoring case ("post" gives 1); otherwise it skips leading
    // whitespace, reads a signed number and clamps overflow to the int maximum. Among "A", "B" and
    // "b", the text "B" finds index 1, the first equal choice.
    const std::vector<TextCase> cases {
        { "-6 dB", [&] (ParamData& d) { prepare (d, " dB", {}); return d.stringFromValue (-6.0f, 0); }, "-6.0 dB" },
        { "12.34 %", [&] (ParamData& d) { prepare (d, " %", {}); return d.stringFromValue (12.34f, 4); }, "12.3 %" },
        { "3 no label", [&] (ParamData& d) { return d.stringFromValue (3.0f, 0); }, "3.0" },
        { "parse -6.5 dB", [&] (ParamData& d) { return asText (d.valueFromString ("-6.5 dB")); }, "-6.5" },
        { "parse no number", [&] (ParamData& d) { return asText (d.valueFromString ("dB")); }, "0" },
        { "bool true", [&] (ParamData& d) { return d.stringFromBool (true, 0); }, "On" },
        { "bool false", [&] (ParamData& d) { return d.stringFromBool (false, 0); }, "Off" },
        { "int choice 0", [&] (ParamData& d) { prepare (d, {}, prePost); return d.stringFromInt (0, 0); }, "Pre" },
        { "int choice 1", [&] (ParamData& d) { prepare (d, {}, prePost); return d.stringFromInt (1, 0); }, "Post" },
        { "int past choices", [&] (ParamData& d) { prepare (d, {}, prePost); return d.stringFromInt (2, 0); }, "2" },
        { "int negative", [&] (ParamData& d) { prepare (d, {}, prePost); return d.stringFromInt (-1, 0); }, "" },
        { "int no choices", [&] (ParamData& d) { return d.stringFromInt (7, 0); }, "7" },
        { "parse post", [&] (ParamData& d) { prepare (d, {}, prePost); return asText (d.intFromString ("post")); }, "1" },
        { "parse digits", [&] (ParamData& d) { prepare (d, {}, prePost); return asText (d.intFromString ("  12ab")); }, "12" },
        { "parse signed", [&] (ParamData& d) { return asText (d.intFromString ("\t-5x")); }, "-5" },
        { "parse letters", [&] (ParamData& d) { prepare (d, {}, prePost); return asText (d.intFromString ("abc")); }, "0" },
        { "parse huge", [&] (ParamData& d) { return asText (d.intFromString ("99999999999")); }, asText (std::numeric_limits<int>::max()) },
        { "first equal choice", [&] (ParamData& d) { prepare (d, {}, { "A", "B", "b" }); return asText (d.intFromString ("B")); }, "1" },
    };

    for (const auto& c : cases)
    {
        // A fresh ParamData per case keeps one case's label or choices out of the next.
        ParamData d;
        EXPECT_EQ (c.produce (d), c.expected) << c.what;
    }
}

TEST (ParameterDeclaration, BoolParsingAcceptsOnlyOnAndY)
{
    ParamData d;

    for (auto* text : { "On", "on", "ON", "oN", "Y", "y" })
        EXPECT_TRUE (d.boolFromString (text)) << text;

    for (auto* text : { "Yes", "1", "true", "", "Off", "n" })
        EXPECT_FALSE (d.boolFromString (text)) << text;
}

TEST (ParameterDeclaration, CopiesFormatWithTheOriginsLabelAndChoices)
{
    ParamData origin;
    origin.label = " dB";
    origin.choices = { "Low", "High" };

    // The copy formats with the origin's label and choices even after its own are cleared, and it
    // follows the origin's later " Hz", so it reads the origin at formatting time.
    ParamData copy (origin);
    copy.label = {};
    copy.choices.clear();
    EXPECT_EQ (copy.stringFromValue (1.0f, 0), "1.0 dB");
    EXPECT_EQ (copy.stringFromInt (1, 0), "High");

    origin.label = " Hz";
    EXPECT_EQ (copy.stringFromValue (1.0f, 0), "1.0 Hz");

    ParamData empty;
    ParamData emptyCopy (empty);
    EXPECT_FALSE (emptyCopy.valueCallback) << "an empty callback stays empty";
}

TEST (ParameterDeclaration, FrequencyRangeSnapsToItsWindow)
{
    // The high window runs from 0.1 to 1 of the log span 20 to 20000. Conversion still uses the
    // full span, so 0.5 gives sqrt(20 × 20000) ≈ 632.46, while snapping moves 20 up to 20 ×
    // 1000^0.1 ≈ 39.905. The low window ends at 0.9, so 20000 snaps down to 20 × 1000^0.9 ≈
    // 10023.74. Conversion to 0 to 1 clamps out-of-range input and gives finite results for NaN.
    const auto high = ParamData::generateFrequencyRange (20.0f, 20000.0f, 0.1f, 1.0f);
    const auto low = ParamData::generateFrequencyRange (20.0f, 20000.0f, 0.0f, 0.9f);

    EXPECT_NEAR (high.convertFrom0to1 (0.5f), 632.46f, 0.01f);
    EXPECT_FLOAT_EQ (high.convertTo0to1 (20.0f), 0.0f);
    EXPECT_FLOAT_EQ (high.convertTo0to1 (10.0f), 0.0f);
    EXPECT_FLOAT_EQ (high.convertTo0to1 (25000.0f), 1.0f);
    EXPECT_NEAR (high.snapToLegalValue (20.0f), 39.905f, 0.001f);
    EXPECT_NEAR (high.snapToLegalValue (30000.0f), 20000.0f, 0.01f);
    EXPECT_NEAR (low.snapToLegalValue (20000.0f), 10023.74f, 0.01f);
    EXPECT_FLOAT_EQ (low.snapToLegalValue (20.0f), 20.0f);
    EXPECT_EQ (high.interval, 0.0f);
    EXPECT_EQ (high.skew, 1.0f);

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE (std::isfinite (high.snapToLegalValue (nan)));
    EXPECT_TRUE (std::isfinite (high.convertTo0to1 (nan)));
}

TEST (ParameterDeclaration, HostParameterWithFrequencyRangeNeverLeavesTheWindow)
{
    RegistryHost host;
    auto& d = host.declare ("freq", ParamData::Float, 20000.0f);
    d.range = ParamData::generateFrequencyRange (20.0f, 20000.0f, 0.1f, 1.0f);
    host.registerAll();

    // Both a plain set of 20 and a normalized 0 land on the window start, 39.905, which reads back
    // as normalized 0.1.
    host.registry.setValue ("freq", 20.0f);
    EXPECT_NEAR (host.registry.getValue ("freq"), 39.905f, 0.001f);
    host.registry.setNormValue ("freq", 0.0f);
    EXPECT_NEAR (host.registry.getValue ("freq"), 39.905f, 0.001f);
    EXPECT_NEAR (host.registry.getNormalizedValue ("freq"), 0.1f, 1.0e-5f);
}
