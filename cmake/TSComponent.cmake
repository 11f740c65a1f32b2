# ts_component(<target>
#   KIND STATIC|SHARED|EXECUTABLE     (default STATIC)
#   SOURCES <files...>                sources of the component
#   PUBLIC_DEPENDS <targets...>       linked and passed on to users
#   DEPENDS <targets...>              linked privately
#   INCLUDE_DIRS <dirs...>            public include folders (default: the calling folder)
#   TEST_SOURCES <files...>           sources of the component's GoogleTest executable
#   TEST_DEPENDS <targets...>         extra libraries of the test executable
#   TEST_MAIN qt|plain                test main: with a QApplication (default) or plain gtest
#   LABEL <label>)                    ctest label (default: the target name)
# Unknown arguments are fatal.
function(ts_component target)
  cmake_parse_arguments(PARSE_ARGV 1 TSC "" "KIND;LABEL;TEST_MAIN"
    "SOURCES;PUBLIC_DEPENDS;DEPENDS;INCLUDE_DIRS;TEST_SOURCES;TEST_DEPENDS")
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
    gtest_discover_tests(${test_target}
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
      PROPERTIES LABELS ${TSC_LABEL}
      DISCOVERY_TIMEOUT 60
      DISCOVERY_MODE PRE_TEST)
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
