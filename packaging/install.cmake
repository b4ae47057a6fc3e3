# `make install`: installs a build and keeps a record of what it wrote, so
# that `make uninstall` can take it all away again, even once the build
# folder is gone, folders that the install made included.
#   cmake -DBUILD=<build folder> -DRECORD=<record file> [-DSTRIP=ON] -P install.cmake
# DESTDIR, when set in the environment, stages the files as for cmake --install.
if(NOT BUILD OR NOT RECORD)
  message(FATAL_ERROR "install.cmake needs -DBUILD=... and -DRECORD=...")
endif()
set(destdir "$ENV{DESTDIR}")

# A trial install into a folder of its own tells which folders the real one
# would make.
string(RANDOM LENGTH 8 tag)
set(stage "${BUILD}/install-trial-${tag}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${stage} ${CMAKE_COMMAND} --install ${BUILD}
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  file(REMOVE_RECURSE "${stage}")
  message(FATAL_ERROR "the trial install into ${stage} failed")
endif()
file(STRINGS "${BUILD}/install_manifest.txt" trial)
file(REMOVE_RECURSE "${stage}")
set(made "")
# The list names the files without DESTDIR.
foreach(f IN LISTS trial)
  get_filename_component(dir "${f}" DIRECTORY)
  while(NOT dir STREQUAL "/" AND NOT dir STREQUAL "")
    if(NOT IS_DIRECTORY "${destdir}${dir}")
      list(APPEND made "${destdir}${dir}")
    endif()
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES made)
# Deepest first, so that a folder is empty when its turn comes.
list(SORT made ORDER DESCENDING)

set(strip "")
if(STRIP)
  set(strip --strip)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} ${strip} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cmake --install ${BUILD} failed")
endif()
file(STRINGS "${BUILD}/install_manifest.txt" files)
set(text "")
foreach(f IN LISTS files)
  string(APPEND text "${destdir}${f}\n")
endforeach()
foreach(d IN LISTS made)
  string(APPEND text "folder ${d}\n")
endforeach()
file(WRITE "${RECORD}" "${text}")
