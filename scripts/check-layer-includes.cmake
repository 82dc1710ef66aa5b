# Fails when a file of a layer includes anything of ours from a layer above it, or when a file below the root
# includes the root or names RVGame::instance. The layers, bottom to top, and what each may include:
#   platform                     platform
#   core (the model)             core, the portable platform
#   services                     services, core, the portable platform
#   ui (the kit)                 ui, services, core, the portable platform
#   views                        views, ui, services, core, the portable platform
#   screens, menus               screens, menus, views, ui, services, core, the portable platform
#   game (the root)              all of the above
# (the portable platform: platform/ but not platform/sdl/ or platform/testing/, which only the platform
# itself and main() use). Run as: cmake -DSRC_DIR=<folder holding the layer folders> -P check-layer-includes.cmake
if(NOT SRC_DIR)
  message(FATAL_ERROR "SRC_DIR not given")
endif()

set(allowed_platform "platform")
set(allowed_core "core|platform")
set(allowed_services "services|core|platform")
set(allowed_ui "ui|services|core|platform")
set(allowed_views "views|ui|services|core|platform")
set(allowed_screens "screens|menus|views|ui|services|core|platform")
set(allowed_menus "${allowed_screens}")
set(allowed_game "game|${allowed_screens}")

set(bad "")
set(checked 0)
foreach(layer platform core services ui views screens menus game)
  file(GLOB_RECURSE files "${SRC_DIR}/${layer}/*.h" "${SRC_DIR}/${layer}/*.cpp")
  foreach(f ${files})
    math(EXPR checked "${checked} + 1")
    file(RELATIVE_PATH rel "${SRC_DIR}" "${f}")
    file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" inc "${line}")
      # Only our own folders are judged; a header next to the file (no folder) is its own layer's.
      if(NOT inc MATCHES "^(platform|core|services|ui|views|screens|menus|game|app)/")
        continue()
      endif()
      if(NOT inc MATCHES "^(${allowed_${layer}})/")
        list(APPEND bad "${rel}: includes ${inc}")
      elseif(NOT layer STREQUAL "platform" AND inc MATCHES "^platform/(sdl|testing)/")
        list(APPEND bad "${rel}: includes ${inc}")
      endif()
    endforeach()
    if(NOT layer STREQUAL "game")
      file(STRINGS "${f}" named REGEX "RVGame::instance")
      if(named)
        list(APPEND bad "${rel}: names RVGame::instance")
      endif()
    endif()
  endforeach()
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no files under ${SRC_DIR}")
endif()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "a layer reaches above itself:\n  ${text}")
endif()
message(STATUS "${checked} files include only their own layer and those below it")
