# Writing workbooks (.xlsx): the writer any sheet export or import template uses, and the invoice
# workbook of the issued invoice browser and the export command; QuaZip packs the parts. Workbooks
# are read by hemlun-sheet, a process of its own.
add_library(hemlun_exchange_export STATIC
  ${CMAKE_CURRENT_LIST_DIR}/sheetxml.h ${CMAKE_CURRENT_LIST_DIR}/sheetxml.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workbookwriter.h ${CMAKE_CURRENT_LIST_DIR}/workbookwriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoiceexport.h ${CMAKE_CURRENT_LIST_DIR}/invoiceexport.cpp)
target_include_directories(hemlun_exchange_export PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(hemlun_exchange_export PUBLIC hemlun_store hemlun_base Qt6::Core PRIVATE QuaZip::QuaZip)
