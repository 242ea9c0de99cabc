# The statistics on the large database: the sums by month and rate and by buyer, and the window
# 统计分析 until its first table is shown.
add_executable(bench_stats ${CMAKE_CURRENT_LIST_DIR}/bench_stats.cpp)
target_link_libraries(bench_stats PRIVATE hemlun_bench_data hemlun_stats SQLite::SQLite3)
