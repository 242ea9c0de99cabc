# Importing the invoice export's workbook, beside a bare C import (zlib, an XML scan, sqlite3).
find_package(ZLIB REQUIRED)
add_executable(bench_import ${CMAKE_CURRENT_LIST_DIR}/bench_import.cpp)
target_include_directories(bench_import PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(bench_import PRIVATE hemlun_bench_data hemlun_exchange SQLite::SQLite3 ZLIB::ZLIB)
target_compile_definitions(bench_import PRIVATE HEMLUN_SHEET_PROGRAM="$<TARGET_FILE:hemlun-sheet>")
add_dependencies(bench_import hemlun-sheet)
