# Debian's JUCE 7.0.5 with three small mends, two of its plug-in wrappers, carried as patches in
# cmake/juce-patches/ and applied at every configure to copies of the files they change:
# - lv2-client-transport-buffer-and-block-length.patch: the LV2 client forms the musical position
#   from time:bar and time:barBeat wherever a host sends them, and reads time:beat only where they
#   are missing (Ardour and jalv send no time:beat; Carla's is only the whole beat within the bar),
#   so a synced plug-in follows those hosts' transport; it resizes its buffer without keeping the old
#   content, so a block longer than the one before no longer allocates on the audio thread; and it
#   reads the host's maximum block length as a 32- or a 64-bit integer, so it loads in hosts that
#   give it 8 bytes wide (Audacity).
# - vst3-common-no-allocation.patch: the VST3 wrapper's input mapping no longer copies a channel
#   list, which allocated on every block.
# - linux-window-keeps-its-bounds-without-x.patch: a window whose size query fails (every query
#   does once the X server has gone) keeps its bounds, where it took an empty rectangle and laid
#   itself and its content out at zero size; the Standalone met that while quitting when its X
#   server went.
# The LV2 wrapper target compiles the patched client and the GUI module its patched native
# windows; the VST3 wrapper finds the patched header ahead of the installed one. The rest of JUCE
# is used as installed.
set(BRIMBLECAST_PATCHED_JUCE ${PROJECT_BINARY_DIR}/juce-patched)

find_program(BRIMBLECAST_PATCH patch)
if(NOT BRIMBLECAST_PATCH)
    message(FATAL_ERROR "The patch program is missing: tools/install-dependencies.sh installs it")
endif()

# Copies `files` (relative to JUCE's module folder) into the patched tree and applies `patch` to
# them; a copy is rewritten only where the result differs, so a configure leaves compiled
# files alone unless JUCE or the patch changed. Fails the configure when the patch no longer applies.
function(brimblecast_patch_juce patch)
    set(patch_file ${PROJECT_SOURCE_DIR}/cmake/juce-patches/${patch})
    set(scratch ${PROJECT_BINARY_DIR}/juce-patching)
    file(REMOVE_RECURSE ${scratch})
    foreach(file ${ARGN})
        if(NOT EXISTS ${JUCE_MODULES_DIR}/${file})
            message(FATAL_ERROR "${JUCE_MODULES_DIR}/${file} is not where it was: "
                                "${patch_file} must be made again for this JUCE")
        endif()
        get_filename_component(folder ${file} DIRECTORY)
        file(COPY ${JUCE_MODULES_DIR}/${file} DESTINATION ${scratch}/${folder})
    endforeach()
    execute_process(
        COMMAND ${BRIMBLECAST_PATCH} --forward --batch --fuzz=0 --no-backup-if-mismatch -p1 -i ${patch_file}
        WORKING_DIRECTORY ${scratch}
        RESULT_VARIABLE patch_result
        OUTPUT_VARIABLE patch_output
        ERROR_VARIABLE patch_output)
    if(NOT patch_result EQUAL 0)
        message(FATAL_ERROR "${patch_file} no longer applies to JUCE in ${JUCE_MODULES_DIR}: "
                            "make the patch again for this JUCE.\n${patch_output}")
    endif()
    foreach(file ${ARGN})
        get_filename_component(folder ${file} DIRECTORY)
        file(MAKE_DIRECTORY ${BRIMBLECAST_PATCHED_JUCE}/${folder})
        file(COPY_FILE ${scratch}/${file} ${BRIMBLECAST_PATCHED_JUCE}/${file} ONLY_IF_DIFFERENT)
    endforeach()
    file(REMOVE_RECURSE ${scratch})
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patch_file})
endfunction()

set(lv2_client_entry juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp)
brimblecast_patch_juce(lv2-client-transport-buffer-and-block-length.patch
    ${lv2_client_entry} juce_audio_plugin_client/LV2/juce_LV2_Client.cpp)
brimblecast_patch_juce(vst3-common-no-allocation.patch
    juce_audio_processors/format_types/juce_VST3Common.h)

# JUCE's target `module_target` compiles the patched copy of its source `entry` (relative to JUCE's
# module folder) in place of the installed one, wherever it is linked.
function(brimblecast_compile_patched_source module_target entry)
    get_target_property(sources ${module_target} INTERFACE_SOURCES)
    list(FIND sources ${JUCE_MODULES_DIR}/${entry} entry_index)
    if(entry_index EQUAL -1)
        message(FATAL_ERROR "JUCE's target ${module_target} no longer compiles ${entry}: "
                            "cmake/PatchedJuce.cmake must follow it")
    endif()
    list(REMOVE_AT sources ${entry_index})
    list(INSERT sources ${entry_index} ${BRIMBLECAST_PATCHED_JUCE}/${entry})
    set_property(TARGET ${module_target} PROPERTY INTERFACE_SOURCES ${sources})
endfunction()

brimblecast_compile_patched_source(juce_audio_plugin_client_LV2 ${lv2_client_entry})

# The GUI module's source includes its other files by paths relative to its own folder: the
# patched copy finds the one patched file beside it and all the others in JUCE's folder.
set(gui_basics_entry juce_gui_basics/juce_gui_basics.cpp)
brimblecast_patch_juce(linux-window-keeps-its-bounds-without-x.patch
    ${gui_basics_entry} juce_gui_basics/native/juce_linux_Windowing.cpp)
brimblecast_compile_patched_source(juce_gui_basics ${gui_basics_entry})
set_source_files_properties(${BRIMBLECAST_PATCHED_JUCE}/${gui_basics_entry} DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES INCLUDE_DIRECTORIES ${JUCE_MODULES_DIR}/juce_gui_basics)

# The VST3 wrapper includes the mended header by its module path, so the patched tree must come
# ahead of JUCE's module folder on that target's own include path (cmake/Plugin.cmake).
function(brimblecast_use_patched_juce_header target)
    target_include_directories(${target} BEFORE PRIVATE ${BRIMBLECAST_PATCHED_JUCE})
endfunction()
