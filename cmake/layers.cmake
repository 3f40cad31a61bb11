# The launcher's core is a stack of layers, one static library each, every
# one declaring the layers it stands on:
#
#   brv_clients     the table of the game clients         (nothing)
#   brv_codec       ciphers, digests, the machine identity (platform)
#   brv_deployment  the deployment's constants             clients, codec
#   brv_storage     the data folder, settings, checks      clients
#   brv_account     the service's calls                    codec, deployment, storage
#   brv_update      the updaters and the game start        clients, codec, deployment, storage
#   brv_window_logic  the window without a toolkit         all of the above
#
# Every layer may use the platform headers (src/platform/*.h, brv_platform)
# and the header-only src/common. Once everything is configured, each layer is
# checked: it links no library it did not declare (a link up the stack, or to
# the program's built-in deployment from below the window, stops the
# configuration), its files include only the folders of the layers it
# declared, and only the C++ standard library among the system's headers, so
# no Qt, no windows.h, no POSIX header reaches the core: the system is reached
# through src/platform alone.

# brv_layer(<target> FOLDER <src folder> SOURCES ... [LAYERS <layer targets>]
#           [LIBRARIES <other libraries>] [SYSTEM_HEADERS <headers>])
# SYSTEM_HEADERS: the headers of LIBRARIES the layer's files may include.
function(brv_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 L "" "FOLDER" "SOURCES;LAYERS;LIBRARIES;SYSTEM_HEADERS")
  add_library(${target} STATIC ${L_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC brv_platform ${L_LAYERS} ${L_LIBRARIES})
  set_target_properties(${target} PROPERTIES
    BRV_LAYER_FOLDER "${L_FOLDER}"
    BRV_LAYER_LAYERS "${L_LAYERS}"
    BRV_LAYER_LIBRARIES "${L_LIBRARIES}"
    BRV_LAYER_SYSTEM_HEADERS "${L_SYSTEM_HEADERS}")
  set_property(GLOBAL APPEND PROPERTY BRV_LAYERS ${target})
endfunction()

# The layers that target stands on, directly or through another layer.
function(brv_layers_below target out)
  set(result "")
  get_target_property(direct ${target} BRV_LAYER_LAYERS)
  foreach(layer IN LISTS direct)
    brv_layers_below(${layer} below)
    list(APPEND result ${layer} ${below})
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(brv_check_layer target)
  get_target_property(folder ${target} BRV_LAYER_FOLDER)
  get_target_property(declared ${target} BRV_LAYER_LIBRARIES)
  get_target_property(system_headers ${target} BRV_LAYER_SYSTEM_HEADERS)
  brv_layers_below(${target} below)
  if(below)
    string(REPLACE ";" ", " below_text "${below}")
  else()
    set(below_text "no other layer")
  endif()

  # Links: only what the layer declared.
  set(allowed_links brv_platform ${below} ${declared})
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(libraries ${target} ${property})
    foreach(library IN LISTS libraries)
      if(library MATCHES "^\\$<LINK_ONLY:(.*)>$")
        set(library ${CMAKE_MATCH_1})
      endif()
      if(NOT library IN_LIST allowed_links)
        message(FATAL_ERROR "${target} must not link ${library}: it stands on ${below_text} and the "
                            "platform (brv_platform) alone, and links only the libraries it declares "
                            "(cmake/layers.cmake)")
      endif()
    endforeach()
  endforeach()

  # Includes: the folders of the layers below, the platform's headers, the
  # standard library and the declared libraries' headers.
  set(allowed_folders ${folder} common platform)
  foreach(layer IN LISTS below)
    get_target_property(layer_folder ${layer} BRV_LAYER_FOLDER)
    list(APPEND allowed_folders ${layer_folder})
  endforeach()
  file(GLOB files ${PROJECT_SOURCE_DIR}/src/${folder}/*.h ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp
                  ${PROJECT_SOURCE_DIR}/src/${folder}/*.inl)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
        set(included ${CMAKE_MATCH_1})
        if(included MATCHES "^([^/]+)/([^/]+)$" AND CMAKE_MATCH_1 IN_LIST allowed_folders)
          continue()
        endif()
        if(NOT included MATCHES "/")
          continue()  # a file beside it (an .inl)
        endif()
      elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
        set(included ${CMAKE_MATCH_1})
        if(included MATCHES "^[a-z_]+$" OR included IN_LIST system_headers)
          continue()
        endif()
      else()
        set(included "${line}")
      endif()
      message(FATAL_ERROR "${file} must not include ${included}: the layer ${target} stands on "
                          "${below_text}, and reaches the system through the headers of src/platform "
                          "(cmake/layers.cmake)")
    endforeach()
  endforeach()
endfunction()

# A layer stays free of every toolkit: its sources include
# neither Qt nor windows.h, nothing it links (however deep) is Qt, and it
# links no Windows library itself (the platform layer below it may). Checked
# once everything is configured, so that a later link cannot slip past.
function(brv_check_toolkit_free target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  file(GLOB headers ${folder}/*.h)
  foreach(source IN LISTS sources headers)
    if(NOT IS_ABSOLUTE ${source})
      set(source ${folder}/${source})
    endif()
    file(STRINGS ${source} toolkit_includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]+|qt[a-z]*/|windows\\.h|winuser\\.h|commdlg\\.h)")
    if(toolkit_includes)
      message(FATAL_ERROR "${target} must not include a toolkit: ${source}: ${toolkit_includes}")
    endif()
  endforeach()
  set(pending ${target})
  set(seen "")
  set(depth 0)
  while(pending)
    set(next "")
    foreach(item IN LISTS pending)
      if(item IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${item})
      if(item MATCHES "^Qt[0-9]*::|^Qt[0-9]*[A-Z]|^\\$<.*Qt")
        message(FATAL_ERROR "${target} must not link Qt (${item})")
      endif()
      string(TOLOWER "${item}" lower)
      if(depth EQUAL 1 AND lower MATCHES "^(user32|gdi32|gdiplus|comdlg32|comctl32|shell32|ole32|oleaut32|uxtheme|dwmapi|windowscodecs|winmm)$")
        message(FATAL_ERROR "${target} must not link Windows' window libraries (${item})")
      endif()
      if(TARGET ${item})
        get_target_property(aliased ${item} ALIASED_TARGET)
        if(aliased)
          list(APPEND next ${aliased})
        endif()
        foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
          get_target_property(libraries ${item} ${property})
          if(libraries)
            list(APPEND next ${libraries})
          endif()
        endforeach()
      endif()
    endforeach()
    set(pending ${next})
    math(EXPR depth "${depth} + 1")
  endwhile()
endfunction()

# Called once at the end of the top folder's configuration, so that a later
# link cannot slip past.
function(brv_check_layers)
  get_property(layers GLOBAL PROPERTY BRV_LAYERS)
  foreach(layer IN LISTS layers)
    brv_check_layer(${layer})
    brv_check_toolkit_free(${layer})
  endforeach()
endfunction()
