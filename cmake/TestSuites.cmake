# CTest entries per GoogleTest suite instead of per test case.
#
# A sanitized test process costs a fraction of a second to start, and a suite's fixtures (a sample data
# tree, a loaded campaign) are set up once per process. CTest used to run every case as a process of its
# own; vellgard_add_test_suites gives CTest one entry per suite of a test executable, named
# "<folder>/<Suite>" (so `ctest -R <Suite>` selects it), which runs the suite's cases with
# --gtest_filter in one process. A suite of more than VELLGARD_SUITE_SHARD_CASES cases is split into
# GoogleTest shards (GTEST_TOTAL_SHARDS/GTEST_SHARD_INDEX), "<folder>/<Suite>:<i>of<n>", so CTest spreads
# it over the cores. Short suites (not listed in cmake/TestCosts.txt) that follow each other in the listing
# share an entry, "<folder>/<SuiteA>+<SuiteB>+...", of at most VELLGARD_SUITE_GROUP_CASES cases: one
# process start instead of one per suite. GoogleTest names every failing case with its file and line in
# the entry's output, which `ctest --output-on-failure` shows.
#
# The cases are listed after every build of the executable (--gtest_list_tests), as gtest_discover_tests
# does. Besides the CTest file, the listing writes <build>/test-cases/<target>.txt, one line
# "<entry> <cases>" per entry, and every entry writes its GoogleTest XML report to
# <build>/test-results/<entry>.xml: ./test counts the test cases from these two.

set(VELLGARD_SUITE_SHARD_CASES 24 CACHE STRING "Test cases per CTest entry above which a suite is split into shards")
set(VELLGARD_SUITE_GROUP_CASES 24 CACHE STRING
  "Test cases of short neighbouring suites run in one CTest entry (0: an entry per suite)")
set(_VELLGARD_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestSuitesDiscover.cmake)

# vellgard_add_test_suites(TARGET FOLDER LABELS ENVIRONMENT): FOLDER is the entries' prefix.
function(vellgard_add_test_suites target folder labels environment)
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS "${ctest_file}"
    COMMAND "${CMAKE_COMMAND}"
      -D "EXECUTABLE=$<TARGET_FILE:${target}>"
      -D "TARGET=${target}"
      -D "FOLDER=${folder}"
      -D "LABELS=${labels}"
      -D "ENVIRONMENT=${environment}"
      -D "WORKING_DIR=${PROJECT_BINARY_DIR}"
      -D "RESULTS_DIR=${PROJECT_BINARY_DIR}/test-results"
      -D "CASES_DIR=${PROJECT_BINARY_DIR}/test-cases"
      -D "SHARD_CASES=${VELLGARD_SUITE_SHARD_CASES}"
      -D "GROUP_CASES=${VELLGARD_SUITE_GROUP_CASES}"
      -D "COSTS_FILE=${PROJECT_SOURCE_DIR}/cmake/TestCosts.txt"
      -D "CTEST_FILE=${ctest_file}"
      -P "${_VELLGARD_TEST_SUITES_SCRIPT}"
    VERBATIM)
  file(WRITE "${include_file}"
    "if(EXISTS \"${ctest_file}\")\n"
    "  include(\"${ctest_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
  # The OpenGL tests (label gl) also get a test folder of their own, <build>/gl-tests: ./test runs them
  # there under a virtual X server while the other tests run in the build folder, each CTest run with its
  # own Testing/ records.
  if(labels STREQUAL "gl")
    file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/gl-tests")
    file(WRITE "${PROJECT_BINARY_DIR}/gl-tests/CTestTestfile.cmake"
      "# Generated: the OpenGL tests alone (see cmake/TestSuites.cmake).\ninclude(\"${include_file}\")\n")
  endif()
endfunction()
