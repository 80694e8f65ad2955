# Fails when an include or a link of the product runs the wrong way, or when
# a folder includes a library it does not link.
#   cmake -DSOURCE_DIR=<tree> -DTARGET_TABLE=<file> -P check_layering.cmake
# TARGET_TABLE holds one line per target: name|folder|linked targets.
cmake_minimum_required(VERSION 3.25)

# The folders of the product, the more specific first, and what each may use
# besides itself: dos and console know nothing of the BBS, bbsdata nothing of
# the screen, cli (what both programs do around their runs) serves both, and
# the two programs know nothing of each other.
set(folders console/terminal console/lists console/memory console dos bbsdata
            cli sorter mover)
set(may_use_dos "")
set(may_use_console dos)
set(may_use_console/memory "")
set(may_use_console/terminal console dos)
set(may_use_console/lists console dos)
set(may_use_bbsdata dos)
set(may_use_cli bbsdata console dos)
set(may_use_sorter bbsdata cli console console/memory console/terminal dos)
set(may_use_mover bbsdata cli console console/lists console/memory
                  console/terminal dos)

set(problems "")

# The product folder a path lies in, or the path's first part when it lies
# in none ("tests", "bench", or the file name itself).
function(folder_of path out)
  foreach(folder ${folders})
    string(FIND "${path}" "${folder}/" at)
    if(at EQUAL 0)
      set(${out} ${folder} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  string(REGEX REPLACE "/.*" "" first "${path}")
  set(${out} "${first}" PARENT_SCOPE)
endfunction()

# Links: a target links only targets of its own folder or of folders it may
# use, and never a test or benchmark library.
file(STRINGS ${TARGET_TABLE} table)
list(LENGTH table targets_read)
if(targets_read LESS 8)
  message(FATAL_ERROR "Only ${targets_read} product targets in ${TARGET_TABLE}")
endif()
set(names "")
foreach(row ${table})
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 name)
  list(GET fields 1 folder_of_${name})
  set(links_of_${name} "")
  list(LENGTH fields count)
  if(count GREATER 2)
    list(GET fields 2 linked)
    string(REPLACE " " ";" links_of_${name} "${linked}")
  endif()
  list(APPEND names ${name})
endforeach()
foreach(name ${names})
  set(from ${folder_of_${name}})
  foreach(library ${links_of_${name}})
    if(NOT library IN_LIST names)
      string(APPEND problems "  ${name} links ${library}, no product library\n")
      continue()
    endif()
    set(to ${folder_of_${library}})
    if(NOT to STREQUAL from AND NOT to IN_LIST may_use_${from})
      string(APPEND problems "  ${name} (${from}) links ${library} (${to})\n")
    endif()
  endforeach()
endforeach()

# The folders whose libraries the targets of each folder reach, directly or
# through the libraries they link.
foreach(name ${names})
  set(reached "")
  set(pending ${links_of_${name}})
  while(pending)
    list(POP_FRONT pending library)
    if(library IN_LIST reached OR NOT library IN_LIST names)
      continue()
    endif()
    list(APPEND reached ${library})
    list(APPEND pending ${links_of_${library}})
    list(APPEND reaches_${folder_of_${name}} ${folder_of_${library}})
  endwhile()
endforeach()

# Includes: every quoted include of a product file names, from the top of
# the tree, a header of its own folder or of a folder it may use and links.
set(files_read 0)
foreach(top dos console bbsdata cli sorter mover)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${top}/*.cc ${SOURCE_DIR}/${top}/*.h)
  foreach(source ${sources})
    math(EXPR files_read "${files_read} + 1")
    folder_of(${source} from)
    file(STRINGS ${SOURCE_DIR}/${source} includes
         REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1"
             header "${line}")
      folder_of(${header} to)
      if(to STREQUAL from)
        continue()
      elseif(NOT to IN_LIST may_use_${from})
        string(APPEND problems "  ${source} includes ${header}\n")
      elseif(NOT to IN_LIST reaches_${from})
        string(APPEND problems
               "  ${source} includes ${header}, but ${from} does not link ${to}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(files_read LESS 50)
  message(FATAL_ERROR "Only ${files_read} product files under ${SOURCE_DIR}")
endif()

if(problems)
  message(FATAL_ERROR "Includes or links that run the wrong way:\n${problems}")
endif()
message(STATUS "Layering holds: ${files_read} files, ${targets_read} targets")
