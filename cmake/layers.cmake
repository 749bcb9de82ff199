# The game's layers, lowest first. Each folder is one static library that links only the
# layers below it; an include of a higher layer's header stops the compile (the layer fence).
set(VR_LAYERS core progress services ui race menus shell app)

# Writes, for `layer`, a folder of stand-in headers: one for every header of each layer above
# it, each stopping the compile with the rule. A target of that layer finds them first.
function(vr_write_layer_fence layer above)
  set(dir ${CMAKE_BINARY_DIR}/layer_fence/${layer})
  file(REMOVE_RECURSE ${dir})
  foreach(up ${above})
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
         ${CMAKE_SOURCE_DIR}/${up}/*.h)
    foreach(h ${headers})
      file(WRITE ${dir}/${h}
        "#error \"layer rule: ${layer}/ may not include ${h}: includes point to the same or a lower \
layer (platform < core < progress < services < ui < race < menus < shell < app)\"\n")
    endforeach()
  endforeach()
  set(VR_LAYER_FENCE_${layer} ${dir} PARENT_SCOPE)
endfunction()

# Fences `target` as code of `layer` (its own compile only).
function(vr_fence_layer target layer)
  target_include_directories(${target} BEFORE PRIVATE ${CMAKE_BINARY_DIR}/layer_fence/${layer})
endfunction()

set(_above ${VR_LAYERS})
vr_write_layer_fence(platform "${_above}")
foreach(layer ${VR_LAYERS})
  list(REMOVE_AT _above 0)
  vr_write_layer_fence(${layer} "${_above}")
endforeach()
vr_fence_layer(vr_platform platform)

# One library per game layer, linked to the layer right below it (which brings the rest).
set(_below vr_platform)
foreach(layer ${VR_LAYERS})
  if(layer STREQUAL "app")
    break()
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${layer}/*.cpp)
  add_library(vr_${layer} STATIC ${srcs})
  target_link_libraries(vr_${layer} PUBLIC ${_below})
  vr_fence_libraries(vr_${layer})
  vr_fence_layer(vr_${layer} ${layer})
  set(_below vr_${layer})
endforeach()
