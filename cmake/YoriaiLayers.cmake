# The layers and rooms as libraries: one library per folder of src/, each
# linking only the libraries it may use (PUBLIC for what its headers
# include). Every library compiles with src/ on its include path, so the
# compiler does not stop an include; CheckLayers.cmake does, in every
# build: it fails on a quoted include of a folder whose library the
# including folder's library does not reach through its links.

# yoriai_layer(TARGET FOLDER [QT] [EXCLUDE NAME...] [PUBLIC LIB...]
#              [PRIVATE LIB...]): the library TARGET of the .cpp and .h files
# of src/FOLDER (not of its subfolders), linking the libraries given. QT: a
# window library, with moc and the resource compiler. EXCLUDE: files of
# the folder built into other targets.
function(yoriai_layer target folder)
  cmake_parse_arguments(arg "QT" "" "EXCLUDE;PUBLIC;PRIVATE" ${ARGN})
  set(dir ${CMAKE_SOURCE_DIR}/src/${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  foreach(name ${arg_EXCLUDE})
    list(REMOVE_ITEM sources ${dir}/${name})
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${target} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
  if(arg_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
  elseif(YORIAI_FUZZ)
    set_source_files_properties(${sources} PROPERTIES OBJECT_DEPENDS ${YORIAI_FUZZ_IGNORE})
  endif()
  yoriai_layer_folder(${target} ${folder})
endfunction()

# yoriai_room_windows(ROOM [PRIVATE LIB...]): the library yoriai_ROOM_ui of
# src/ROOM/ui/, on the toolkit and the room's core.
function(yoriai_room_windows room)
  yoriai_layer(yoriai_${room}_ui ${room}/ui QT PUBLIC yoriai_${room} yoriai_ui ${ARGN})
endfunction()

# Makes TARGET (a library or a program) the owner of src/FOLDER for the check.
function(yoriai_layer_folder target folder)
  set_target_properties(${target} PROPERTIES YORIAI_FOLDER ${folder})
  set_property(GLOBAL APPEND PROPERTY YORIAI_LAYERS ${target})
endfunction()

# The folders each layer may include: its own, and those of the libraries
# it links and, from them on, of what they link PUBLIC (a PRIVATE link of
# a library is no link of its users). Written for CheckLayers.cmake.
function(yoriai_write_layer_map file)
  get_property(layers GLOBAL PROPERTY YORIAI_LAYERS)
  set(text "")
  set(folders "")
  foreach(target ${layers})
    get_target_property(folder ${target} YORIAI_FOLDER)
    list(APPEND folders ${folder})
    string(REPLACE "/" "_" id ${folder})
    get_target_property(work ${target} LINK_LIBRARIES)
    if(NOT work)
      set(work "")
    endif()
    set(seen "")
    set(allowed "")
    while(work)
      list(POP_FRONT work dep)
      if(NOT TARGET ${dep} OR dep IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${dep})
      get_target_property(depFolder ${dep} YORIAI_FOLDER)
      if(depFolder)
        list(APPEND allowed ${depFolder})
      endif()
      get_target_property(more ${dep} INTERFACE_LINK_LIBRARIES)
      if(more)
        list(APPEND work ${more})
      endif()
    endwhile()
    list(SORT allowed)
    string(APPEND text "set(target_${id} ${target})\nset(allowed_${id} \"${allowed}\")\n")
  endforeach()
  string(APPEND text "set(yoriai_folders \"${folders}\")\n")
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}")
endfunction()
