# Build settings every target shares, and the helpers that make libraries
# and test programs from the folders of the tree.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_C_STANDARD 11)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

find_program(ZARN2_CCACHE ccache)
if(ZARN2_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${ZARN2_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ZARN2_CCACHE})
endif()

# Code addresses are saved inside suspended game-fiber stacks and state
# files, so the program is linked at a fixed place (no PIE).  Every routine
# wrapper must keep an address of its own, so identical-code folding is off
# in the compiler and the linker (GNU ld does no ICF; gold and lld are not
# used).  The stack protector is off: its per-process guard value would make
# saved fiber stacks differ from run to run.
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
# Debug information is line tables and function names (-g1): enough for a
# debugger's backtraces and for profiles, and it keeps the objects and the
# links of a hundred programs small (the crash report reads the linker map,
# not debug information).
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1")
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -g1")
add_compile_options(-fno-pie -fno-stack-protector -Wall -Wextra -Wno-unused-parameter)
# GCC folds identical functions unless told not to; clang (the sanitizer and
# fuzzer builds) has no such pass and no such flag.
add_compile_options($<$<OR:$<COMPILE_LANG_AND_ID:C,GNU>,$<COMPILE_LANG_AND_ID:CXX,GNU>>:-fno-ipa-icf>)
add_link_options(-no-pie -Wl,--build-id)

# The sanitizer build of the tests (scripts/sanitize.sh, with clang): the
# address and undefined-behaviour sanitizers, every finding fatal.  The
# code learns of it through ZARN2_SANITIZE, the tests that expect another
# outcome under it say so.
option(ZARN2_SANITIZE "Build with the address and undefined-behaviour sanitizers" OFF)
# The fuzz build (scripts/fuzz.sh, clang): every library instrumented for
# libFuzzer and the sanitizers, and the fuzz targets of tests/fuzz.
option(ZARN2_FUZZ "Build the libFuzzer targets" OFF)
if(ZARN2_SANITIZE OR ZARN2_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(ZARN2_SANITIZE=1)
endif()
if(ZARN2_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
# Every program gets its linker map beside it (the program's file name plus
# ".map"): the crash report names the program's own functions from it.
add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:LINKER:-Map=$<TARGET_FILE:$<TARGET_PROPERTY:NAME>>.map>")

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# The system headers most library sources include, and the most expensive to
# parse (<filesystem>, <functional>, SDL).  Each library parses them once,
# into a precompiled header of its own that its sources are compiled with.
set(ZARN2_SYSTEM_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
  <filesystem> <functional> <map> <memory> <mutex> <optional> <string> <string_view>
  <thread> <unordered_map> <unordered_set> <utility> <vector>)

# zarn_library(NAME [DEPS ...] [SYSTEM header ...] [PRECOMPILE header ...]):
# a static library of every .cpp/.c file below the current folder, except
# files named main.cpp.  Its sources are compiled with a precompiled header
# of the system headers above (or the SYSTEM ones given; and <SDL.h> when a
# dependency brings SDL) plus the PRECOMPILE headers of the tree.  It is only
# a cache: every source still includes what it uses.
function(zarn_library name)
  cmake_parse_arguments(ZL "" "" "DEPS;SYSTEM;PRECOMPILE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  if(NOT srcs)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// ${name} has no sources yet\n")
    set(srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Threads::Threads ${ZL_DEPS})
  set(headers ${ZARN2_SYSTEM_HEADERS})
  if(ZL_SYSTEM)
    set(headers ${ZL_SYSTEM})
  endif()
  if(ZL_DEPS MATCHES "SDL2")
    list(APPEND headers <SDL.h>)
  endif()
  foreach(header ${ZL_PRECOMPILE})
    list(APPEND headers ${PROJECT_SOURCE_DIR}/${header})
  endforeach()
  target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

# All of the program's libraries as one link group: the subsystems call each
# other both ways, so the linker rescans the group.  zarn_wiring (the
# program's hooks into the runtime and the console model) is linked whole
# ahead of them.
function(zarn_all_libraries out)
  zarn_library_group(group)
  set(${out} zarn_wiring ${group} PARENT_SCOPE)
endfunction()

# The link group alone, without zarn_wiring: a program linked with it gets
# only the objects its own code calls, and the hook tables stay empty.
function(zarn_library_group out)
  set(${out} "$<LINK_GROUP:RESCAN,zarn_runner,zarn_netplay,zarn_frontend,zarn_hd,zarn_extensions,zarn_game,zarn_platform,zarn_machine,zarn_runtime,zarn_oslayer>" PARENT_SCOPE)
endfunction()

# The console model's libraries alone, for its test programs: they link
# without the runner, the platform, the extensions, HD and the game.
function(zarn_machine_libraries out)
  set(${out} "$<LINK_GROUP:RESCAN,zarn_machine,zarn_runtime,zarn_oslayer>" PARENT_SCOPE)
endfunction()
