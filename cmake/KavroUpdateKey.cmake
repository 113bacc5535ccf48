# The maker's public key that update lists must be signed with (Ed25519, 64 hex digits).
#
# A maker builds a release with -DKAVRO_UPDATE_PUBLIC_KEY=<hex of their public key>.
# Without it, a key pair is made once inside the build folder (update-key/, never part
# of the sources), so tests and the demo can sign lists of their own; such a build
# trusts only lists signed in that build folder.
#
# Sets KAVRO_UPDATE_PUBLIC_KEY_HEX and, for a generated pair, KAVRO_UPDATE_SECRET_KEY_FILE
# (the 128 hex digits of libsodium's secret key). Needs libsodium.

set(KAVRO_UPDATE_PUBLIC_KEY "" CACHE STRING "Maker's Ed25519 public key for update lists (hex)")

function(kavro_update_key)
  if(KAVRO_UPDATE_PUBLIC_KEY)
    string(TOLOWER "${KAVRO_UPDATE_PUBLIC_KEY}" key)
    if(NOT key MATCHES "^[0-9a-f]+$")
      message(FATAL_ERROR "KAVRO_UPDATE_PUBLIC_KEY must be hex")
    endif()
    string(LENGTH "${key}" length)
    if(NOT length EQUAL 64)
      message(FATAL_ERROR "KAVRO_UPDATE_PUBLIC_KEY must be 64 hex digits (an Ed25519 public key)")
    endif()
    set(KAVRO_UPDATE_PUBLIC_KEY_HEX ${key} PARENT_SCOPE)
    set(KAVRO_UPDATE_SECRET_KEY_FILE "" PARENT_SCOPE)
    return()
  endif()

  set(dir ${CMAKE_BINARY_DIR}/update-key)
  set(public_file ${dir}/public.key)
  set(secret_file ${dir}/secret.key)
  if(NOT EXISTS ${public_file} OR NOT EXISTS ${secret_file})
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(KAVRO_KEYGEN_SODIUM REQUIRED libsodium)
    file(MAKE_DIRECTORY ${dir})
    try_run(run_result compile_result
      ${dir}/keygen-build ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/update_keygen.cpp
      CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${KAVRO_KEYGEN_SODIUM_INCLUDE_DIRS}"
      LINK_LIBRARIES ${KAVRO_KEYGEN_SODIUM_LINK_LIBRARIES}
      COMPILE_OUTPUT_VARIABLE compile_output
      RUN_OUTPUT_VARIABLE run_output
      ARGS ${public_file} ${secret_file})
    if(NOT compile_result OR NOT run_result EQUAL 0)
      message(FATAL_ERROR "Could not make the update signing key pair:\n${compile_output}\n${run_output}")
    endif()
    message(STATUS "Update lists: made a key pair for this build folder in ${dir}")
  endif()
  file(READ ${public_file} key)
  string(STRIP "${key}" key)
  set(KAVRO_UPDATE_PUBLIC_KEY_HEX ${key} PARENT_SCOPE)
  set(KAVRO_UPDATE_SECRET_KEY_FILE ${secret_file} PARENT_SCOPE)
endfunction()
