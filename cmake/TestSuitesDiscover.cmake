# Run after every build of a test executable (see TestSuites.cmake): lists its GoogleTest cases and
# writes one CTest entry per suite (shards for large suites) into CTEST_FILE, and the entries' case
# counts into CASES_DIR/TARGET.txt.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()

# One line per suite ("Suite.") or case ("  Case"); a "  # ..." comment names a type or parameter.
# Characters CMake lists treat specially never reach a name.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "[" "(" listing "${listing}")
string(REPLACE "]" ")" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line STREQUAL "")
    continue()
  endif()
  if(line MATCHES "^[^ ]")
    string(REGEX REPLACE "\\.$" "" suite "${line}")
    if(suite MATCHES "(^|/)DISABLED_")
      set(suite "")
    endif()
    continue()
  endif()
  string(STRIP "${line}" case)
  if(suite STREQUAL "" OR case MATCHES "^DISABLED_")
    continue()
  endif()
  string(MAKE_C_IDENTIFIER "${suite}" key)
  if(NOT DEFINED cases_${key})
    list(APPEND suites "${suite}")
    set(cases_${key} 0)
  endif()
  math(EXPR cases_${key} "${cases_${key}} + 1")
endforeach()

# The measured times of the long entries (COSTS_FILE, "<entry> <seconds>" per line, written by
# scripts/timings.sh test-costs): their COST, so that CTest starts them first in a new build folder, where it has
# no times of its own yet, and the cores stay busy to the end. Entries not listed keep their order.
if(COSTS_FILE AND EXISTS "${COSTS_FILE}")
  file(STRINGS "${COSTS_FILE}" cost_lines REGEX "^[^# ]+ [0-9.]+$")
  foreach(line IN LISTS cost_lines)
    string(REGEX REPLACE "^([^ ]+) ([0-9.]+)$" "\\1;\\2" pair "${line}")
    list(GET pair 0 entry)
    list(GET pair 1 seconds)
    string(MAKE_C_IDENTIFIER "${entry}" key)
    set(cost_${key} ${seconds})
  endforeach()
endif()

set(script "# Generated from ${EXECUTABLE} --gtest_list_tests\n")
set(counts "")
# add_entry(NAME FILTER CASES EXTRA_ENV): one CTest entry running the cases FILTER selects.
macro(add_entry name filter cases extra_env)
  set(env "${ENVIRONMENT}")
  if(NOT "${extra_env}" STREQUAL "")
    list(APPEND env ${extra_env})
  endif()
  string(REPLACE "/" "_" report "${name}")
  string(REPLACE ":" "_" report "${report}")
  string(APPEND script
    "add_test([==[${name}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${filter}]==]"
    " [==[--gtest_output=xml:${RESULTS_DIR}/${report}.xml]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
    " LABELS [==[${LABELS}]==] ENVIRONMENT [==[${env}]==])\n")
  string(MAKE_C_IDENTIFIER "${name}" cost_key)
  if(DEFINED cost_${cost_key})
    string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES COST ${cost_${cost_key}})\n")
  endif()
  string(APPEND counts "${name} ${cases}\n")
endmacro()

# Short suites share an entry: a sanitized test process costs about half a second of CPU to start and to
# check for leaks at its exit, more than most short suites' own work, and three entries in four were such
# suites. Suites that follow each other in the listing are joined while the entry holds at most GROUP_CASES
# cases; the entry is named "<folder>/<SuiteA>+<SuiteB>+..." (so `ctest -R <Suite>` still selects it) and
# runs them in one process, in the order a run of the whole program would. A suite listed in COSTS_FILE (a
# long one) or split into shards keeps an entry of its own. GROUP_CASES 0: one entry per suite.
set(group_suites)
set(group_cases 0)
set(group_name_length 0)
macro(flush_group)
  if(group_suites)
    list(JOIN group_suites "+" joined)
    set(group_filters ${group_suites})
    list(TRANSFORM group_filters APPEND ".*")
    list(JOIN group_filters ":" filter)
    add_entry("${FOLDER}/${joined}" "${filter}" ${group_cases} "")
  endif()
  set(group_suites)
  set(group_cases 0)
  set(group_name_length 0)
endmacro()

foreach(suite IN LISTS suites)
  string(MAKE_C_IDENTIFIER "${suite}" key)
  set(n ${cases_${key}})
  math(EXPR shards "(${n} + ${SHARD_CASES} - 1) / ${SHARD_CASES}")
  string(MAKE_C_IDENTIFIER "${FOLDER}/${suite}" own_key)
  if(GROUP_CASES GREATER 0 AND shards EQUAL 1 AND NOT DEFINED cost_${own_key})
    string(LENGTH "${suite}" length)
    math(EXPR total "${group_cases} + ${n}")
    # The entry's name is also its report's file name: kept well within a file name's 255 bytes.
    math(EXPR name_length "${group_name_length} + ${length} + 1")
    if(total GREATER GROUP_CASES OR name_length GREATER 160)
      flush_group()
      math(EXPR name_length "${length} + 1")
    endif()
    list(APPEND group_suites "${suite}")
    math(EXPR group_cases "${group_cases} + ${n}")
    set(group_name_length ${name_length})
    continue()
  endif()
  foreach(index RANGE 1 ${shards})
    set(name "${FOLDER}/${suite}")
    set(extra "")
    set(cases ${n})
    if(shards GREATER 1)
      string(APPEND name ":${index}of${shards}")
      math(EXPR shard "${index} - 1")
      set(extra "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
      # GoogleTest deals case i to shard i mod n.
      math(EXPR cases "(${n} - ${shard} + ${shards} - 1) / ${shards}")
    endif()
    add_entry("${name}" "${suite}.*" ${cases} "${extra}")
  endforeach()
endforeach()
flush_group()
file(WRITE "${CTEST_FILE}" "${script}")
file(WRITE "${CASES_DIR}/${TARGET}.txt" "${counts}")
