# ts_component(<target>
#   KIND STATIC|SHARED|EXECUTABLE     (default STATIC)
#   SOURCES <files...>                sources of the component
#   PUBLIC_DEPENDS <targets...>       linked and passed on to users
#   DEPENDS <targets...>              linked privately
#   INCLUDE_DIRS <dirs...>            public include folders (default: the calling folder)
#   TEST_SOURCES <files...>           sources of the component's GoogleTest executable
#   TEST_DEPENDS <targets...>         extra libraries of the test executable
#   TEST_MAIN qt|plain                test main: with a QApplication (default) or plain gtest
#   TEST_SHARED_SUITES <suites...>    test suites whose tests share one costly fixture
#                                     (SetUpTestSuite, a broker): each suite runs as one
#                                     ctest test in one process instead of one per test
#   LABEL <label>)                    ctest label (default: the target name)
# Unknown arguments are fatal.
function(ts_component target)
  cmake_parse_arguments(PARSE_ARGV 1 TSC "" "KIND;LABEL;TEST_MAIN"
    "SOURCES;PUBLIC_DEPENDS;DEPENDS;INCLUDE_DIRS;TEST_SOURCES;TEST_DEPENDS;TEST_SHARED_SUITES")
  if(TSC_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "ts_component(${target}): unknown arguments ${TSC_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TSC_KIND)
    set(TSC_KIND STATIC)
  endif()
  if(NOT TSC_INCLUDE_DIRS)
    set(TSC_INCLUDE_DIRS "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  if(NOT TSC_LABEL)
    set(TSC_LABEL ${target})
  endif()
  if(NOT TSC_TEST_MAIN)
    set(TSC_TEST_MAIN qt)
  endif()

  if(TSC_KIND STREQUAL "EXECUTABLE")
    add_executable(${target} ${TSC_SOURCES})
    target_include_directories(${target} PRIVATE ${TSC_INCLUDE_DIRS})
    target_link_libraries(${target} PRIVATE ${TSC_PUBLIC_DEPENDS} ${TSC_DEPENDS})
  elseif(TSC_KIND STREQUAL "STATIC" OR TSC_KIND STREQUAL "SHARED")
    add_library(${target} ${TSC_KIND} ${TSC_SOURCES})
    target_include_directories(${target} PUBLIC ${TSC_INCLUDE_DIRS})
    target_link_libraries(${target} PUBLIC ${TSC_PUBLIC_DEPENDS} PRIVATE ${TSC_DEPENDS})
  else()
    message(FATAL_ERROR "ts_component(${target}): unknown KIND ${TSC_KIND}")
  endif()
  ts_speed_up(${target})

  if(TSC_TEST_SOURCES AND TS_BUILD_TESTS)
    set(test_target ${target}_tests)
    add_executable(${test_target} ${TSC_TEST_SOURCES})
    if(TSC_TEST_MAIN STREQUAL "qt")
      set(test_main ts_test_main_qt)
    elseif(TSC_TEST_MAIN STREQUAL "plain")
      set(test_main ts_test_main_plain)
    else()
      message(FATAL_ERROR "ts_component(${target}): unknown TEST_MAIN ${TSC_TEST_MAIN}")
    endif()
    if(TSC_KIND STREQUAL "EXECUTABLE")
      target_link_libraries(${test_target} PRIVATE ${test_main} ${TSC_PUBLIC_DEPENDS} ${TSC_DEPENDS} ${TSC_TEST_DEPENDS})
      target_include_directories(${test_target} PRIVATE ${TSC_INCLUDE_DIRS})
    else()
      target_link_libraries(${test_target} PRIVATE ${test_main} ${target} ${TSC_TEST_DEPENDS})
    endif()
    ts_test_speed_up(${test_target})
    set(shared_filter)
    foreach(suite IN LISTS TSC_TEST_SHARED_SUITES)
      add_test(NAME ${suite} COMMAND ${test_target} --gtest_filter=${suite}.*
               WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
      set_tests_properties(${suite} PROPERTIES LABELS ${TSC_LABEL} TIMEOUT 600)
      list(APPEND shared_filter "${suite}.*")
    endforeach()
    if(shared_filter)
      list(JOIN shared_filter ":" shared_filter)
      set(shared_filter TEST_FILTER "-${shared_filter}")
    endif()
    gtest_discover_tests(${test_target}
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
      PROPERTIES LABELS ${TSC_LABEL}
      DISCOVERY_TIMEOUT 60
      DISCOVERY_MODE PRE_TEST
      ${shared_filter})
  endif()
endfunction()

# Unity build (TS_UNITY): a component's files compile in batches of
# TS_UNITY_BATCH_SIZE. A file that defines a file-local name another file of
# its target defines too is listed in cmake/unity-separate.txt and compiles
# on its own.
# The precompiled header (TS_PCH): cmake/TSPrecompiled.h, whose Qt part
# follows the modules the target links. Making it costs about as much as it
# saves on five compiled units (batches or files on their own), so targets
# with fewer than six units go without.
function(ts_speed_up target)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  set(units ${count})
  if(TS_UNITY AND count GREATER_EQUAL 2)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TS_UNITY_BATCH_SIZE})
    file(STRINGS "${PROJECT_SOURCE_DIR}/cmake/unity-separate.txt" separate REGEX "^[^#]")
    set(alone 0)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE OUTPUT_VARIABLE path)
      cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${PROJECT_SOURCE_DIR}")
      if(path IN_LIST separate)
        set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        math(EXPR alone "${alone} + 1")
      endif()
    endforeach()
    math(EXPR units "(${count} - ${alone} + ${TS_UNITY_BATCH_SIZE} - 1) / ${TS_UNITY_BATCH_SIZE} + ${alone}")
  endif()
  if(TS_PCH AND units GREATER_EQUAL 6)
    target_precompile_headers(${target} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/TSPrecompiled.h")
    # ccache takes clang's precompiled headers only without their time stamp.
    target_compile_options(${target} PRIVATE "$<$<CXX_COMPILER_ID:Clang>:SHELL:-Xclang -fno-pch-timestamp>")
  endif()
endfunction()

# The same for a test executable, whose own files need line tables rather
# than full debug information, and no optimisation beyond -Og: -g1 compiles a
# test file about a quarter faster, -Og about a fifth more (the libraries
# under test keep their build type's flags).
function(ts_test_speed_up target)
  ts_speed_up(${target})
  if(TS_TEST_LINE_TABLES)
    target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo>:-g1;-Og>" "$<$<CONFIG:Debug>:-g1>")
  endif()
endfunction()

# Adds every immediate subfolder that has a CMakeLists.txt, in name order.
function(ts_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${child}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt"
       AND NOT child STREQUAL "tests")
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
