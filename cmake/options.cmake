# Compile options shared by every target of our own.

# Reproducible floating point: several rules depend on NaN ordering and
# bit-exact tables, so no contraction into fused multiply-adds.
add_compile_options(-ffp-contract=off -fno-strict-aliasing)

if(QM_SANITIZE STREQUAL "asan")
  # GCC's `undefined` group leaves out float-cast-overflow (a NaN or
  # out-of-range float converted to an integer), which the fuzz build's
  # clang checks: named here so that the replays see what fuzzing finds.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow
                      -fno-sanitize-recover=undefined,float-cast-overflow
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
  add_compile_definitions(QM_CHECKED=1)
elseif(QM_SANITIZE STREQUAL "tsan")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  add_compile_definitions(QM_CHECKED=1 QM_TSAN=1)
elseif(QM_FUZZ)
  # The libraries carry coverage instrumentation so that libFuzzer sees into
  # the readers, not only into the target's own file. Undefined behaviour
  # stops the run as in the test build, so that libFuzzer keeps the input.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(NOT QM_SANITIZE STREQUAL "none")
  message(FATAL_ERROR "QM_SANITIZE must be none, asan or tsan")
endif()

# gcov's counters: the game's threads run the same functions, so each
# counter is updated atomically (a lost update would make a count wrong).
if(QM_COVERAGE)
  add_compile_options(--coverage -fprofile-update=atomic)
  add_link_options(--coverage)
endif()

# mold links a sanitizer test program in a tenth of the time ld takes, and
# the test programs' links come last in a build: it is used when installed.
find_program(QM_MOLD mold)
if(QM_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# Our own code builds warning-free; third-party headers come in as SYSTEM.
# The fuzz build uses another compiler, whose extra warnings are shown but
# must not stop fuzzing: the g++ builds keep the code warning-free.
function(qm_strict target)
  if(QM_FUZZ)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  endif()
endfunction()

# GCC 12 with optimisation reports overlapping and out-of-bounds copies
# inside libstdc++'s string code that cannot happen (GCC bugs 105329 and
# 106199). Test and benchmark code builds strings a lot; the sanitizer
# build checks such copies at run time. Silenced for the optimised
# configurations: the release build and the ThreadSanitizer build.
function(qm_quiet_string_copy_warnings target)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  set(flags -Wno-restrict -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  if(QM_SANITIZE STREQUAL "tsan")
    target_compile_options(${target} PRIVATE ${flags})
  else()
    target_compile_options(${target} PRIVATE "$<$<CONFIG:Release>:${flags}>")
  endif()
endfunction()

# Unity builds: a library or test program compiles its sources in batches of
# a few files, which the shared headers and the template instances of a
# batch are compiled once for (it cuts the compile time by more than half).
# Files of one batch share one translation unit, so names in anonymous
# namespaces and file-level using-directives must not clash across the files
# of a library or of a test program; since batches shift as files are added,
# prefer file-specific names for file-local helpers. A file that cannot
# share a batch is marked with qm_no_unity(file).
# Test programs precompile GoogleTest and the common standard headers.
# Turn it off to check that every test file includes what it uses.
option(QM_TEST_PCH "Precompile the headers every test file uses" ON)
option(QM_UNITY "Compile each library and test program in batches of files (unity build)" ON)
# Thirty-two files a batch: the files of a library or test program parse
# the same project headers and instantiate the same templates, which a
# batch does once. Pairs of library batches of eight merged took 7 to 25 %
# less; pairs of sixteen merged, about 10 % less again, for libraries and
# test programs alike (a game library pair 8.8 s apart, 7.8 s merged; a game
# test pair 20.9 s apart, 18.8 s merged). An edit to a test file rebuilds
# twice as many files as before: the one-file tree of the README is the
# quicker loop.
set(QM_UNITY_BATCH 32 CACHE STRING "Files per unity batch of a library (0: each library in one batch)")
set(QM_TEST_UNITY_BATCH 32 CACHE STRING "Files per unity batch of a test program (0: each program in one batch)")
function(qm_unity target)
  if(QM_UNITY)
    set(batch ${QM_UNITY_BATCH})
    if(ARGC GREATER 1)
      set(batch ${ARGV1})
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  endif()
endfunction()
function(qm_no_unity)
  set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_SOURCE_DIR}/libs ${CMAKE_SOURCE_DIR}/prg
                              ${CMAKE_SOURCE_DIR}/tests PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# Every library globs its own folder, so that modules added side by side do
# not all edit one list.
function(qm_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;INCLUDES" ${ARGN})
  set(sources "")
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         "${dir}/*.cpp" "${dir}/*.cc")
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    # A layer whose modules have not landed yet still links for its users.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${ARG_INCLUDES})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${ARG_INCLUDES})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  qm_strict(${name})
  qm_unity(${name})
endfunction()

# The sub-folders of `parent`, except those named in EXCEPT.
function(qm_subdirs out parent)
  cmake_parse_arguments(ARG "" "" "EXCEPT" ${ARGN})
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${parent}/*)
  set(result "")
  foreach(child ${children})
    get_filename_component(leaf ${child} NAME)
    if(IS_DIRECTORY ${child} AND NOT leaf IN_LIST ARG_EXCEPT)
      list(APPEND result ${child})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
