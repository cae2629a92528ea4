# Each library hands its users only the headers of its own folder. The
# library gets an include root in the build tree holding links to those
# headers under the folder's name, and only that root as its public include
# directory: #include "ui/translated_window.h" then compiles exactly where somnexa_gui_base
# is linked, and the build enforces the directions the layering test checks.
#
#   somnexa_export_headers(<target> <folder> [HEADERS <file.h>...])
#
# <folder> is the include prefix ("device/windows"); the headers are the .h
# files of the current source folder (not its subfolders), or those listed.
function(somnexa_export_headers target folder)
  cmake_parse_arguments(E "" "" "HEADERS" ${ARGN})
  if(E_HEADERS)
    list(TRANSFORM E_HEADERS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  else()
    file(GLOB E_HEADERS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header IN LISTS E_HEADERS)
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
