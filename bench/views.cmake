# Data views on a whole night: whole-day load, an hour's window, paging, the read-out.
if(SOMNEXA_GUI)
  add_executable(views_bench views_bench.cpp)
  target_link_libraries(views_bench PRIVATE somnexa_views benchmark::benchmark)
  target_include_directories(views_bench PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
  set_target_properties(views_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
