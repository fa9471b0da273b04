# Precompiled headers: the standard library, glm and (for the tests) GoogleTest are parsed once per
# build instead of once per source file. Two host targets build them; every other C++ target of the
# project reuses one (lanesplit_precompile_headers(), called after all folders are added).
# A target that sets compile options of its own (third-party code built with -w, the fuzzers) keeps
# parsing its headers, since a precompiled header only serves sources compiled with the same flags.
# Only unoptimised builds use them: optimising through a precompiled header, GCC 12 reports warnings
# inside the standard headers' inlined code that it keeps quiet otherwise, and -Werror fails.
# Nor under ccache, which will not cache a compile that reads one (so it would rebuild everything).
if(CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(_lanesplit_pch_default ON)
else()
  set(_lanesplit_pch_default OFF)
endif()
option(LANESPLIT_PCH "Build with precompiled headers" ${_lanesplit_pch_default})
if(NOT LANESPLIT_PCH)
  function(lanesplit_precompile_headers)
  endfunction()
  return()
endif()

set(_lanesplit_pch_headers
    <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstring> <deque> <filesystem> <fstream>
    <functional> <map> <memory> <mutex> <optional> <random> <set> <span> <sstream> <string>
    <string_view> <thread> <unordered_map> <utility> <variant> <vector>
    <glm/glm.hpp> <glm/gtc/matrix_transform.hpp> <glm/gtc/quaternion.hpp>)

add_library(lanesplit_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/pch_host.cpp)
target_link_libraries(lanesplit_pch PRIVATE glm::glm)
target_precompile_headers(lanesplit_pch PRIVATE ${_lanesplit_pch_headers})

add_library(lanesplit_test_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/pch_host.cpp)
target_link_libraries(lanesplit_test_pch PRIVATE glm::glm GTest::gtest)
target_precompile_headers(lanesplit_test_pch PRIVATE ${_lanesplit_pch_headers} <gtest/gtest.h>)

# Every C++ library and executable under the folders in ARGN reuses a precompiled header: the test
# one when it links GoogleTest.
function(lanesplit_precompile_headers)
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND todo ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(dir_options DIRECTORY ${dir} PROPERTY COMPILE_OPTIONS)
    foreach(t ${targets})
      get_target_property(type ${t} TYPE)
      get_target_property(options ${t} COMPILE_OPTIONS)
      get_target_property(sources ${t} SOURCES)
      get_target_property(own ${t} PRECOMPILE_HEADERS)
      if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" OR own
         OR NOT options STREQUAL dir_options OR NOT sources MATCHES "\\.cpp")
        continue()
      endif()
      get_target_property(links ${t} LINK_LIBRARIES)
      if(links MATCHES "GTest::")
        target_precompile_headers(${t} REUSE_FROM lanesplit_test_pch)
      else()
        target_precompile_headers(${t} REUSE_FROM lanesplit_pch)
      endif()
    endforeach()
  endwhile()
endfunction()
