# The main window's view of one invoice on the large database.
add_executable(bench_viewdata ${CMAKE_CURRENT_LIST_DIR}/bench_viewdata.cpp)
target_link_libraries(bench_viewdata PRIVATE hemlun_bench_data hemlun_workbench SQLite::SQLite3)
