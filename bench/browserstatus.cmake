# The browser's 状态 column and status filter on the large database, one invoice in twenty voided.
add_executable(bench_browserstatus ${CMAKE_CURRENT_LIST_DIR}/bench_browserstatus.cpp)
target_link_libraries(bench_browserstatus PRIVATE hemlun_bench_data hemlun_browser SQLite::SQLite3)
