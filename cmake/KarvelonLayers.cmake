# The floors of the house, kept by the build. No target has the repository
# root on its include path; each library exports its own folder only, through
# an include root of its own in the build tree that holds one link,
# <root>/<folder> -> the source folder. "console/renderer.h" is then found by
# the targets that link karvelon_console and by no other, so an include
# against the layering fails to compile instead of passing unseen.

# The repository root, also when a folder is built from the fuzz project.
get_filename_component(KARVELON_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# karvelon_export_folder(target [folder]): target's include root, holding
# folder (a path from the repository root; by default the folder of the
# calling CMakeLists.txt). PUBLIC for a library (INTERFACE for a header-only
# one), PRIVATE for a program, which exports nothing.
function(karvelon_export_folder target)
  if(ARGC GREATER 1)
    set(folder ${ARGV1})
  else()
    file(RELATIVE_PATH folder ${KARVELON_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${KARVELON_ROOT}/${folder} ${root}/${folder} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  elseif(type STREQUAL "EXECUTABLE")
    set(scope PRIVATE)
  else()
    set(scope PUBLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()
