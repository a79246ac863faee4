# Run with -P: mirrors dist/server (sorvanta.cjs and the bundle it loads) and dist/web into
# BIN_DIR/resources.
set(resources "${BIN_DIR}/resources")
file(MAKE_DIRECTORY "${resources}")

set(server "${DIST_DIR}/server/sorvanta.cjs")
if(EXISTS "${server}")
  foreach(name sorvanta.cjs sorvanta-core.cjs)
    file(COPY_FILE "${DIST_DIR}/server/${name}" "${resources}/${name}" ONLY_IF_DIFFERENT)
  endforeach()
else()
  message(STATUS "resources: ${server} not built yet; the launcher falls back to the developer path")
endif()

file(REMOVE_RECURSE "${resources}/web")
if(EXISTS "${DIST_DIR}/web")
  file(COPY "${DIST_DIR}/web/" DESTINATION "${resources}/web")
endif()
