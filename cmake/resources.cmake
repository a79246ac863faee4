# Copies the local server bundle and the web UI build beside the executables on every build, so
# build/bin works as an install and picks up a rebuilt server or UI.
add_custom_target(sorvanta_resources ALL
  COMMAND "${CMAKE_COMMAND}" -DDIST_DIR=${SORVANTA_DIST_DIR} -DBIN_DIR=${SORVANTA_BIN_DIR}
          -P "${CMAKE_CURRENT_LIST_DIR}/copy_resources.cmake"
  COMMENT "Copying dist/ into bin/resources"
  VERBATIM)
