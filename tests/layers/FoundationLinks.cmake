# cmake -DLAYER_MAP=FILE -P FoundationLinks.cmake
#
# Fails when a library of the foundation (platform, store, users,
# settings) reaches anything but the foundation through its links: a room
# linked there would let the foundation include the room's rules.
cmake_minimum_required(VERSION 3.25)
include(${LAYER_MAP})
set(foundation platform store users settings)
set(failures "")
foreach(folder ${foundation})
  foreach(reached ${allowed_${folder}})
    if(NOT reached IN_LIST foundation)
      list(APPEND failures "${target_${folder}} links ${reached}")
    endif()
  endforeach()
endforeach()
if(failures)
  list(JOIN failures "\n" shown)
  message(FATAL_ERROR "The foundation reaches a room:\n${shown}")
endif()
