# The data check on the large database: the check itself and its window.
add_executable(bench_check ${CMAKE_CURRENT_LIST_DIR}/bench_check.cpp)
target_link_libraries(bench_check PRIVATE hemlun_bench_data hemlun_check SQLite::SQLite3)
