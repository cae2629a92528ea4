# Data views on a whole night: whole-day load, an hour's window, paging, the read-out.
if(SOMNEXA_GUI)
  somnexa_add_bench(views_bench SOURCES views_bench.cpp offscreen_main.cpp LIBS somnexa_gui_day_views somnexa_app somnexa_testing)
  target_include_directories(views_bench PRIVATE ${PROJECT_SOURCE_DIR})
endif()
