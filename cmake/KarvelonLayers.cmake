# The floors of the house, kept by the build. No target has the repository
# root on its include path; each library exports its own headers only,
# through an include root of its own in the build tree: <root>/<folder> is a
# directory there, holding one link per exported header. "console/renderer.h"
# is then found by the targets that link karvelon_console and by no other,
# and "console/../dialogue/dialogue.h" climbs into that root, where no
# dialogue/ is, so an include against the layering fails to compile instead
# of passing unseen. An include spelled with ".." relative to the including
# file is found whatever the roots say: scripts/test.d/includes.sh refuses
# it, run by every build (karvelon_refuse_climbing_includes).

# The repository root, also when a folder is built from the fuzz project.
get_filename_component(KARVELON_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# karvelon_export_folder(target [folder] [HEADERS name.h...]): target's
# include root, holding folder's headers (folder is a path from the
# repository root; by default the folder of the calling CMakeLists.txt).
# HEADERS names the public ones when the folder also holds headers of a
# program; without it, every header of the folder is exported. PUBLIC for a
# library (INTERFACE for a header-only one), PRIVATE for a program, which
# exports nothing.
function(karvelon_export_folder target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS")
  if(arg_UNPARSED_ARGUMENTS)
    set(folder ${arg_UNPARSED_ARGUMENTS})
  else()
    file(RELATIVE_PATH folder ${KARVELON_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(arg_HEADERS)
    set(headers ${arg_HEADERS})
  else()
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${KARVELON_ROOT}/${folder}
         ${KARVELON_ROOT}/${folder}/*.h)
  endif()
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  set(dir ${root}/${folder})
  # Made anew at each configure: in a build tree from before, the root may
  # still hold links to headers no longer exported, or to a folder that has
  # moved since ("companions/auto7/" of a library now in "sevenplus/"), and
  # those would still be found. Only the links go, never what they name.
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${dir})
  foreach(header IN LISTS headers)
    if(NOT EXISTS ${KARVELON_ROOT}/${folder}/${header})
      message(FATAL_ERROR "${target} exports ${folder}/${header}, which is not there")
    endif()
    file(CREATE_LINK ${KARVELON_ROOT}/${folder}/${header} ${dir}/${header} SYMBOLIC)
  endforeach()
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

# Every build runs scripts/test.d/includes.sh, again whenever a source
# changes, and fails while an include climbs with "..".
function(karvelon_refuse_climbing_includes)
  # Folder by folder: a glob over the root would walk the build trees too,
  # whose files change during every configure, so that each build would
  # find its glob changed and configure again.
  file(GLOB folders LIST_DIRECTORIES true RELATIVE ${KARVELON_ROOT} ${KARVELON_ROOT}/*)
  list(FILTER folders EXCLUDE REGEX "^(build|debian|\\.)")
  set(sources)
  foreach(folder IN LISTS folders)
    if(IS_DIRECTORY ${KARVELON_ROOT}/${folder})
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${KARVELON_ROOT}/${folder}/*.cpp
           ${KARVELON_ROOT}/${folder}/*.h ${KARVELON_ROOT}/${folder}/*.c)
      list(APPEND sources ${found})
    endif()
  endforeach()
  set(stamp ${CMAKE_BINARY_DIR}/includes.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND bash ${KARVELON_ROOT}/scripts/test.d/includes.sh ${KARVELON_ROOT}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${sources} ${KARVELON_ROOT}/scripts/test.d/includes.sh
    COMMENT "Checking that no include climbs with .."
    VERBATIM)
  add_custom_target(karvelon_includes ALL DEPENDS ${stamp})
endfunction()

# The targets of directory dir and of every directory below it.
function(karvelon_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    karvelon_targets_below(${subdirectory} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# A declaration written by hand ("namespace karvelon::dialogue { void
# run_dialogue(...); }" in console/) needs no include, and its call links in
# every program that links both libraries, unit_tests among them. So every
# build, once the libraries are made and before any program, runs
# cmake/links.sh, and fails while a library uses a symbol that only
# libraries it does not link (directly or through what it links) define.
# What each library links is read from the build itself (LINK_LIBRARIES),
# so the floors stay written once, in each folder's target_link_libraries.
# Called at the end of the top level, when every target is there.
function(karvelon_refuse_wrong_way_calls)
  karvelon_targets_below(${CMAKE_SOURCE_DIR} targets)
  set(table "")
  set(libraries "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND libraries ${target})
      string(APPEND table "library\t${target}\t$<TARGET_FILE:${target}>\t"
             "$<JOIN:$<TARGET_PROPERTY:${target},LINK_LIBRARIES>, >\n")
    elseif(type STREQUAL "INTERFACE_LIBRARY")
      string(APPEND table "interface\t${target}\t\t"
             "$<JOIN:$<TARGET_PROPERTY:${target},INTERFACE_LINK_LIBRARIES>, >\n")
    endif()
  endforeach()
  set(edges ${CMAKE_BINARY_DIR}/links.txt)
  file(GENERATE OUTPUT ${edges} CONTENT "${table}")
  set(stamp ${CMAKE_BINARY_DIR}/links.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND bash ${KARVELON_ROOT}/cmake/links.sh ${CMAKE_NM} ${edges}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${libraries} ${edges} ${KARVELON_ROOT}/cmake/links.sh
    COMMENT "Checking that no library calls against the floors"
    VERBATIM)
  add_custom_target(karvelon_links ALL DEPENDS ${stamp})
  # Also when only one program is built: unit_tests, say, links every
  # library, so a call against the floors would link there.
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      add_dependencies(${target} karvelon_links)
    endif()
  endforeach()
endfunction()
