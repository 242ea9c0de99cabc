# Invoice and sales-list output to PDF.
add_executable(bench_print ${CMAKE_CURRENT_LIST_DIR}/bench_print.cpp)
target_link_libraries(bench_print PRIVATE hemlun_printing_jobs hemlun_report hemlun_printing_options hemlun_seed Qt6::Svg)
