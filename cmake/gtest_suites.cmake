# Registers one CTest test per GoogleTest suite of a test program.
#
# CTest includes this file (through the program's TEST_INCLUDE_FILES entry)
# each time it reads the test list, with these variables set:
#   qm_program   the program's target name
#   qm_exe       the program's path
#   qm_list      the file this keeps the program's suite names in
#   qm_include   the file that sets these (a change to it lists again)
#   qm_workdir   the working directory of the tests
#   qm_timeout   the time limit of each test, in seconds
#   qm_alone     "<Suite>.<Test>" names that get a process of their own
#   qm_cmake     the cmake program (ctest runs this without it)
# The program is listed again only when it is newer than the list, so a
# build between two ctest runs is seen and an unchanged tree costs nothing.
#
# A suite runs as `<program> --gtest_filter=<Suite>.*` (less the tests that
# run alone): one process for the whole suite, whose output names each test
# that fails. A suite name that an earlier program already registered is
# registered as <program>:<Suite>.

cmake_policy(PUSH)
cmake_policy(VERSION 3.25)

if(NOT EXISTS "${qm_list}" OR "${qm_exe}" IS_NEWER_THAN "${qm_list}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${qm_list}"
   OR "${qm_include}" IS_NEWER_THAN "${qm_list}")
  if(NOT EXISTS "${qm_exe}")
    # Not built yet: one failing test says so rather than a silent gap.
    file(WRITE "${qm_list}" "set(qm_suites ${qm_program}_NOT_BUILT)\n")
  else()
    # A filter the caller exported must not narrow the listing.
    execute_process(COMMAND "${qm_cmake}" -E env --unset=GTEST_FILTER
                            "${qm_exe}" --gtest_list_tests
                    WORKING_DIRECTORY "${qm_workdir}"
                    TIMEOUT 120
                    OUTPUT_VARIABLE listing
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${qm_exe} --gtest_list_tests failed (${result}):\n${listing}")
    endif()
    string(REPLACE ";" "\\;" listing "${listing}")
    string(REPLACE "\n" ";" lines "${listing}")
    set(suites "")
    foreach(line IN LISTS lines)
      # Suite lines start in the first column and end with '.', maybe
      # followed by "  # TypeParam = ..."; test lines are indented.
      if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
        list(APPEND suites "${CMAKE_MATCH_1}")
      endif()
    endforeach()
    list(REMOVE_DUPLICATES suites)
    file(WRITE "${qm_list}" "set(qm_suites [==[${suites}]==])\n")
  endif()
endif()
include("${qm_list}")

foreach(suite IN LISTS qm_suites)
  set(filter "${suite}.*")
  set(excluded "")
  foreach(alone IN LISTS qm_alone)
    if(alone MATCHES "^(.*)\\.[^.]+$" AND CMAKE_MATCH_1 STREQUAL suite)
      list(APPEND excluded "${alone}")
    endif()
  endforeach()
  if(excluded)
    list(JOIN excluded ":" negative)
    string(APPEND filter "-${negative}")
  endif()
  set(name "${suite}")
  if(name IN_LIST QM_REGISTERED_SUITES)
    set(name "${qm_program}:${suite}")
  endif()
  list(APPEND QM_REGISTERED_SUITES "${suite}")
  add_test("${name}" "${qm_exe}" "--gtest_filter=${filter}")
  set_tests_properties("${name}" PROPERTIES WORKING_DIRECTORY "${qm_workdir}" TIMEOUT "${qm_timeout}")
  foreach(alone IN LISTS excluded)
    add_test("${alone}" "${qm_exe}" "--gtest_filter=${alone}")
    set_tests_properties("${alone}" PROPERTIES WORKING_DIRECTORY "${qm_workdir}" TIMEOUT "${qm_timeout}")
  endforeach()
endforeach()

cmake_policy(POP)
