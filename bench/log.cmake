# The window 操作日志 on a log of a million rows.
add_executable(bench_log ${CMAKE_CURRENT_LIST_DIR}/bench_log.cpp)
target_link_libraries(bench_log PRIVATE hemlun_oplog SQLite::SQLite3)
