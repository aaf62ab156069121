// The rhythm and sequencer panels built, painted and destroyed again and again while another
// thread keeps moving their parameters and the playing step: any JUCE assertion fails the test,
// and debug builds report leaked objects at exit.
#include "editor/QuendrilRhythmSecComponent.h"
#include "editor/QuendrilSequencerSecComponent.h"
#include "engine/PluginProcessor.h"
#include "toolkit/QuendrilLookAndFeel.h"
#include "tests/support/GuiTestSupport.h"

#include <atomic>
#include <thread>

TEST (RhythmAndSequencerPanels, SurviveBuildingPaintingAndDestroyingWhileParametersMove)
{
    quendril::QuendrilLookAndFeel lnf;
    juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
    QuendrilAudioProcessor processor;
    auto& registry = processor.getParameterManager();

    juce::StringArray ids { "rhythm_loop_sync", "rhythm_step_size", "rhythm_loop_size", "rhythm_wrap", "rhythm_attack",
                            "rhythm_release",   "rhythm_skew",      "rhythm_trim",      "rhythm_trim_mult" };
    for (int step = 0; step < processor.getNumSteps(); ++step)
        for (auto p : { StepParamSet::Power, StepParamSet::Volume, StepParamSet::Filter })
            ids.add (processor.getStepParameterSet (step)[p].id);

    std::atomic<bool> stop { false };
    std::thread mover ([&] {
        for (int turn = 0; ! stop.load(); ++turn)
        {
            for (const auto& id : ids)
                registry.setNormValue (id, (float) ((turn + id.hashCode()) % 5) / 4.0f);
            processor.getEffect().gate.currentStep.store (turn % 17 - 1, std::memory_order_relaxed);
            std::this_thread::yield();
        }
    });

    for (int round = 0; round < 20; ++round)
    {
        auto rhythm = std::make_unique<QuendrilRhythmSecComponent> (processor);
        auto sequencer = std::make_unique<QuendrilSequencerSecComponent> (processor);
        rhythm->setSize (695, 80);
        sequencer->setSize (1110, 140);
        guitest::runMessageLoop (20);
        sequencer->timerCallback();
        guitest::render (*rhythm);
        guitest::render (*sequencer);
        rhythm.reset();
        sequencer.reset();
        guitest::runMessageLoop (5); // nothing may arrive for the destroyed panels
    }

    stop = true;
    mover.join();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
