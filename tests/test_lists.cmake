# The test sources of each area, read by both platforms' test programs: the
# Linux build (tests/<area>/CMakeLists.txt) and the Windows build under Wine
# (tests/windows/CMakeLists.txt) include the same tests/<area>/sources.cmake.
# Each sources.cmake sets BRV_<AREA>_TESTS (built for both platforms) and
# BRV_<AREA>_LINUX_TESTS (Linux only, each with its reason), then calls
# brv_check_test_list, so that a test file that is in neither list stops the
# configuration instead of quietly not running.

# brv_check_test_list(AREA_FOLDER lists...): every *_test.cpp of the folder
# is in one of the lists (as names relative to the folder).
function(brv_check_test_list folder)
  file(GLOB found RELATIVE ${folder} ${folder}/*_test.cpp)
  set(listed "")
  foreach(list IN LISTS ARGN)
    list(APPEND listed ${${list}})
  endforeach()
  foreach(file IN LISTS found)
    if(NOT file IN_LIST listed)
      message(FATAL_ERROR "${folder}/${file} is in no test list of ${folder}/sources.cmake: "
        "add it to the list of both platforms or to the Linux-only one with its reason")
    endif()
  endforeach()
  foreach(file IN LISTS listed)
    if(NOT EXISTS ${folder}/${file})
      message(FATAL_ERROR "${folder}/sources.cmake lists ${file}, which does not exist")
    endif()
  endforeach()
endfunction()

# brv_test_sources(OUT folder list): the list's files as full paths.
function(brv_test_sources out folder)
  set(paths "")
  foreach(file IN LISTS ARGN)
    list(APPEND paths ${folder}/${file})
  endforeach()
  set(${out} ${paths} PARENT_SCOPE)
endfunction()
