# Shared settings for every target of the project, and the two helpers that
# folders use to declare a library or a test suite.

add_library(mj_options INTERFACE)
target_include_directories(mj_options INTERFACE "${PROJECT_SOURCE_DIR}")
if(MJ_FUZZ)
  # The fuzz targets' build (clang, tests/fuzz/run-fuzz.sh): every library
  # instrumented for libFuzzer and the sanitizers. Clang takes no execution
  # character set but UTF-8, so it compiles the mirror of the sources that
  # tests/fuzz/gbk-source-mirror.py makes, whose narrow literals are written
  # as their GBK bytes: the parsers compare what the shipped client compares.
  # Warnings are the normal build's concern.
  if(NOT EXISTS "${PROJECT_SOURCE_DIR}/.gbk-literals")
    message(FATAL_ERROR "MJ_FUZZ builds the GBK mirror of the sources (tests/fuzz/gbk-source-mirror.py, "
      "as tests/fuzz/run-fuzz.sh does), not ${PROJECT_SOURCE_DIR}")
  endif()
  target_compile_options(mj_options INTERFACE -w
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(mj_options INTERFACE -fsanitize=address,undefined)
else()
  target_compile_options(mj_options INTERFACE
    -Wall -Wextra -Werror
    # Sources are UTF-8; every narrow literal becomes GBK bytes at run time.
    # GB18030 agrees with GBK on every GBK character and, unlike GBK, also
    # accepts the few other characters inside the standard headers.
    -fexec-charset=GB18030
    # Line tables only (GCC's -g1 after the build type's -g): a backtrace and
    # a sanitizer's report still name each frame's file and line, at a
    # fraction of full debug info's compile and link time. A Debug build
    # keeps full debug info.
    $<$<CONFIG:RelWithDebInfo>:-g1>)
endif()
if(MJ_SANITIZE)
  target_compile_options(mj_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(mj_options INTERFACE -fsanitize=address,undefined)
endif()

set(CMAKE_AUTOMOC ON)

# _mj_folder_files(<target> <out> <extension> [<subfolders...>]): the files
# of that extension in the current folder, or in each subfolder named (not in
# theirs); a subfolder that is missing is an error of the target.
function(_mj_folder_files target out extension)
  set(dirs "${CMAKE_CURRENT_SOURCE_DIR}")
  if(ARGN)
    list(TRANSFORM ARGN PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/" OUTPUT_VARIABLE dirs)
  endif()
  set(files)
  foreach(dir IN LISTS dirs)
    if(NOT IS_DIRECTORY "${dir}")
      message(FATAL_ERROR "${target}: no folder ${dir}")
    endif()
    file(GLOB dir_files CONFIGURE_DEPENDS "${dir}/*.${extension}")
    list(APPEND files ${dir_files})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Unity builds of the libraries: most of a source's compile is the Qt and
# standard headers it includes, which a batch parses once for all its files.
# Off, each file compiles alone: the way to find which file of a batch a name
# collides with, and a check that each file includes what it uses.
option(MJ_UNITY_BUILD "Compile the libraries' sources in batches (unity builds)" ON)
set(MJ_UNITY_BATCH_SIZE 16 CACHE STRING "Library sources per unity batch")

# _mj_unity_batches(<target> <size>): the target's sources compiled in unity
# batches of that many files.
function(_mj_unity_batches target size)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE ${size})
endfunction()

# _mj_library_unity(<target> <alone...>): the library's sources compiled in
# unity batches, when MJ_UNITY_BUILD is on, but for the files named (relative
# to the current folder), which compile alone: each has a helper in its
# anonymous namespace named as one of another file of the library.
function(_mj_library_unity target)
  foreach(file IN LISTS ARGN)
    if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
      message(FATAL_ERROR "${target}: ALONE names ${file}, which is not in ${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
  endforeach()
  if(MJ_UNITY_BUILD)
    _mj_unity_batches(${target} ${MJ_UNITY_BATCH_SIZE})
    if(ARGN)
      set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endif()
endfunction()

# mj_library(<target> [FOLDERS <subfolders...>] [DEPS <targets...>] [ALONE <files...>])
# One library of every .cpp of the folder (not of its subfolders), or, with
# FOLDERS, of every .cpp of each subfolder named: a folder in groups is still
# one library, and a subfolder joins it only by being named here. ALONE: the
# sources left out of the unity batches (see above).
function(mj_library target)
  cmake_parse_arguments(ARG "" "" "FOLDERS;DEPS;ALONE" ${ARGN})
  _mj_folder_files(${target} sources cpp ${ARG_FOLDERS})
  _mj_folder_files(${target} headers h ${ARG_FOLDERS})
  if(sources)
    add_library(${target} STATIC ${sources} ${headers})
    target_link_libraries(${target} PUBLIC mj_options ${ARG_DEPS})
    _mj_library_unity(${target} ${ARG_ALONE})
  else()
    add_library(${target} INTERFACE ${headers})
    target_link_libraries(${target} INTERFACE mj_options ${ARG_DEPS})
  endif()
endfunction()

# The test programs' own settings: a faster linker where there is one, and
# in the sanitizer build their own code optimised less. GCC's address
# sanitizer at -O2 spends most of a test file's compile on the test bodies'
# inlined assertions (a unity batch of the mahjong suite: 182 s at -O2, 83 s
# at -O1, 44 s without the sanitizers); the libraries under test keep the
# build's optimisation and every check of the sanitizers.
find_program(MJ_MOLD_LINKER mold)
add_library(mj_test_options INTERFACE)
if(MJ_SANITIZE)
  target_compile_options(mj_test_options INTERFACE -O1)
endif()
if(MJ_MOLD_LINKER)
  target_link_options(mj_test_options INTERFACE -fuse-ld=mold)
endif()
# The product's debug info that every test program links, compressed.
target_link_options(mj_test_options INTERFACE -Wl,--compress-debug-sections=zlib)

# Unity builds of the test programs and of their support libraries: a test
# file's compile is almost all front end (Qt's, the standard library's and
# GoogleTest's headers), which a batch parses once for all its files. Off, each
# file compiles alone again: the way to find which file of a batch a name
# collides with.
# Batches of 16 measured cheapest: a fifth less compile time than batches of
# 8, and no less with 24, whose largest batch takes half as long again.
option(MJ_TEST_UNITY_BUILD "Compile the test programs' sources in batches (unity builds)" ON)
set(MJ_TEST_UNITY_BATCH_SIZE 16 CACHE STRING "Test sources per unity batch")

# _mj_test_unity(<target>): the target's sources compiled in unity batches,
# when MJ_TEST_UNITY_BUILD is on.
function(_mj_test_unity target)
  if(MJ_TEST_UNITY_BUILD)
    _mj_unity_batches(${target} ${MJ_TEST_UNITY_BATCH_SIZE})
    # A batch's files are included into a generated source, so GCC takes a
    # fixture in a test file's anonymous namespace for one of a header and
    # warns of each TEST_F class derived from it; within one batch the warning
    # means nothing.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

set(MJ_TEST_SHUFFLE_SEED 1 CACHE STRING
  "The seed of the test order of the suites run as one process (0: a new order every run)")

# _mj_filter_to_regex(<out> <gtest filter>): a GoogleTest filter ("A.*:B.C")
# as the regular expression of the test names it selects.
function(_mj_filter_to_regex out filter)
  string(REPLACE "." "\\." regex "${filter}")
  string(REPLACE "*" ".*" regex "${regex}")
  string(REPLACE "?" "." regex "${regex}")
  string(REPLACE ":" "|" regex "${regex}")
  set(${out} "^(${regex})$" PARENT_SCOPE)
endfunction()

# mj_test_library(<target> [DEPS <targets...>])
# The helpers that several suites share, built once: a static library of
# every .cpp in the folder's support/ subfolder, with the test programs'
# settings.
function(mj_test_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp")
  if(NOT sources)
    message(FATAL_ERROR "mj_test_library(${target}): no sources in ${CMAKE_CURRENT_SOURCE_DIR}/support")
  endif()
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC mj_options mj_test_options mj_test_support GTest::gtest ${ARG_DEPS})
  _mj_test_unity(${target})
endfunction()

# mj_test(<target> [FOLDERS <subfolders...>] [DEPS <targets...>] [QT] [PER_TEST]
#         [SHARDS <n>] [TIMEOUT <s>] [ENVIRONMENT <name=value>...]
#         [FIXTURES <SETUP|REQUIRED> <fixture> <gtest filter> ...])
# One GoogleTest program of every .cpp in the folder (not its subfolders),
# or, with FOLDERS, of every .cpp in each subfolder named.
# QT gives it a main that runs a QApplication on the offscreen platform;
# otherwise gtest_main. ENVIRONMENT adds variables to its tests' environment.
#
# A unit suite is one ctest test, the whole program in one process (its
# tests in a shuffled order of a fixed seed, MJ_TEST_SHUFFLE_SEED), or SHARDS
# such tests, each a share of the program; TIMEOUT is each one's limit
# (default 600 s). The output names each failing test. PER_TEST makes every
# test of the program a ctest test in a process of its own (limit 120 s), for
# the suites whose tests start programs or servers of their own.
#
# FIXTURES: the tests a GoogleTest filter selects are the set-up of a CTest
# fixture, or need it: ctest runs a fixture's set-up once, before what needs
# it, and does not run what needs it when the set-up fails. A set-up is always
# a ctest test of its own, left out of the rest of its program; a unit suite
# with any REQUIRED group needs that fixture as a whole. In a PER_TEST suite a
# test takes the first group it matches.
function(mj_test target)
  cmake_parse_arguments(ARG "QT;PER_TEST" "SHARDS;TIMEOUT" "FOLDERS;DEPS;ENVIRONMENT;FIXTURES" ${ARGN})
  _mj_folder_files(${target} sources cpp ${ARG_FOLDERS})
  add_executable(${target} ${sources})
  _mj_test_unity(${target})
  if(ARG_QT)
    target_link_libraries(${target} PRIVATE mj_test_qt_main)
  else()
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  target_link_libraries(${target} PRIVATE mj_options mj_test_options mj_test_support GTest::gtest GTest::gmock
    ${ARG_DEPS})
  set(environment QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=1
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1
    ${ARG_ENVIRONMENT})

  # One pass over the groups: the set-ups a unit suite runs apart, the
  # fixtures it needs, and the lines that give a PER_TEST suite's tests theirs.
  set(setup_fixtures)
  set(setups)
  set(required)
  set(per_test_fixtures "")
  set(keyword "if")
  list(LENGTH ARG_FIXTURES fixture_words)
  math(EXPR fixture_groups "${fixture_words} % 3")
  if(NOT fixture_groups EQUAL 0)
    message(FATAL_ERROR "mj_test(${target}): FIXTURES takes groups of <SETUP|REQUIRED> <fixture> <gtest filter>")
  endif()
  while(ARG_FIXTURES)
    list(POP_FRONT ARG_FIXTURES role fixture filter)
    if(NOT role MATCHES "^(SETUP|REQUIRED)$")
      message(FATAL_ERROR "mj_test(${target}): a fixture's role is SETUP or REQUIRED, not ${role}")
    endif()
    if(filter MATCHES "-")
      message(FATAL_ERROR "mj_test(${target}): a fixture's filter selects tests; it has no negative part")
    endif()
    if(role STREQUAL "SETUP")
      list(APPEND setup_fixtures ${fixture})
      list(APPEND setups "${filter}")
    else()
      list(APPEND required ${fixture})
    endif()
    _mj_filter_to_regex(regex "${filter}")
    string(APPEND per_test_fixtures "    ${keyword}(test MATCHES [==[${regex}]==])\n"
      "      set_tests_properties(\"\${test}\" PROPERTIES FIXTURES_${role} ${fixture})\n")
    set(keyword "elseif")
  endwhile()

  if(ARG_PER_TEST)
    # The listing runs when ctest starts: a sanitizer build on a busy machine
    # takes far longer than the default five seconds to list its tests, and a
    # listing cut short leaves no test to run.
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300)
    # The discovery writes each list item of its PROPERTIES as an argument of
    # its own, which would keep only the first variable of the environment;
    # so the environment is set on the discovered tests by a file read after
    # them.
    if(per_test_fixtures)
      set(per_test_fixtures
        "  foreach(test IN LISTS ${target}_TESTS)\n${per_test_fixtures}    endif()\n  endforeach()\n")
    endif()
    set(environment_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake")
    file(WRITE "${environment_file}"
      "if(${target}_TESTS)\n  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT \"${environment}\")\n"
      "${per_test_fixtures}endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${environment_file}")
    return()
  endif()

  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  foreach(fixture filter IN ZIP_LISTS setup_fixtures setups)
    add_test(NAME ${target}.${fixture} COMMAND ${target} --gtest_brief=1 "--gtest_filter=${filter}")
    set_tests_properties(${target}.${fixture} PROPERTIES FIXTURES_SETUP ${fixture}
      TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${environment}")
  endforeach()
  set(arguments --gtest_brief=1)
  if(NOT MJ_TEST_SHUFFLE_SEED STREQUAL "")
    list(APPEND arguments --gtest_shuffle --gtest_random_seed=${MJ_TEST_SHUFFLE_SEED})
  endif()
  if(setups)
    list(JOIN setups ":" setup_filter)
    list(APPEND arguments "--gtest_filter=-${setup_filter}")
  endif()
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  math(EXPR last_shard "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last_shard})
    set(name ${target})
    set(shard_environment ${environment})
    if(ARG_SHARDS GREATER 1)
      math(EXPR number "${shard} + 1")
      set(name "${target}.${number}of${ARG_SHARDS}")
      list(APPEND shard_environment GTEST_TOTAL_SHARDS=${ARG_SHARDS} GTEST_SHARD_INDEX=${shard})
    endif()
    add_test(NAME ${name} COMMAND ${target} ${arguments})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${shard_environment}")
    if(required)
      set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${required}")
    endif()
  endforeach()
endfunction()
