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

# qz_glob_tree(VAR dir [EXCLUDE folder...]): the .cpp files anywhere under
# dir but in the named sub-folders (relative to dir), kept up to date when
# files or folders are added.
function(qz_glob_tree var dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "EXCLUDE")
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(ex IN LISTS arg_EXCLUDE)
    list(FILTER files EXCLUDE REGEX "^${dir}/${ex}/")
  endforeach()
  list(SORT files)
  set(${var} ${files} PARENT_SCOPE)
endfunction()

# Wine test runner: every suite gets its own prefix inside the build folder.
set(QZ_WINE_RUN ${CMAKE_SOURCE_DIR}/scripts/wine-run)
