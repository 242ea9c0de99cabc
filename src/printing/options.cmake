# The print options window and its printer calibration group.
add_library(hemlun_printing_options STATIC
  ${CMAKE_CURRENT_LIST_DIR}/printoptionsdialog.h ${CMAKE_CURRENT_LIST_DIR}/printoptionsdialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/calibrationpanel.h ${CMAKE_CURRENT_LIST_DIR}/calibrationpanel.cpp)
target_include_directories(hemlun_printing_options PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(hemlun_printing_options PUBLIC Qt6::Widgets hemlun_printing_store hemlun_store hemlun_ui)
