# The template designer: opening it on an invoice template and repainting while an item is dragged.
add_executable(bench_designer ${CMAKE_CURRENT_LIST_DIR}/bench_designer.cpp)
target_link_libraries(bench_designer PRIVATE hemlun_report hemlun_seed)
