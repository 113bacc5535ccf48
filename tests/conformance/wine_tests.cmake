# The Windows half of the conformance suite: the Windows programs run under Wine, in a
# Wine prefix of the build's own, prepared once without any dialog.

# Registers the Wine runs of the programs in program_dir (AliIM.exe beside them).
function(kavro_add_wine_tests program_dir prefix)
  set(scripts ${CMAKE_SOURCE_DIR}/scripts)
  add_test(NAME conformance.win32.wine_prefix
    COMMAND ${scripts}/wine-prefix ${prefix} ${program_dir}/kavro_document_probe.exe)
  set_tests_properties(conformance.win32.wine_prefix PROPERTIES
    FIXTURES_SETUP kavro_wine_prefix RESOURCE_LOCK kavro_wine TIMEOUT 300)
  # One Wine run per group keeps failures apart; the runs share the prefix, so they take
  # turns.
  foreach(group Discovery PageAccess InputBox DesktopState Tracking)
    add_test(NAME conformance.win32.${group}
      COMMAND ${scripts}/wine-run ${prefix} ${program_dir}/kavro_conformance_win32.exe --gtest_filter=${group}.*)
    set_tests_properties(conformance.win32.${group} PROPERTIES
      FIXTURES_REQUIRED kavro_wine_prefix RESOURCE_LOCK kavro_wine TIMEOUT 240)
  endforeach()
endfunction()

# In the native build: cross-builds the Qt-free parts for Windows as a build of its own
# (build folder "windows") and runs them under Wine from this build's ctest.
option(KAVRO_WINDOWS_HALF "Cross-build the Windows half and run it under Wine" ON)
function(kavro_add_windows_half)
  # The sanitizer build leaves it out: it instruments Linux code only.
  if(NOT KAVRO_WINDOWS_HALF)
    return()
  endif()
  find_program(KAVRO_MINGW_CXX x86_64-w64-mingw32-g++-posix)
  find_program(KAVRO_WINE wine)
  find_program(KAVRO_XVFB_RUN xvfb-run)
  if(NOT KAVRO_MINGW_CXX OR NOT KAVRO_WINE OR NOT KAVRO_XVFB_RUN)
    message(STATUS "Windows half of the conformance suite: skipped (needs mingw-w64, wine and xvfb)")
    add_test(NAME conformance.win32
      COMMAND sh -c "echo 'The Windows half of the conformance suite did not run: mingw-w64, wine or xvfb is missing (scripts/setup installs them).'; exit 77")
    set_tests_properties(conformance.win32 PROPERTIES SKIP_RETURN_CODE 77)
    return()
  endif()
  include(ExternalProject)
  set(windows ${CMAKE_BINARY_DIR}/windows)
  ExternalProject_Add(kavro_windows
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${windows}
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
      -DCMAKE_BUILD_TYPE=Release
      "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
      -DKAVRO_QT_FREE=ON
      -DKAVRO_WERROR=${KAVRO_WERROR}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD ON)
  kavro_add_wine_tests(${windows}/bin ${windows}/wine-prefix)
endfunction()
