// What the sanitizers are told to pass over in the test programs, each for a stated reason.
// The runtimes ask the program for these texts at start-up; ordinary builds compile nothing here.
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_suppressions()
{
    return
        // A link moves its partner from inside the changed parameter's listener call, so on the
        // audio thread the listener locks of two linked parameters nest, in either order. Links
        // run on the audio thread only, and no other thread ever holds one parameter's listener
        // lock while taking another's, so the two orders can never meet.
        "deadlock:quendril::ParameterManager::writeLinked\n"
        // JUCE's LV2 host writes a restored state's control ports from the restoring thread
        // while the audio thread reads them: the host in the tests, not the plug-in.
        "race:juce::lv2_host::PortMap::restoreState\n";
}
#endif

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions()
{
    // JUCE's LV2 host keeps a few strings and plug-in classes of its LV2 world for good.
    return "leak:lilv_world_set_option\n"
           "leak:lilv_plugin_class_new\n";
}
#endif
