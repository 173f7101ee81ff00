# Shared settings for every target of the project, and the two helpers that
# folders use to declare a library or a test suite.

add_library(mj_options INTERFACE)
target_include_directories(mj_options INTERFACE "${PROJECT_SOURCE_DIR}")
target_compile_options(mj_options INTERFACE
  -Wall -Wextra -Werror
  # Sources are UTF-8; every narrow literal becomes GBK bytes at run time.
  # GB18030 agrees with GBK on every GBK character and, unlike GBK, also
  # accepts the few other characters inside the standard headers.
  -fexec-charset=GB18030)
if(MJ_SANITIZE)
  target_compile_options(mj_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(mj_options INTERFACE -fsanitize=address,undefined)
endif()

set(CMAKE_AUTOMOC ON)

# mj_library(<target> [FOLDERS <subfolders...>] [DEPS <targets...>])
# One library of every .cpp of the folder (not of its subfolders), or, with
# FOLDERS, of every .cpp of each subfolder named: a folder in groups is still
# one library, and a subfolder joins it only by being named here.
function(mj_library target)
  cmake_parse_arguments(ARG "" "" "FOLDERS;DEPS" ${ARGN})
  set(dirs "${CMAKE_CURRENT_SOURCE_DIR}")
  if(ARG_FOLDERS)
    list(TRANSFORM ARG_FOLDERS PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/" OUTPUT_VARIABLE dirs)
  endif()
  set(sources)
  set(headers)
  foreach(dir IN LISTS dirs)
    if(NOT IS_DIRECTORY "${dir}")
      message(FATAL_ERROR "mj_library(${target}): no folder ${dir}")
    endif()
    file(GLOB dir_sources CONFIGURE_DEPENDS "${dir}/*.cpp")
    file(GLOB dir_headers CONFIGURE_DEPENDS "${dir}/*.h")
    list(APPEND sources ${dir_sources})
    list(APPEND headers ${dir_headers})
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources} ${headers})
    target_link_libraries(${target} PUBLIC mj_options ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE ${headers})
    target_link_libraries(${target} INTERFACE mj_options ${ARG_DEPS})
  endif()
endfunction()

# mj_test(<target> [DEPS <targets...>] [QT] [ENVIRONMENT <name=value>...]
#         [FIXTURES <SETUP|REQUIRED> <fixture> <test regex> ...])
# One GoogleTest program of every .cpp in the folder. QT gives it a main
# that runs a QApplication on the offscreen platform; otherwise gtest_main.
# ENVIRONMENT adds variables to its tests' environment. FIXTURES makes the
# tests whose names match a regex the set-up of a CTest fixture or tests that
# need it: ctest runs a fixture's set-up once, before the tests that need it,
# and does not run them when it fails. A test takes the first group it matches.
function(mj_test target)
  cmake_parse_arguments(ARG "QT" "" "DEPS;ENVIRONMENT;FIXTURES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(${target} ${sources})
  if(ARG_QT)
    target_link_libraries(${target} PRIVATE mj_test_qt_main)
  else()
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  target_link_libraries(${target} PRIVATE mj_options mj_test_support GTest::gtest GTest::gmock ${ARG_DEPS})
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120)
  # The discovery writes each list item of its PROPERTIES as an argument of
  # its own, which would keep only the first variable of ENVIRONMENT; so the
  # environment is set on the discovered tests by a file read after them.
  set(environment "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1")
  list(APPEND environment ${ARG_ENVIRONMENT})
  set(fixtures "")
  list(LENGTH ARG_FIXTURES fixture_words)
  math(EXPR fixture_groups "${fixture_words} % 3")
  if(NOT fixture_groups EQUAL 0)
    message(FATAL_ERROR "mj_test(${target}): FIXTURES takes groups of <SETUP|REQUIRED> <fixture> <test regex>")
  endif()
  set(keyword "if")
  while(ARG_FIXTURES)
    list(POP_FRONT ARG_FIXTURES role fixture regex)
    if(NOT role MATCHES "^(SETUP|REQUIRED)$")
      message(FATAL_ERROR "mj_test(${target}): a fixture's role is SETUP or REQUIRED, not ${role}")
    endif()
    string(APPEND fixtures "    ${keyword}(test MATCHES [==[${regex}]==])\n"
      "      set_tests_properties(\"\${test}\" PROPERTIES FIXTURES_${role} ${fixture})\n")
    set(keyword "elseif")
  endwhile()
  if(fixtures)
    set(fixtures "  foreach(test IN LISTS ${target}_TESTS)\n${fixtures}    endif()\n  endforeach()\n")
  endif()
  set(environment_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake")
  file(WRITE "${environment_file}"
    "if(${target}_TESTS)\n  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT \"${environment}\")\n"
    "${fixtures}endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${environment_file}")
endfunction()
