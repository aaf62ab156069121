# JUCE with plug-in hosting, for the programs that load the built VST3 and LV2 as a DAW does:
# the host tests and the peer benchmark. The plug-in's own JUCE build carries no hosting, so
# these get a second build of the modules hosting needs (juce_audio_processors and what it
# depends on). They never link the plug-in library as well: two builds of the same JUCE classes
# in one program would break the one-definition rule.
add_library(brimblecast_test_host STATIC)
target_link_libraries(brimblecast_test_host
    PRIVATE
        juce::juce_audio_processors
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS   # Debian's juce_graphics uses the system's libpng and libjpeg
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)
target_compile_definitions(brimblecast_test_host
    PUBLIC
        JUCE_STANDALONE_APPLICATION=1
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LV2=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_MODAL_LOOPS_PERMITTED=1)

# A program that hosts the built plug-in binaries, found in the build's artefacts folder.
function(brimblecast_use_test_host target)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} $<TARGET_PROPERTY:brimblecast_test_host,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:brimblecast_test_host,COMPILE_DEFINITIONS>
        BRIMBLECAST_ARTEFACTS_DIR="$<TARGET_FILE_DIR:Brimblecast>"
        BRIMBLECAST_LV2_URI="${BRIMBLECAST_LV2_URI}")
    target_link_libraries(${target} PRIVATE brimblecast_test_host)
    add_dependencies(${target} Brimblecast_VST3 Brimblecast_LV2)
endfunction()
