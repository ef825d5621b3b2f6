# The colour-sensor scope's panel file against its ids header and help texts (included from
# tests/CMakeLists.txt; the program's own tests live in this folder's CMakeLists.txt).
add_executable(test_colourscope_panel_file
  ${CMAKE_CURRENT_LIST_DIR}/test_panel_file.cpp
  ${PROJECT_SOURCE_DIR}/colour-scope/help_texts.cpp)
target_include_directories(test_colourscope_panel_file PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(test_colourscope_panel_file PRIVATE testsupport gui_test_main Qt6::Widgets GTest::gtest)
gtest_discover_tests(test_colourscope_panel_file DISCOVERY_TIMEOUT 60)
