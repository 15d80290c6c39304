# Small helpers shared by the folders' CMake files.

# qz_glob(VAR dir...): the .cpp files directly in each folder, kept up to date
# when files are added.
function(qz_glob var)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  list(SORT files)
  set(${var} ${files} PARENT_SCOPE)
endfunction()

# Wine test runner: every suite gets its own prefix inside the build folder.
set(QZ_WINE_RUN ${CMAKE_SOURCE_DIR}/scripts/wine-run)
