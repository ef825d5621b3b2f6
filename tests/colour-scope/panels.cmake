# The colour-sensor scope's panel file against its ids header and help texts (included from
# tests/CMakeLists.txt; the program's own tests live in this folder's CMakeLists.txt).
add_executable(test_colourscope_panel_file
  ${CMAKE_CURRENT_LIST_DIR}/test_panel_file.cpp
  ${PROJECT_SOURCE_DIR}/colour-scope/help_texts.cpp)
target_include_directories(test_colourscope_panel_file PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(test_colourscope_panel_file PRIVATE testsupport gui_test_main Qt6::Widgets GTest::gtest)
discover_gtests(test_colourscope_panel_file DISCOVERY_TIMEOUT 60)

# Every panel loaded by the real panel layer offscreen; pictures of each view go to build/screens.
add_executable(test_colourscope_screens ${CMAKE_CURRENT_LIST_DIR}/test_panel_screens.cpp)
target_include_directories(test_colourscope_screens PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(test_colourscope_screens PRIVATE COLOUR_SCREENS_DIR="${PROJECT_BINARY_DIR}/screens")
target_link_libraries(test_colourscope_screens PRIVATE testsupport gui_test_main GTest::gtest)
discover_gtests(test_colourscope_screens DISCOVERY_TIMEOUT 60)
