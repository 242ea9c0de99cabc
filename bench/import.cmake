# Workbook import: the reader process and the all-or-nothing write, beside the reader alone plus
# bare SQLite inserts.
add_executable(bench_import ${CMAKE_CURRENT_LIST_DIR}/bench_import.cpp)
target_include_directories(bench_import PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(bench_import PRIVATE hemlun_exchange_import hemlun_exchange_import_ui hemlun_exchange_export hemlun_ui SQLite::SQLite3)
target_compile_definitions(bench_import PRIVATE HEMLUN_SHEET_PROGRAM="$<TARGET_FILE:hemlun-sheet>")
add_dependencies(bench_import hemlun-sheet)
