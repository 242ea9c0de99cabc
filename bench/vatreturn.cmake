# The view 增值税申报汇总 on the large database, one invoice in twenty voided and one in a hundred
# red-letter: the table for the year and for March, and the window switched to it.
add_executable(bench_vatreturn ${CMAKE_CURRENT_LIST_DIR}/bench_vatreturn.cpp ${CMAKE_CURRENT_LIST_DIR}/barevatreturn.h)
target_link_libraries(bench_vatreturn PRIVATE hemlun_bench_data hemlun_stats SQLite::SQLite3)
