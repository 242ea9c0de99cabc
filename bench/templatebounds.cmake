# The worst templates the loader accepts, read, previewed and written to PDF.
add_executable(bench_templatebounds ${CMAKE_CURRENT_LIST_DIR}/bench_templatebounds.cpp)
target_link_libraries(bench_templatebounds PRIVATE hemlun_report)
