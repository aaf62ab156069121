# Release by default; -O2 or better for anything that processes audio.
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

set(BRIMBLECAST_SANITIZE "" CACHE STRING "Sanitizers for local work: address,undefined | thread")
option(BRIMBLECAST_LIBFUZZER "Build the fuzz target with libFuzzer (clang)" OFF)
if(BRIMBLECAST_LIBFUZZER)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(BRIMBLECAST_SANITIZE)
    add_compile_options(-fsanitize=${BRIMBLECAST_SANITIZE} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${BRIMBLECAST_SANITIZE})
endif()

# Debian's JUCE 7.0.5 headers trip GCC 12's dangling-pointer analysis at high optimisation.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-dangling-pointer>)
endif()
