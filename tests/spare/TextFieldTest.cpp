// The plain text field keeps its own look-and-feel and lets go of it before it is destroyed.
#include "spare/TextField.h"
#include "toolkit/QuendrilLookAndFeel.h"
#include "tests/support/GuiTestSupport.h"

namespace
{
TEST (TextField, UsesItsOwnLookAndFeelAndIsDestroyedCleanly)
{
    quendril::QuendrilLookAndFeel panelLook;
    juce::Component panel;
    panel.setLookAndFeel (&panelLook);

    {
        quendril::TextField field ("name");
        panel.addAndMakeVisible (field);
        field.setBounds (0, 0, 120, 24);
        field.setText ("hello");

        EXPECT_NE (&field.getLookAndFeel(), &panelLook) << "the field's own wins over its parent's";
        EXPECT_NE (dynamic_cast<juce::LookAndFeel_V4*> (&field.getLookAndFeel()), nullptr);
        EXPECT_EQ (field.getName(), "name");
        guitest::render (panel);
        // Leaving scope destroys the field while it is still a child: any dangling
        // look-and-feel reference shows up as a JUCE assertion, which fails the test.
    }

    EXPECT_EQ (panel.getNumChildComponents(), 0);
    panel.setLookAndFeel (nullptr);
}
} // namespace
