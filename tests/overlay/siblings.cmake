# Used by the tests of library links and of the effect factory; the modules are defined in
# this folder's CMakeLists.txt.
# KESTROVA_SIBLING_<VARIANT>: the full path of each sibling module, for the tests.
function(kestrova_use_siblings target)
  target_compile_definitions(${target} PRIVATE
    KESTROVA_SIBLING="$<TARGET_FILE:kestrova_sibling>"
    KESTROVA_SIBLING_STICKY="$<TARGET_FILE:kestrova_sibling_sticky>"
    KESTROVA_SIBLING_NO_EXPORT="$<TARGET_FILE:kestrova_sibling_no_export>"
    KESTROVA_SIBLING_NO_LIBRARY="$<TARGET_FILE:kestrova_sibling_no_library>"
    KESTROVA_SIBLING_NO_MANAGER="$<TARGET_FILE:kestrova_sibling_no_manager>"
    KESTROVA_SIBLING_NO_FIRST_EFFECT="$<TARGET_FILE:kestrova_sibling_no_first_effect>")
  add_dependencies(${target} kestrova_sibling kestrova_sibling_sticky kestrova_sibling_no_export
    kestrova_sibling_no_library kestrova_sibling_no_manager kestrova_sibling_no_first_effect)
endfunction()
