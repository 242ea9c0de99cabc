# The generated large database every benchmark uses.
add_library(hemlun_bench_data STATIC ${CMAKE_CURRENT_LIST_DIR}/generator.h ${CMAKE_CURRENT_LIST_DIR}/generator.cpp)
target_include_directories(hemlun_bench_data PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(hemlun_bench_data PUBLIC hemlun_app_commands hemlun_store Qt6::Sql SQLite::SQLite3)

add_executable(bench_store ${CMAKE_CURRENT_LIST_DIR}/bench_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_store_server.h ${CMAKE_CURRENT_LIST_DIR}/bench_store_server.cpp)
target_link_libraries(bench_store PRIVATE hemlun_bench_data SQLite::SQLite3 PkgConfig::LIBPQ)
