# "Shaped Spotlight": its region mask, its adjustments, its CPU frame and its GPU path
# against the CPU path.
kestrova_test(shaped_spotlight_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/shaped_spotlight_gpu_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/shaped_spotlight_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/spotlight_adjustments_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/spotlight_mask_test.cc
    # The library object that the GPU entries name in their monitor messages.
    ${PROJECT_SOURCE_DIR}/framework/exports.cc
  LIBS effects_spotlight gallery_samples host_gpu host)
