# The invoice export of every invoice, as the command runs it, beside a plain program writing the
# same workbook with the sqlite3 C API and zlib alone.
find_package(ZLIB REQUIRED)
add_executable(bench_export_bare ${CMAKE_CURRENT_LIST_DIR}/bare_export.cpp)
target_link_libraries(bench_export_bare PRIVATE SQLite::SQLite3 ZLIB::ZLIB)
add_executable(bench_export ${CMAKE_CURRENT_LIST_DIR}/bench_export.cpp)
target_link_libraries(bench_export PRIVATE hemlun_bench_data Qt6::Core)
target_compile_definitions(bench_export PRIVATE HEMLUN_PROGRAM="$<TARGET_FILE:hemlun>"
                                                BARE_EXPORT_PROGRAM="$<TARGET_FILE:bench_export_bare>")
add_dependencies(bench_export hemlun bench_export_bare)
