# Compiler settings every Kavro target shares.
add_library(kavro_common INTERFACE)
target_compile_options(kavro_common INTERFACE
  -Wall -Wextra -Wnon-virtual-dtor
  $<$<BOOL:${KAVRO_WERROR}>:-Werror>)
target_compile_definitions(kavro_common INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_USE_QSTRINGBUILDER)

# A GoogleTest executable registered with ctest; offscreen so widget tests need no display.
function(kavro_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE kavro_common kavro_test_main GTest::gtest GTest::gmock ${T_LIBS})
  # Named after their program, so "ctest -R <area>" picks an area's tests.
  gtest_discover_tests(${name} TEST_PREFIX "${name}."
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
endfunction()
