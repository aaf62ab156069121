# Debian's JUCE 7.0.5 LV2 client, with cmake/juce-patches/lv2-client-transport-and-buffer.patch:
# - it reads the musical position from time:bar and time:barBeat when a host sends no time:beat
#   (Ardour and jalv never do), so a synced plug-in follows those hosts' transport;
# - it resizes its buffer without keeping the old content, so a block longer than the one before
#   no longer allocates on the audio thread.
# The two client files are copied into the build tree and patched at every configure; the LV2
# wrapper target then compiles the copy. The rest of the module is used as installed.
set(BRIMBLECAST_LV2_CLIENT_PATCH ${PROJECT_SOURCE_DIR}/cmake/juce-patches/lv2-client-transport-and-buffer.patch)
set(BRIMBLECAST_PATCHED_JUCE ${PROJECT_BINARY_DIR}/juce-patched)
set(client_dir juce_audio_plugin_client)
set(client_entry ${client_dir}/juce_audio_plugin_client_LV2.cpp)
set(client_body ${client_dir}/LV2/juce_LV2_Client.cpp)

find_program(BRIMBLECAST_PATCH patch)
if(NOT BRIMBLECAST_PATCH)
    message(FATAL_ERROR "The patch program is missing: tools/install-dependencies.sh installs it")
endif()
foreach(file ${client_entry} ${client_body})
    if(NOT EXISTS ${JUCE_MODULES_DIR}/${file})
        message(FATAL_ERROR "JUCE's LV2 client is not where it was (${JUCE_MODULES_DIR}/${file}); "
                            "${BRIMBLECAST_LV2_CLIENT_PATCH} must be made again for this JUCE")
    endif()
endforeach()

# Patched in a scratch folder, then copied only where the result differs, so a configure leaves
# the compiled client alone unless JUCE or the patch changed.
set(scratch ${PROJECT_BINARY_DIR}/juce-patching)
file(REMOVE_RECURSE ${scratch})
file(COPY ${JUCE_MODULES_DIR}/${client_entry} DESTINATION ${scratch}/${client_dir})
file(COPY ${JUCE_MODULES_DIR}/${client_body} DESTINATION ${scratch}/${client_dir}/LV2)
execute_process(
    COMMAND ${BRIMBLECAST_PATCH} --forward --batch --fuzz=0 --no-backup-if-mismatch -p1 -i ${BRIMBLECAST_LV2_CLIENT_PATCH}
    WORKING_DIRECTORY ${scratch}
    RESULT_VARIABLE patch_result
    OUTPUT_VARIABLE patch_output
    ERROR_VARIABLE patch_output)
if(NOT patch_result EQUAL 0)
    message(FATAL_ERROR "${BRIMBLECAST_LV2_CLIENT_PATCH} no longer applies to JUCE's LV2 client in "
                        "${JUCE_MODULES_DIR}: make the patch again for this JUCE.\n${patch_output}")
endif()
file(MAKE_DIRECTORY ${BRIMBLECAST_PATCHED_JUCE}/${client_dir}/LV2)
foreach(file ${client_entry} ${client_body})
    file(COPY_FILE ${scratch}/${file} ${BRIMBLECAST_PATCHED_JUCE}/${file} ONLY_IF_DIFFERENT)
endforeach()
file(REMOVE_RECURSE ${scratch})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${BRIMBLECAST_LV2_CLIENT_PATCH})

get_target_property(lv2_wrapper_sources juce_audio_plugin_client_LV2 INTERFACE_SOURCES)
list(FIND lv2_wrapper_sources ${JUCE_MODULES_DIR}/${client_entry} entry_index)
if(entry_index EQUAL -1)
    message(FATAL_ERROR "JUCE's LV2 wrapper target no longer compiles ${client_entry}: "
                        "cmake/PatchedJuceLv2Client.cmake must follow it")
endif()
list(REMOVE_AT lv2_wrapper_sources ${entry_index})
list(INSERT lv2_wrapper_sources ${entry_index} ${BRIMBLECAST_PATCHED_JUCE}/${client_entry})
set_property(TARGET juce_audio_plugin_client_LV2 PROPERTY INTERFACE_SOURCES ${lv2_wrapper_sources})
