# What keeps the build fast as the code grows: unity batches, precompiled headers and the compiler
# cache; and -Werror on the project's own code where the tests are built.
#
# Unity builds compile a target's sources in batches, one translation unit per batch, so headers are
# parsed once per batch instead of once per file. Files that define the same name at file level (helpers
# in anonymous namespaces, file-static functions and constants, macros) would clash in one batch: every
# target's sources are scanned at configure time for such names. The scan reads file-level lines only (the code is formatted without indentation inside
# namespaces); such files go into different batches. VELLGARD_UNITY=OFF builds file by file, as a
# fallback and to check that every file still compiles alone.

option(VELLGARD_UNITY "Compile each target's sources in unity batches" ON)
set(VELLGARD_UNITY_BATCH_SIZE 8 CACHE STRING "Source files per unity batch")
# The test programs' batches are larger: a test batch spends much of its time on the same headers
# (GoogleTest, the fixtures, the game's headers) and little on code generation at -Og, so fewer batches
# parse them fewer times. Two cores stay busy to the end of a clean build either way.
set(VELLGARD_TEST_UNITY_BATCH_SIZE 16 CACHE STRING "Source files per unity batch of a test program")
option(VELLGARD_PCH "Precompiled headers (heavy standard headers; GoogleTest for the tests); pays only without unity batches" OFF)
option(VELLGARD_WERROR "Treat warnings in the project's own code as errors" OFF)

# The standard headers most sources include; precompiled once per target that uses them.
set(VELLGARD_PCH_STD_HEADERS
  <algorithm> <array> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem> <functional> <map> <memory>
  <mutex> <set> <sstream> <string> <unordered_map> <utility> <vector>)

