# The content as the build tree's game, tests and tools read it: ${VR_BUILD_CONTENT_DIR}, links
# into the source tree's content/ plus the stage videos the build renders (never written into
# the source tree). The game finds it next to its executable; tests and tools are told by
# VR_CONTENT_DIR.
set(VR_BUILD_CONTENT_DIR ${CMAKE_BINARY_DIR}/content)
set(VR_STAGE_DIR ${VR_BUILD_CONTENT_DIR}/Stages CACHE PATH
    "Where the stage videos are rendered and read (another build folder's content/Stages shares its videos)")
set(VR_CONTENT_TREE_ARGS -DSRC=${CMAKE_SOURCE_DIR}/content -DOUT=${VR_BUILD_CONTENT_DIR} -DSTAGES=${VR_STAGE_DIR}
    -P ${CMAKE_SOURCE_DIR}/cmake/content_tree.cmake)
execute_process(COMMAND ${CMAKE_COMMAND} ${VR_CONTENT_TREE_ARGS} COMMAND_ERROR_IS_FATAL ANY)
add_custom_target(content_tree ALL COMMAND ${CMAKE_COMMAND} ${VR_CONTENT_TREE_ARGS} VERBATIM)
