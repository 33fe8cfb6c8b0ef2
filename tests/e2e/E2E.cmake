# kv_add_e2e_test(NAME <name> SCRIPT <script.sh> [ARGS <arg>...] [DISPLAYS <display>...] [TIMEOUT <s>])
# Registers a bash end-to-end test that sources tests/e2e/harness.sh, once per display it runs on:
# "bare" (a bare Xvfb; the test keeps its name) and "openbox" (Xvfb managed by Openbox; the name
# gets ".openbox"). Both by default; DISPLAYS openbox registers a case that only a window manager
# shows. TIMEOUT (seconds) defaults to 120. The tests get the label "e2e" (and "openbox" under the manager), the kv_wm_close helper in
# E2E_WM_CLOSE, and their artifacts under build/artifacts/<name>.
include_guard(GLOBAL)

function(kv_add_e2e_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;SCRIPT;TIMEOUT" "ARGS;DISPLAYS")
  if(NOT arg_NAME OR NOT arg_SCRIPT)
    message(FATAL_ERROR "kv_add_e2e_test: NAME and SCRIPT are required")
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  if(NOT arg_DISPLAYS)
    set(arg_DISPLAYS bare openbox)
  endif()
  get_filename_component(script ${arg_SCRIPT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(display IN LISTS arg_DISPLAYS)
    if(display STREQUAL "bare")
      set(name ${arg_NAME})
      set(wm none)
      set(labels e2e)
    elseif(display STREQUAL "openbox")
      set(name ${arg_NAME}.openbox)
      set(wm openbox)
      set(labels e2e openbox)
    else()
      message(FATAL_ERROR "kv_add_e2e_test: unknown display '${display}'")
    endif()
    add_test(NAME ${name} COMMAND bash ${script} ${arg_ARGS})
    set_tests_properties(${name} PROPERTIES
      LABELS "${labels}"
      TIMEOUT ${arg_TIMEOUT}
      ENVIRONMENT "E2E_NAME=${name};E2E_WM=${wm};E2E_WM_CLOSE=$<TARGET_FILE:kv_wm_close>;E2E_ARTIFACTS=${PROJECT_SOURCE_DIR}/build/artifacts;E2E_HARNESS=${PROJECT_SOURCE_DIR}/tests/e2e/harness.sh")
  endforeach()
endfunction()
