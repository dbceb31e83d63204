# Shared helpers for our own targets. Third-party headers come in as SYSTEM
# so that their warnings never trip -Werror.

function(vellora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror
    -Woverloaded-virtual -Wshadow -Wnon-virtual-dtor)
  # RapidJSON 1.1.0 declares its member iterators' == and != for one operand
  # order only; under C++20's reversed candidates clang (the fuzz preset)
  # reports comparisons of them as ambiguous, though one function is best.
  # gcc does not, so code that passed the release build broke the fuzz build.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -Wno-ambiguous-reversed-operator)
  endif()
  # GCC 12 reports -Wrestrict and -Wstringop-overflow on inlined std::string
  # code at -O3 (GCC bug 105329 and relatives); they are not ours.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-stringop-overflow)
    # Under the sanitizers GCC 12 also misreads std::regex's std::function members.
    if(VELLORA_SANITIZE)
      target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
    endif()
  endif()
endfunction()

# vellora_glob_sources(<out-var> <dir>... [EXCLUDE <regex>...])
# Collects the .cpp files below the given folders; new files are picked up
# on the next build without editing any CMakeLists.
function(vellora_glob_sources out)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  set(files)
  foreach(dir ${ARG_UNPARSED_ARGUMENTS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  foreach(rx ${ARG_EXCLUDE})
    list(FILTER files EXCLUDE REGEX "${rx}")
  endforeach()
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# vellora_test(<name> <dir>... [OWN_MAIN] LIBS <libs>... [LABELS <label>...])
# One GoogleTest binary per folder group; every TEST becomes its own ctest case.
# OWN_MAIN: the sources bring their own main instead of GoogleTest's.
function(vellora_test name)
  cmake_parse_arguments(ARG "OWN_MAIN" "" "LIBS;LABELS;EXCLUDE" ${ARGN})
  vellora_glob_sources(srcs ${ARG_UNPARSED_ARGUMENTS} EXCLUDE ${ARG_EXCLUDE})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  vellora_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  set(props)
  if(ARG_LABELS)
    set(props PROPERTIES LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 ${props})
endfunction()
