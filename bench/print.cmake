# Invoice and sales-list output to PDF.
add_executable(bench_print ${CMAKE_CURRENT_LIST_DIR}/bench_print.cpp)
target_link_libraries(bench_print PRIVATE hemlun_printing_core hemlun_report hemlun_printing_windows hemlun_seed
  hemlun_bench_data Qt6::Svg)
# The print command is also timed whole, as the program the operator runs.
target_compile_definitions(bench_print PRIVATE HEMLUN_PROGRAM="$<TARGET_FILE:hemlun>")
add_dependencies(bench_print hemlun)
