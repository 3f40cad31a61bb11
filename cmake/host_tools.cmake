# The tools that make the build's generated files (tools/host):
# brindlevale-deploygen, brindlevale-clickgen and brindlevale-iconpack. They
# run on the build machine, so a Linux build builds them with everything
# else, and a Windows cross build builds them for the build machine itself:
# an ExternalProject configures these same sources with the build machine's
# own compiler in <build>/host-tools and builds those three targets alone.
# When BRINDLEVALE_HOST_BUILD names a Linux build folder of these sources
# with its tools built, the cross build takes that folder's tools instead.
set(BRV_HOST_TOOLS brindlevale-deploygen brindlevale-clickgen brindlevale-iconpack)

if(NOT CMAKE_CROSSCOMPILING)
  add_subdirectory(tools/host)
  return()
endif()

set(BRINDLEVALE_HOST_BUILD "" CACHE PATH
  "A Linux build folder of these sources: its tools make the generated files, and the Windows tests run its programs")
if(BRINDLEVALE_HOST_BUILD)
  set(BRV_HOST_TOOLS_DIR ${BRINDLEVALE_HOST_BUILD}/tools/host)
  foreach(tool IN LISTS BRV_HOST_TOOLS)
    if(NOT EXISTS ${BRV_HOST_TOOLS_DIR}/${tool})
      message(FATAL_ERROR "BRINDLEVALE_HOST_BUILD is ${BRINDLEVALE_HOST_BUILD}, but ${BRV_HOST_TOOLS_DIR}/${tool} "
        "is missing: build that folder first (cmake --build ${BRINDLEVALE_HOST_BUILD}), or leave "
        "BRINDLEVALE_HOST_BUILD empty and this build makes its own tools")
    endif()
  endforeach()
  foreach(tool IN LISTS BRV_HOST_TOOLS)
    add_executable(${tool} IMPORTED GLOBAL)
    set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${BRV_HOST_TOOLS_DIR}/${tool})
  endforeach()
  return()
endif()

include(ExternalProject)
set(BRV_HOST_TOOLS_BUILD ${PROJECT_BINARY_DIR}/host-tools)
set(BRV_HOST_TOOLS_DIR ${BRV_HOST_TOOLS_BUILD}/tools/host)
set(host_tool_files "")
foreach(tool IN LISTS BRV_HOST_TOOLS)
  list(APPEND host_tool_files ${BRV_HOST_TOOLS_DIR}/${tool})
endforeach()
# No toolchain file reaches the inner build, so CMake finds the build
# machine's compiler there. Only what the three tools link is configured and
# built: no window, service, tests or skin generator. BUILD_ALWAYS hands every
# build to the inner one, which knows its own sources; the tools are its
# byproducts, so the steps that run them wait for it and rerun only when a
# tool changed.
ExternalProject_Add(brv_host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${BRV_HOST_TOOLS_BUILD}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
             -DBRINDLEVALE_TESTS=OFF -DBRINDLEVALE_BENCH=OFF -DBRINDLEVALE_FUZZ=OFF -DBRINDLEVALE_SANITIZE=OFF
             -DBRINDLEVALE_WINDOW=OFF -DBRINDLEVALE_SERVICE=OFF -DBRINDLEVALE_SKINGEN=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${BRV_HOST_TOOLS}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${host_tool_files})
foreach(tool IN LISTS BRV_HOST_TOOLS)
  add_executable(${tool} IMPORTED GLOBAL)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${BRV_HOST_TOOLS_DIR}/${tool})
  add_dependencies(${tool} brv_host_tools)
endforeach()
