# The issued invoice browser and the invoice export on the large database.
add_executable(bench_browser ${CMAKE_CURRENT_LIST_DIR}/bench_browser.cpp)
target_link_libraries(bench_browser PRIVATE hemlun_bench_data hemlun_browser SQLite::SQLite3)
