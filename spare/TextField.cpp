#include "spare/TextField.h"

namespace quendril
{
TextField::TextField (const juce::String& name) : juce::TextEditor (name)
{
    setLookAndFeel (&lnf);
}

TextField::~TextField()
{
    // The field and its children must stop referring to lnf before it goes.
    setLookAndFeel (nullptr);
}
} // namespace quendril
