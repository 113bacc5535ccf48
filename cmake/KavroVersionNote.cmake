# The build number every program and plugin of ours carries, so the update check can
# compare a file in the program folder with the version the maker's list names.
#
#   kavro_embed_version(Kavro DESCRIPTION "Kavro seller assistant")
#
# On Linux the target gets an ELF note (section ".note.kavro.version", owner "Kavro")
# holding the eight version strings as name/value pairs; on Windows a version resource
# with the same strings. Both are read by the one version reader in src/updater.
# FileVersion and ProductVersion are the build number of src/platform/program_info.h.

set(KAVRO_VERSION_NOTE_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/version_note.cpp.in)
set(KAVRO_VERSION_RC_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/version_resource.rc.in)

# The build number, read from the one place the programs take it from.
function(kavro_read_build_number out)
  set(header ${CMAKE_SOURCE_DIR}/src/platform/program_info.h)
  file(STRINGS ${header} line REGEX "kBuildNumber = \"[0-9]+\"")
  if(NOT line MATCHES "kBuildNumber = \"([0-9]+)\"")
    message(FATAL_ERROR "No build number (kBuildNumber) in ${header}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# Text for a C string literal or a resource string: backslashes and quotes escaped.
function(kavro_version_escape out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Writes the version files of one program or library into <dir>: version_note.cpp (the
# ELF note) and version.rc (the Windows resource). FILE_NAME is the file's name in the
# program folder. Sets <out_dir> to that folder.
function(kavro_write_version_files out_dir name)
  cmake_parse_arguments(V "" "DESCRIPTION;PRODUCT_VERSION;FILE_NAME" "" ${ARGN})
  kavro_read_build_number(build)
  if(NOT V_PRODUCT_VERSION)
    set(V_PRODUCT_VERSION ${build})
  endif()
  if(NOT V_DESCRIPTION)
    set(V_DESCRIPTION ${name})
  endif()
  set(KAVRO_V_COMPANY "Kavro")
  set(KAVRO_V_PRODUCT "Kavro")
  set(KAVRO_V_COPYRIGHT "Kavro")
  set(KAVRO_V_FILE_VERSION ${build})
  foreach(var DESCRIPTION PRODUCT_VERSION FILE_NAME)
    kavro_version_escape(KAVRO_V_${var} "${V_${var}}")
  endforeach()
  # The numeric version of a Windows resource: 130401 -> 0,0,13,401.
  math(EXPR high "${build} / 10000")
  math(EXPR low "${build} % 10000")
  set(KAVRO_V_NUMERIC "0,0,${high},${low}")

  set(dir ${CMAKE_CURRENT_BINARY_DIR}/kavro_version/${name})
  configure_file(${KAVRO_VERSION_NOTE_TEMPLATE} ${dir}/version_note.cpp @ONLY)
  configure_file(${KAVRO_VERSION_RC_TEMPLATE} ${dir}/version.rc @ONLY)
  set(${out_dir} ${dir} PARENT_SCOPE)
endfunction()

function(kavro_embed_version target)
  cmake_parse_arguments(V "" "DESCRIPTION;PRODUCT_VERSION;FILE_NAME" "" ${ARGN})
  # The file name as it lies in the program folder.
  if(NOT V_FILE_NAME)
    get_target_property(name ${target} OUTPUT_NAME)
    if(NOT name)
      set(name ${target})
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      set(V_FILE_NAME "${name}${CMAKE_EXECUTABLE_SUFFIX}")
    else()
      get_target_property(prefix ${target} PREFIX)
      if(prefix STREQUAL "prefix-NOTFOUND")
        set(prefix ${CMAKE_SHARED_MODULE_PREFIX})
      endif()
      set(V_FILE_NAME "${prefix}${name}${CMAKE_SHARED_MODULE_SUFFIX}")
    endif()
  endif()
  set(args FILE_NAME "${V_FILE_NAME}")
  if(V_DESCRIPTION)
    list(APPEND args DESCRIPTION "${V_DESCRIPTION}")
  endif()
  if(V_PRODUCT_VERSION)
    list(APPEND args PRODUCT_VERSION "${V_PRODUCT_VERSION}")
  endif()
  kavro_write_version_files(dir ${target} ${args})

  if(WIN32)
    if(NOT CMAKE_RC_COMPILER)
      enable_language(RC)
    endif()
    target_sources(${target} PRIVATE ${dir}/version.rc)
  elseif(NOT APPLE)
    target_sources(${target} PRIVATE ${dir}/version_note.cpp)
    # Plain data: no moc, no precompiled header.
    set_source_files_properties(${dir}/version_note.cpp PROPERTIES
      SKIP_AUTOMOC ON SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()
