# The engine's layers as CMake targets. See the layer list in CMakeLists.txt.

# marlowind_layer(<Name> <folder> [LIBRARIES <lib>...] [EXCLUDE <sub-folder>...])
# Makes <Name> an OBJECT library of every .cpp under <folder> (sub-folders
# included, apart from the excluded ones), linking every layer declared before
# it and the given libraries, with <folder> and its sub-folders as PUBLIC
# include directories. A folder without sources makes no target yet; the layer
# still keeps its place in the order.
function(marlowind_layer name folder)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "LIBRARIES;EXCLUDE")
  set(dir ${CMAKE_SOURCE_DIR}/${folder})
  get_property(below GLOBAL PROPERTY MARLOWIND_LAYERS)
  set_property(GLOBAL APPEND PROPERTY MARLOWIND_LAYER_ORDER ${name})
  if(NOT IS_DIRECTORY ${dir})
    return()
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS ${dir}/*.h)
  foreach(sub IN LISTS ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${dir}/${sub}/")
    list(FILTER hdrs EXCLUDE REGEX "^${dir}/${sub}/")
  endforeach()
  if(NOT srcs)
    return()
  endif()
  set(includes ${dir})
  foreach(h IN LISTS hdrs)
    get_filename_component(d ${h} DIRECTORY)
    list(APPEND includes ${d})
  endforeach()
  list(REMOVE_DUPLICATES includes)
  add_library(${name} OBJECT ${srcs})
  target_compile_options(${name} PRIVATE ${MARLOWIND_FLAGS})
  target_include_directories(${name} PUBLIC ${includes})
  target_link_libraries(${name} PUBLIC ${below} ${ARG_LIBRARIES})
  set_property(GLOBAL APPEND PROPERTY MARLOWIND_LAYERS ${name})
  set_property(GLOBAL APPEND PROPERTY MARLOWIND_BUILT_SOURCES ${srcs})
endfunction()

# marlowind_link_layers(<target> <top layer>)
# Links the objects of every layer up to and including <top layer> into an
# executable (an OBJECT library hands its objects only to what links it
# directly, so each layer is named).
function(marlowind_link_layers target top)
  get_property(layers GLOBAL PROPERTY MARLOWIND_LAYERS)
  foreach(layer IN LISTS layers)
    target_link_libraries(${target} PRIVATE ${layer})
    if(layer STREQUAL top)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "marlowind_link_layers: no layer ${top}")
endfunction()

# Fails the configuration when a .cpp under the folder belongs to no layer.
function(marlowind_check_all_sources_built folder)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  get_property(built GLOBAL PROPERTY MARLOWIND_BUILT_SOURCES)
  set(orphans)
  foreach(f IN LISTS all)
    if(NOT f IN_LIST built)
      list(APPEND orphans ${f})
    endif()
  endforeach()
  if(orphans)
    list(JOIN orphans "\n  " text)
    message(FATAL_ERROR "These sources belong to no layer; put them in a layer folder:\n  ${text}")
  endif()
endfunction()
