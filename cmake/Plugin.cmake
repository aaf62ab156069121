# The plug-in. juce_add_plugin makes "Brimblecast", a static library that holds JUCE's modules
# compiled once with the plug-in's definitions and no code of ours: it is the bottom of every
# library that uses JUCE (framework, toolkit, spare, engine, editor), and the VST3, LV2 and
# Standalone wrappers on top link it together with plugin/ (brimblecast_plugin). The tests and
# benchmarks link the same libraries, so JUCE compiles once for all of them. It carries no
# plug-in hosting: the tests that load the built binaries have a JUCE of their own
# (cmake/TestHost.cmake).
set(BRIMBLECAST_LV2_URI "https://kolvan.example/plugins/brimblecast")

juce_add_plugin(Brimblecast
    COMPANY_NAME "Kolvan"
    COMPANY_WEBSITE "https://kolvan.example"
    COMPANY_EMAIL "support@kolvan.example"
    PRODUCT_NAME "Brimblecast"
    BUNDLE_ID "example.kolvan.brimblecast"
    PLUGIN_MANUFACTURER_CODE Kolv
    PLUGIN_CODE Brmb
    FORMATS VST3 LV2 Standalone
    LV2URI "${BRIMBLECAST_LV2_URI}"
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    VST3_CATEGORIES Fx
    COPY_PLUGIN_AFTER_BUILD FALSE)

target_compile_definitions(Brimblecast
    PUBLIC
        JucePlugin_LV2URI="${BRIMBLECAST_LV2_URI}"
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        # Assertions are checked in every build and reported through juce::Logger: the tests
        # turn each into a failure. With no logger installed (in a host) JUCE writes the line
        # to standard error and carries on.
        JUCE_LOG_ASSERTIONS=1
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

target_link_libraries(Brimblecast
    PRIVATE
        juce::juce_audio_utils
        juce::juce_dsp
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

brimblecast_use_patched_juce_header(Brimblecast_VST3)

# Each binary exports its format's entry points and nothing else. The compiler already hides
# our code and JUCE's (JUCE sets hidden visibility on the shared code and the wrappers), but the
# C++ library's templates keep default visibility wherever they are instantiated; the linker's
# list of exports hides those too. A host then never binds its own functions to ours.
foreach(format VST3 LV2)
    string(TOLOWER ${format} name)
    set(exports ${PROJECT_SOURCE_DIR}/cmake/${name}-exports.map)
    target_link_options(Brimblecast_${format} PRIVATE "LINKER:--version-script=${exports}")
    set_property(TARGET Brimblecast_${format} APPEND PROPERTY LINK_DEPENDS ${exports})
endforeach()

# JUCE 7.0.5's LV2 wrapper writes the scale points of choices on 0..1 while their controls run
# over the choice numbers, so LV2 hosts showed and picked the wrong choices, and it writes the
# author's e-mail address without "mailto:", so LV2 tools read it as a file next to the bundle.
# The description is put right as soon as JUCE has written it (its own step runs first, being
# added first).
find_program(BRIMBLECAST_AWK awk REQUIRED)
set(BRIMBLECAST_LV2_TTL "$<TARGET_FILE_DIR:Brimblecast_LV2>/dsp.ttl")
add_custom_command(TARGET Brimblecast_LV2 POST_BUILD
    COMMAND ${BRIMBLECAST_AWK} -v "out=${BRIMBLECAST_LV2_TTL}.fixed" -f ${PROJECT_SOURCE_DIR}/cmake/lv2-description.awk
            ${BRIMBLECAST_LV2_TTL}
    COMMAND ${CMAKE_COMMAND} -E rename "${BRIMBLECAST_LV2_TTL}.fixed" ${BRIMBLECAST_LV2_TTL}
    VERBATIM)

# What code outside the plug-in target needs to compile against the same JUCE build.
set(BRIMBLECAST_JUCE_INCLUDES $<TARGET_PROPERTY:Brimblecast,INCLUDE_DIRECTORIES>)
set(BRIMBLECAST_JUCE_DEFINITIONS $<TARGET_PROPERTY:Brimblecast,COMPILE_DEFINITIONS>)

# One layer of our code: a static library over the plug-in's JUCE, compiled as the shared code
# is (hidden, position-independent: it ends up inside the plug-in binaries). Includes name paths
# from the top of the tree. Each layer links only the layers below it.
function(brimblecast_add_layer target)
    add_library(${target} STATIC ${ARGN})
    target_include_directories(${target}
        PUBLIC ${PROJECT_SOURCE_DIR}
        PRIVATE ${BRIMBLECAST_JUCE_INCLUDES})
    target_compile_definitions(${target} PRIVATE ${BRIMBLECAST_JUCE_DEFINITIONS})
    target_compile_options(${target} PRIVATE $<TARGET_PROPERTY:Brimblecast,COMPILE_OPTIONS>)
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN TRUE)
endfunction()

# Code that builds against the plug-in's JUCE without compiling JUCE again: the whole plug-in
# (plugin/ and every layer under it) and the spare controls.
function(brimblecast_use_juce target)
    target_include_directories(${target} PRIVATE ${BRIMBLECAST_JUCE_INCLUDES})
    target_compile_definitions(${target} PRIVATE ${BRIMBLECAST_JUCE_DEFINITIONS})
    # JUCE's library first, as the format wrappers have it: the linker then takes JUCE's objects
    # before ours, so JUCE's statics are set up before the toolkit's (its fonts are made while
    # statics are initialised).
    target_link_libraries(${target} PRIVATE Brimblecast brimblecast_plugin quendril_spare)
endfunction()
