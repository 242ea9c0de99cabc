# Round trips and bytes to a database server through a counting relay with a fixed delay.
add_executable(bench_traffic ${CMAKE_CURRENT_LIST_DIR}/bench_traffic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/roundtripproxy.h ${CMAKE_CURRENT_LIST_DIR}/roundtripproxy.cpp)
target_link_libraries(bench_traffic PRIVATE hemlun_bench_data hemlun_workbench hemlun_exchange PkgConfig::LIBPQ)
target_compile_definitions(bench_traffic PRIVATE HEMLUN_SHEET_PROGRAM="$<TARGET_FILE:hemlun-sheet>")
add_dependencies(bench_traffic hemlun-sheet)
