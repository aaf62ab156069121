#pragma once

namespace quendril
{
/** The toolkit's stereo level meter. Its data source is what the signal chain implements: the meter
    polls it on the message thread (meter 0 input, 1 output; channels 0 and 1). */
class QuendrilPeakMeter
{
public:
    class DataSource
    {
    public:
        virtual ~DataSource() = default;
        virtual float getNormalizedMeterValue (int meter, int channel) = 0;
        virtual bool getChannelIsClipped (int meter, int channel) = 0;
        virtual float getMaxValue (int meter, int channel) = 0;
    };
};
} // namespace quendril
