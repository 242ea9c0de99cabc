# The invoice export of every invoice, beside the bare read and the workbook writer writing from memory.
add_executable(bench_export ${CMAKE_CURRENT_LIST_DIR}/bench_export.cpp)
target_link_libraries(bench_export PRIVATE hemlun_bench_data hemlun_exchange_export SQLite::SQLite3)
