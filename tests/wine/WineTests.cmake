# The Windows tests run under Wine in one session per run of the tests
# (wine_session.sh): the Wine.Start test makes it, Wine.Stop ends it, and
# every test between them runs in it.
set(wine_session ${CMAKE_CURRENT_LIST_DIR}/wine_session.sh)
set(wine_dir ${CMAKE_BINARY_DIR}/wine)
add_test(NAME Wine.Start COMMAND ${wine_session} start ${wine_dir})
add_test(NAME Wine.Stop COMMAND ${wine_session} stop ${wine_dir})
set_tests_properties(Wine.Start PROPERTIES FIXTURES_SETUP wine TIMEOUT 180 LABELS windows)
set_tests_properties(Wine.Stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60 LABELS windows)

# tavlora_wine_tests(<target>): each test of the GoogleTest program <target>
# as a test of its own, in the session.
function(tavlora_wine_tests target)
  set_target_properties(${target} PROPERTIES
    CROSSCOMPILING_EMULATOR "${wine_session};run;${wine_dir}")
  gtest_add_tests(TARGET ${target} TEST_LIST tests)
  set_tests_properties(${tests} PROPERTIES FIXTURES_REQUIRED wine LABELS windows TIMEOUT 60)
endfunction()
