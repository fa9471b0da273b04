# lanesplit_test(NAME SOURCES... LIBS ...): one GoogleTest binary, registered with CTest.
function(lanesplit_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${name} PRIVATE LANESPLIT_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # Every test case starts its binary afresh: without position-independent code it skips tens of
  # thousands of start-up relocations, which more than halves each start of a sanitizer build.
  target_link_options(${name} PRIVATE -no-pie)
  if(LANESPLIT_SANITIZE)
    set_target_properties(${name} PROPERTIES
      CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/support/rerun_on_tracer_crash)
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "LANESPLIT_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# lanesplit_bench(NAME SOURCES... LIBS ...): one Google Benchmark binary (not run by ctest).
function(lanesplit_bench name)
  if(NOT LANESPLIT_BENCH)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
endfunction()

# lanesplit_add_subfolders(): add_subdirectory() for every subfolder of this one that has a CMakeLists.txt.
function(lanesplit_add_subfolders)
  file(GLOB dirs LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(d ${dirs})
    if(IS_DIRECTORY ${d} AND EXISTS ${d}/CMakeLists.txt)
      add_subdirectory(${d})
    endif()
  endforeach()
endfunction()

# lanesplit_game_library(FOLDER USES targets... [PRIVATE targets...]): the library of one src/game
# folder, lanesplit_game_<FOLDER>, built from the folder's sources (header-only: an interface
# library). USES names what it stands on, game folders declared before it only. Building it checks that the folder's files include only
# headers of the folder itself and of the targets it reaches through USES, so an upward or
# circular include fails the build.
function(lanesplit_game_library folder)
  cmake_parse_arguments(L "" "" "USES;PRIVATE" ${ARGN})
  set(name lanesplit_game_${folder})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  # Folders are declared bottom-up, so naming one not declared yet would close a cycle.
  foreach(t ${L_USES} ${L_PRIVATE})
    if(t MATCHES "^lanesplit_game_" AND NOT TARGET ${t})
      message(FATAL_ERROR "src/game/${folder} uses ${t}, which is not declared before it: "
                          "the game's libraries must form a graph without cycles")
    endif()
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} ${scope} ${L_USES})
  if(L_PRIVATE)
    target_link_libraries(${name} PRIVATE ${L_PRIVATE})
  endif()

  # The include prefixes the folder may use: its own and those of every target reachable by USES.
  _lanesplit_reachable(reachable ${L_USES} ${L_PRIVATE})
  set(allowed "game/${folder}/")
  foreach(t ${reachable})
    _lanesplit_include_prefix(prefix ${t})
    if(prefix)
      list(APPEND allowed ${prefix})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.includes-checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} "-DFOLDER=${folder}" "-DALLOWED=${allowed}" "-DFILES=${sources};${headers}"
            -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
    DEPENDS ${sources} ${headers} ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
    COMMENT "Checking the includes of src/game/${folder}" VERBATIM)
  add_custom_target(${name}_includes ALL DEPENDS ${stamp})
  if(sources)
    add_dependencies(${name} ${name}_includes)
  endif()
endfunction()

# The include prefix of one of our library targets ("engine/ui/" for lanesplit_ui), or empty.
function(_lanesplit_include_prefix out target)
  set(p "")
  if(target MATCHES "^lanesplit_game_(.+)$")
    set(p "game/${CMAKE_MATCH_1}/")
  elseif(target STREQUAL "lanesplit_kit")
    set(p "kit/")
  elseif(target MATCHES "^lanesplit_sdk_(.+)$")
    set(p "sdk/${CMAKE_MATCH_1}/")
  elseif(target MATCHES "^lanesplit_(.+)$")
    # (a separate test: ${CMAKE_MATCH_1} is expanded before the match of the same condition runs)
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/engine/${CMAKE_MATCH_1})
      set(p "engine/${CMAKE_MATCH_1}/")
    endif()
  endif()
  set(${out} ${p} PARENT_SCOPE)
endfunction()

# Every target reachable from `targets` through their interface link libraries.
function(_lanesplit_reachable out)
  set(seen "")
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(links ${t} INTERFACE_LINK_LIBRARIES)
    if(links)
      foreach(l ${links})
        if(l MATCHES "^\\$<LINK_ONLY:(.+)>$")
          set(l ${CMAKE_MATCH_1})
        endif()
        if(NOT l MATCHES "\\$<")
          list(APPEND todo ${l})
        endif()
      endforeach()
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()
