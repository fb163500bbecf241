# "Shaped Spotlight", which the library builds but offers to no host: its effect class, its
# region mask and adjustments on both paths, and the by-name hook of the host's tools.
add_library(effects_spotlight STATIC
  ${CMAKE_CURRENT_LIST_DIR}/shaped_spotlight.cc
  ${CMAKE_CURRENT_LIST_DIR}/shaped_spotlight_gpu.cc
  ${CMAKE_CURRENT_LIST_DIR}/spotlight_adjustments.cc
  ${CMAKE_CURRENT_LIST_DIR}/spotlight_mask.cc
  ${CMAKE_CURRENT_LIST_DIR}/spotlight_mask_gpu.cc
  ${CMAKE_CURRENT_LIST_DIR}/spotlight_programs.cc
  ${CMAKE_CURRENT_LIST_DIR}/unlisted_effects.cc
)
target_link_libraries(effects_spotlight PUBLIC effects_builtin gpu imageops framework kit)
target_compile_options(effects_spotlight PRIVATE -O3 -fno-math-errno)
