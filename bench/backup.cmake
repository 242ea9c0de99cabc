# Backup and restore of the large database beside SQLite's own backup.
add_executable(bench_backup ${CMAKE_CURRENT_LIST_DIR}/bench_backup.cpp)
target_link_libraries(bench_backup PRIVATE hemlun_bench_data hemlun_exchange SQLite::SQLite3)