# Names a source file defines at file level: declarations starting in column 0 (the identifier right
# before the first "(", "=", "[", "{" or the line's end), type names, and macros.
function(_vellgard_file_level_names file out)
  # Scanned once per file and configure: a header is met again in every file that includes it.
  get_property(done GLOBAL PROPERTY _vg_file_names_${file} SET)
  if(done)
    get_property(names GLOBAL PROPERTY _vg_file_names_${file})
    set(${out} "${names}" PARENT_SCOPE)
    return()
  endif()
  file(STRINGS "${file}" lines REGEX "^[A-Za-z_#]")
  set(names)
  foreach(line IN LISTS lines)
    if(line MATCHES "^(namespace|using namespace|extern \"C\"|template *<[^>]*> *$|public|private|protected)")
      continue()
    endif()
    if(line MATCHES "^#define +([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND names "#${CMAKE_MATCH_1}")
    elseif(line MATCHES "^(class|struct|union) +[A-Za-z_][A-Za-z0-9_]* *;")
      # a declaration only
    elseif(line MATCHES "^(class|struct|union|enum|enum class|enum struct) +([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND names "${CMAKE_MATCH_2}")
    elseif(line MATCHES "^using +([A-Za-z0-9_:]*)::([A-Za-z_][A-Za-z0-9_]*) *;")
      # A using-declaration brings a name from elsewhere to file level, "=name=namespace": the same
      # declaration in two files is no clash, the name meeting another definition is.
      list(APPEND names "=${CMAKE_MATCH_2}=${CMAKE_MATCH_1}")
    elseif(line MATCHES "^using +([A-Za-z_][A-Za-z0-9_]*) *= *([^;]*);")
      # A type alias: the same alias of the same type in two files of one batch declares the same name
      # twice, which C++ allows (two different ones fail to compile), so it is taken like a
      # using-declaration, "=name=alias<checksum of the type>": the same alias is no clash, another
      # alias or another definition of the name is.
      set(alias "${CMAKE_MATCH_1}")
      string(REPLACE " " "" aliased "${CMAKE_MATCH_2}")
      string(MD5 aliased "${aliased}")
      list(APPEND names "=${alias}=alias${aliased}")
    elseif(line MATCHES "^(typedef [^(]*[ *&]|using +)?([A-Za-z_][^(=[{]*[ *&])?([A-Za-z_][A-Za-z0-9_]*) *([(=[{;]|$)")
      set(name "${CMAKE_MATCH_3}")
      if(CMAKE_MATCH_2 OR CMAKE_MATCH_1)
        if(NOT name STREQUAL "operator")
          list(APPEND names "${name}")
        endif()
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set_property(GLOBAL PROPERTY _vg_file_names_${file} "${names}")
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# Names the project headers a file includes (with quotes, found next to it, in tests/ or src/, and
# the headers they include) define at file level. A batch holds them once for all its files, so a file
# that defines one of them itself must not join a batch where another file brought in that header.
function(_vellgard_header_names file out)
  get_property(done GLOBAL PROPERTY _vg_header_names_${file} SET)
  if(done)
    get_property(names GLOBAL PROPERTY _vg_header_names_${file})
    set(${out} "${names}" PARENT_SCOPE)
    return()
  endif()
  set_property(GLOBAL PROPERTY _vg_header_names_${file} "") # guards include cycles
  file(STRINGS "${file}" includes REGEX "^#include \"[^\"]+\"")
  cmake_path(GET file PARENT_PATH dir)
  set(names)
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
    foreach(base "${dir}" "${PROJECT_SOURCE_DIR}/tests" "${PROJECT_SOURCE_DIR}/src")
      if(EXISTS "${base}/${header}")
        cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY "${base}" NORMALIZE OUTPUT_VARIABLE path)
        _vellgard_file_level_names("${path}" own)
        # A header's type alias is a definition of its name (only the using-declarations are not).
        list(TRANSFORM own REPLACE "^=([^=]*)=alias[0-9a-f]+$" "\\1")
        list(FILTER own EXCLUDE REGEX "^=")
        list(TRANSFORM own APPEND "@${path}")
        _vellgard_header_names("${path}" nested)
        list(APPEND names ${own} ${nested})
        break()
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set_property(GLOBAL PROPERTY _vg_header_names_${file} "${names}")
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# vellgard_unity_batches(OUT FILE...): deals the source files (absolute paths) into batches of at most
# VELLGARD_UNITY_BATCH_SIZE in the order given; a file goes into the first batch that has room and holds
# none of its file-level names, so files that define the same helper never meet in one translation unit.
# OUT: the batch number of each file, in the files' order.
function(vellgard_unity_batches out)
  set(group_count 0)
  set(chosen_batches)
  foreach(path IN LISTS ARGN)
    _vellgard_file_level_names("${path}" names)
    _vellgard_header_names("${path}" header_entries)
    # "name@header" entries: the names, and the headers the file sees (split once per file, entry by
    # entry in entry_names and entry_files; a regular expression per entry made most of a configure's time).
    set(entry_names ${header_entries})
    list(TRANSFORM entry_names REPLACE "@.*$" "")
    set(entry_files ${header_entries})
    list(TRANSFORM entry_files REPLACE "^[^@]*@" "")
    set(header_names ${entry_names})
    list(REMOVE_DUPLICATES header_names)
    set(header_files ${entry_files})
    list(REMOVE_DUPLICATES header_files)
    # A file that defines what its own headers declare defines the same entity: no clash.
    if(header_names)
      list(REMOVE_ITEM names ${header_names})
    endif()
    set(usings ${names})
    list(FILTER usings INCLUDE REGEX "^=")
    list(FILTER names EXCLUDE REGEX "^=")
    # Batches where one of the file's own names is defined already (by a file, a header or a
    # using-declaration), and batches where a file defines a name of the file's headers.
    set(taken)
    foreach(name IN LISTS names)
      list(APPEND taken ${_vg_batches_of_${name}} ${_vg_header_batches_of_${name}} ${_vg_using_batches_of_${name}})
    endforeach()
    foreach(name header IN ZIP_LISTS entry_names entry_files)
      list(APPEND taken ${_vg_batches_of_${name}})
      # A using-declaration of the name elsewhere names the same entity only if that file sees the
      # header too.
      foreach(batch IN LISTS _vg_using_batches_of_${name})
        if(NOT header IN_LIST _vg_using_headers_${name}_${batch})
          list(APPEND taken ${batch})
        endif()
      endforeach()
    endforeach()
    foreach(using IN LISTS usings)
      string(REGEX REPLACE "^=([^=]*)=(.*)$" "\\1" name "${using}")
      string(REGEX REPLACE "^=([^=]*)=(.*)$" "\\2" space "${using}")
      string(REPLACE ":" "_" space "${space}")
      set(clashing ${_vg_batches_of_${name}} ${_vg_using_batches_of_${name}})
      # (Not if(clashing AND ...): a list of the one batch 0 is false to if().)
      if(DEFINED _vg_same_using_${name}_${space})
        list(REMOVE_ITEM clashing ${_vg_same_using_${name}_${space}})
      endif()
      # A header of another file that defines the name clashes unless this file sees that header too.
      foreach(batch IN LISTS _vg_header_batches_of_${name})
        foreach(header IN LISTS _vg_header_files_${name}_${batch})
          if(NOT header IN_LIST header_files)
            list(APPEND clashing ${batch})
          endif()
        endforeach()
      endforeach()
      list(APPEND taken ${clashing})
    endforeach()
    set(chosen -1)
    set(i 0)
    while(i LESS group_count)
      if(_vg_size_${i} LESS VELLGARD_UNITY_BATCH_SIZE AND NOT i IN_LIST taken)
        set(chosen ${i})
        break()
      endif()
      math(EXPR i "${i} + 1")
    endwhile()
    if(chosen EQUAL -1)
      set(chosen ${group_count})
      set(_vg_size_${chosen} 0)
      math(EXPR group_count "${group_count} + 1")
    endif()
    math(EXPR _vg_size_${chosen} "${_vg_size_${chosen}} + 1")
    foreach(name IN LISTS names)
      list(APPEND _vg_batches_of_${name} ${chosen})
    endforeach()
    foreach(using IN LISTS usings)
      string(REGEX REPLACE "^=([^=]*)=(.*)$" "\\1" name "${using}")
      string(REGEX REPLACE "^=([^=]*)=(.*)$" "\\2" space "${using}")
      string(REPLACE ":" "_" space "${space}")
      list(APPEND _vg_using_batches_of_${name} ${chosen})
      list(APPEND _vg_using_headers_${name}_${chosen} ${header_files})
      list(APPEND _vg_same_using_${name}_${space} ${chosen})
    endforeach()
    foreach(name header IN ZIP_LISTS entry_names entry_files)
      list(APPEND _vg_header_batches_of_${name} ${chosen})
      list(APPEND _vg_header_files_${name}_${chosen} "${header}")
    endforeach()
    list(APPEND chosen_batches ${chosen})
  endforeach()
  set(${out} "${chosen_batches}" PARENT_SCOPE)
endfunction()

# Unity batches for a target (vellgard_unity_batches over its C++ sources; CMake's UNITY_BUILD_MODE GROUP).
function(vellgard_unity target)
  if(NOT VELLGARD_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  vellgard_unity_no_subobject_linkage(${target})
  # A target may ask for smaller batches (property VELLGARD_UNITY_BATCH_SIZE): a library that every test
  # program of a folder waits for compiles sooner in two half batches on two cores than in one.
  get_target_property(batch_size ${target} VELLGARD_UNITY_BATCH_SIZE)
  if(batch_size)
    set(VELLGARD_UNITY_BATCH_SIZE ${batch_size})
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(paths)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.(cpp|cc|cxx)$")
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" OUTPUT_VARIABLE path)
      list(APPEND paths "${path}")
    endif()
  endforeach()
  vellgard_unity_batches(batches ${paths})
  foreach(path batch IN ZIP_LISTS paths batches)
    set_source_files_properties("${path}" TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "batch${batch}")
  endforeach()
endfunction()

# In a batch every source is an included file, and GCC then takes a test fixture in an anonymous
# namespace, used by tests outside it, for a header's mistake; it is none in a source file. (A GCC
# warning: Clang knows no such option.)
function(vellgard_unity_no_subobject_linkage target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# Everything a target of the project's own code gets: -Werror where asked, unity batches, and the
# precompiled headers given (none: none).
function(vellgard_speed_up target)
  if(VELLGARD_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  vellgard_unity(${target})
  if(VELLGARD_PCH AND ARGN)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# The test programs' own sources in the sanitized build (./test): -Og instead of the build's -O1. Test
# sources are mostly GoogleTest's macros and templates, which -O1 spends twice the time on; the code under
# test (the libraries) keeps the build's optimisation, and both sanitizers and -Werror stay. (The
# benchmarks: vellgard_bench_optimisation below.)
function(vellgard_test_optimisation target)
  if(VELLGARD_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    target_compile_options(${target} PRIVATE -Og)
  endif()
endfunction()

# The benchmarks in the sanitized build (./test): compiled and linked there so that a change that breaks
# one fails, never run (they are timed in the release build). Their own sources drop the sanitizers'
# instrumentation and the debug lines, which nothing there reads: measured on two batches, one pinned core,
# 17.2 and 14.8 s of CPU with them, 11.1 and 12.0 s without. The program still links the sanitized
# libraries and the sanitizers' runtime (the link options stay), and -Werror stays.
function(vellgard_bench_optimisation target)
  if(VELLGARD_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    get_target_property(options ${target} COMPILE_OPTIONS)
    if(options)
      list(REMOVE_ITEM options -fsanitize=address,undefined -fno-sanitize-recover=undefined)
      set_property(TARGET ${target} PROPERTY COMPILE_OPTIONS ${options})
    endif()
    target_compile_options(${target} PRIVATE -Og -g0)
  endif()
endfunction()

# A library in the sanitized build only: -Og like the test sources, where -O1 spends much of its compile
# time on optimisations that do not make the sanitized tests faster. Measured one translation unit at a
# time, before and after in the same minutes: the peer-session layer (one translation unit over Asio's
# templates) 44 s of CPU at -O1, 30.5 s at -Og, of which 10 s parsing; model batches about a quarter
# less; the campaign runner (a generated 120-city campaign, 40 turns) and the battle runner ran in the
# same CPU time at both, with the same output. The game library too: its 31 batches took 350 s of CPU
# at -O1 and 289 s at -Og from scratch on the loaded machine, and the city and palace tests (32 entries
# over the game's screens) ran in 153 and 151 s of CPU at -O1, 157 and 149 s at -Og. Results stay
# bit-identical: -ffp-contract=off and no fast-math hold at every level.
function(vellgard_library_optimisation target)
  vellgard_test_optimisation(${target})
endfunction()

# ccache caches compilations that use a precompiled header only with these sloppiness settings (the
# header's macros and time stamps); without them every such compilation would miss the cache.
if(CCACHE_PROGRAM AND VELLGARD_PCH)
  set(_vellgard_launcher ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_vellgard_launcher})
  set(CMAKE_C_COMPILER_LAUNCHER ${_vellgard_launcher})
endif()
