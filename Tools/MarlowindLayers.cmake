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

# marlowind_unity_batches(<list name> <batch size> [HEADERS <folder>] <target>...)
# Compiles the targets' .cpp files in unity batches of at most <batch size> files each, which
# Tools/unity_batches.py (run at each configuration) fills only with files whose namespace-scope
# names (helpers, constants, macros) no other file of the batch declares or uses: the files of a
# batch are one translation unit. GCC sees every file of a batch but the first as an included
# header and would warn about classes in an anonymous namespace used by members of others.
# HEADERS names the folder of the targets' own headers, for sources that define what those
# headers declare (the layers): see Tools/unity_batches.py.
function(marlowind_unity_batches list_name size)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "HEADERS" "")
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(unity_list "")
  foreach(target IN LISTS ARG_UNPARSED_ARGUMENTS)
    get_target_property(srcs ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(src IN LISTS srcs)
      get_filename_component(src ${src} ABSOLUTE BASE_DIR ${source_dir})
      string(APPEND unity_list "${target} ${src}\n")
    endforeach()
  endforeach()
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/unity_${list_name}_sources.txt)
  set(batch_file ${CMAKE_CURRENT_BINARY_DIR}/unity_${list_name}_batches.txt)
  file(WRITE ${list_file} "${unity_list}")
  execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/Tools/unity_batches.py ${size} ${list_file} ${batch_file}
                          ${ARG_HEADERS}
                  RESULT_VARIABLE unity_result)
  if(NOT unity_result EQUAL 0)
    message(FATAL_ERROR "Tools/unity_batches.py failed")
  endif()
  file(STRINGS ${batch_file} unity_batches)
  foreach(entry IN LISTS unity_batches)
    list(GET entry 0 src)
    list(GET entry 1 batch)
    set_source_files_properties(${src} PROPERTIES UNITY_GROUP ${batch})
  endforeach()
  foreach(target IN LISTS ARG_UNPARSED_ARGUMENTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endforeach()
  # The batches follow the names in the files as of the last configuration; every make target
  # configures first, and a new or removed file configures again by itself.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Tools/unity_batches.py)
endfunction()
