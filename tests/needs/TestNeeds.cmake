# Read by ctest after every folder's tests are known (this folder is the
# build's last): sets each test's PROCESSORS and COST from test-needs.txt.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/test-needs.txt" _ts_needs REGEX "^[^#]")
foreach(_ts_line IN LISTS _ts_needs)
  string(REGEX MATCH "^([^ ]+) +([0-9]+) +([0-9]+)$" _ts_match "${_ts_line}")
  if(NOT _ts_match)
    message(FATAL_ERROR "test-needs.txt: not a line of name, need and cost: ${_ts_line}")
  endif()
  # ctest starts a test only when all its places are free, and fills a
  # freed place with the next test that fits: the tests of more places go
  # first, so that each starts as the one before it of its size ends rather
  # than all of them at the run's end, one at a time.
  math(EXPR _ts_cost "${CMAKE_MATCH_2} * 1000 + ${CMAKE_MATCH_3}")
  set_tests_properties("${CMAKE_MATCH_1}" PROPERTIES PROCESSORS ${CMAKE_MATCH_2} COST ${_ts_cost})
endforeach()
