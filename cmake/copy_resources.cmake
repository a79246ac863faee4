# Run with -P: mirrors dist/server/sorvanta.cjs and dist/web into BIN_DIR/resources.
set(resources "${BIN_DIR}/resources")
file(MAKE_DIRECTORY "${resources}")

set(server "${DIST_DIR}/server/sorvanta.cjs")
if(EXISTS "${server}")
  file(COPY_FILE "${server}" "${resources}/sorvanta.cjs" ONLY_IF_DIFFERENT)
else()
  message(STATUS "resources: ${server} not built yet; the launcher falls back to the developer path")
endif()

file(REMOVE_RECURSE "${resources}/web")
if(EXISTS "${DIST_DIR}/web")
  file(COPY "${DIST_DIR}/web/" DESTINATION "${resources}/web")
endif()
