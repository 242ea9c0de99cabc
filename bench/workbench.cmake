# The main window's view of one invoice on the large database.
add_executable(bench_invoiceshow ${CMAKE_CURRENT_LIST_DIR}/bench_invoiceshow.cpp)
target_link_libraries(bench_invoiceshow PRIVATE hemlun_bench_data hemlun_workbench SQLite::SQLite3)
# A windowed start up to the login window, on the large database beside a small one.
add_executable(bench_start ${CMAKE_CURRENT_LIST_DIR}/bench_start.cpp)
target_link_libraries(bench_start PRIVATE hemlun_bench_data hemlun_app_startup hemlun_workbench hemlun_users hemlun_ui)
