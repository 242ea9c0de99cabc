# The main window's view of one invoice on the large database.
add_executable(bench_invoiceshow ${CMAKE_CURRENT_LIST_DIR}/bench_invoiceshow.cpp)
target_link_libraries(bench_invoiceshow PRIVATE hemlun_bench_data hemlun_workbench SQLite::SQLite3)
