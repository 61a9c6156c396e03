# The regular build's programs of the fuzz targets declared in FuzzTargets.cmake: each target's
# entry point with a driver that runs every seed of its corpus, one test per target.
add_library(qira_fuzz_base INTERFACE)
target_link_libraries(qira_fuzz_base INTERFACE qira_orm qira_model_json qira_platform_script)

set(QIRA_FUZZ_PROGRAM_SUFFIX _seeds)
function(qira_fuzz_finish target name corpus dict max_len options)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ReplaySeeds.cpp)
  # A harness and the sources it takes were never meant to share a batch.
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  add_test(NAME FuzzSeeds.${name} COMMAND ${target} ${corpus})
  set_tests_properties(FuzzSeeds.${name} PROPERTIES TIMEOUT 120)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/FuzzTargets.cmake)
