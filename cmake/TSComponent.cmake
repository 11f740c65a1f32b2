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
# follows the modules the target links, made once for each kind of compile
# line and shared (ts_share_precompiled_headers), with gcc and with clang
# (the fuzz build).
function(ts_speed_up target)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(TS_UNITY AND count GREATER_EQUAL 2)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TS_UNITY_BATCH_SIZE})
    file(STRINGS "${PROJECT_SOURCE_DIR}/cmake/unity-separate.txt" separate REGEX "^[^#]")
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE OUTPUT_VARIABLE path)
      cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${PROJECT_SOURCE_DIR}")
      if(path IN_LIST separate)
        set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endif()
  if(TS_PCH)
    # Every source includes its own moc file, so AUTOMOC's collection of the
    # rest is empty: loading the precompiled header would be its whole cost.
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      get_target_property(autogen_dir ${target} AUTOGEN_BUILD_DIR)
      if(NOT autogen_dir)
        get_target_property(binary_dir ${target} BINARY_DIR)
        set(autogen_dir "${binary_dir}/${target}_autogen")
      endif()
      set_source_files_properties("${autogen_dir}/mocs_compilation.cpp" TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endif()
  if(TS_PCH)
    # Targets compiled alike share one precompiled header
    # (ts_share_precompiled_headers, once every target is known).
    set_property(GLOBAL APPEND PROPERTY TS_PCH_TARGETS ${target})
  endif()
endfunction()

# The same for a test executable, whose own files need line tables rather
# than full debug information, and no optimisation (-O0): -g1 compiles a
# test file about a quarter faster, -Og about a fifth more and -O0 a tenth
# more than -Og (the libraries under test keep their build type's flags).
function(ts_test_speed_up target)
  ts_speed_up(${target})
  if(TS_TEST_LINE_TABLES)
    target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo>:-g1;-O0>" "$<$<CONFIG:Debug>:-g1>")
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

# The Qt modules of the precompiled header (Core, Gui, Widgets) and
# GoogleTest that a target compiles against, through its links.
function(_ts_pch_uses target out)
  set(seen)
  set(queue ${target})
  set(uses)
  while(queue)
    list(POP_FRONT queue t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(aliased ${t} ALIASED_TARGET)
    if(aliased)
      list(APPEND queue ${aliased})
      continue()
    endif()
    foreach(module Core Gui Widgets)
      if(t MATCHES "^Qt6?::${module}$")
        list(APPEND uses ${module})
      endif()
    endforeach()
    if(t STREQUAL "GTest::gtest")
      list(APPEND uses gtest)
    endif()
    get_target_property(type ${t} TYPE)
    get_target_property(imported ${t} IMPORTED)
    set(properties INTERFACE_LINK_LIBRARIES)
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND properties LINK_LIBRARIES)
    endif()
    foreach(property IN LISTS properties)
      get_target_property(libraries ${t} ${property})
      foreach(library IN LISTS libraries)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" library "${library}")
        if(library AND NOT library MATCHES "^\\$<|^-")
          list(APPEND queue ${library})
        endif()
      endforeach()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES uses)
  list(SORT uses)
  set(${out} ${uses} PARENT_SCOPE)
endfunction()

# One precompiled header for each kind of compile line (library or
# program, the target's own options such as the test and fuzz programs' -O0
# and -g0, the Qt modules and GoogleTest),
# made by a small target of that kind and reused by every target of it: it
# takes a dozen seconds to make and saves about three on each compiled unit,
# most of which are in targets too small for one of their own. A header
# made for another kind of line would be refused (gcc: -Winvalid-pch, an
# error under TS_WERROR; clang: another language option or another value of
# a define; a target's own extra defines it takes), so everything compiles
# with -pthread (CMakeLists.txt): its _REENTRANT, which the system headers
# look at, would otherwise follow the libraries a target links.
function(ts_share_precompiled_headers)
  get_property(targets GLOBAL PROPERTY TS_PCH_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      set(kind program)
    else()
      set(kind library)
    endif()
    get_target_property(extra ${target} COMPILE_OPTIONS)
    if(NOT extra)
      set(extra "")
    endif()
    _ts_pch_uses(${target} uses)
    get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
    get_target_property(inlines ${target} VISIBILITY_INLINES_HIDDEN)
    string(SHA1 key "${kind};${extra};${uses};${visibility};${inlines}")
    string(SUBSTRING "${key}" 0 8 key)
    set(host ts_pch_${kind}_${key})
    if(NOT TARGET ${host})
      set(source "${CMAKE_BINARY_DIR}/generated/ts_pch_host.cpp")
      if(NOT EXISTS "${source}")
        file(WRITE "${source}" "// Makes a shared precompiled header.\nint main() { return 0; }\n")
      endif()
      if(kind STREQUAL "program")
        add_executable(${host} EXCLUDE_FROM_ALL "${source}")
      else()
        add_library(${host} STATIC EXCLUDE_FROM_ALL "${source}")
      endif()
      set(modules)
      foreach(use IN LISTS uses)
        if(use STREQUAL "gtest")
          list(APPEND modules GTest::gtest)
        else()
          list(APPEND modules Qt6::${use})
        endif()
      endforeach()
      target_link_libraries(${host} PRIVATE ${modules})
      # Nothing of the host needs moc.
      set_target_properties(${host} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
      target_compile_options(${host} PRIVATE ${extra})
      if(visibility)
        set_target_properties(${host} PROPERTIES CXX_VISIBILITY_PRESET ${visibility})
      endif()
      if(inlines)
        set_target_properties(${host} PROPERTIES VISIBILITY_INLINES_HIDDEN ${inlines})
      endif()
      target_precompile_headers(${host} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/TSPrecompiled.h")
      # ccache takes clang's precompiled headers only without their time stamp.
      target_compile_options(${host} PRIVATE "$<$<CXX_COMPILER_ID:Clang>:SHELL:-Xclang -fno-pch-timestamp>")
    endif()
    target_precompile_headers(${target} REUSE_FROM ${host})
  endforeach()
endfunction()
