somnexa_add_bench(analysis_bench SOURCES analysis_bench.cpp LIBS somnexa_analysis somnexa_testing)
target_include_directories(analysis_bench PRIVATE ${PROJECT_SOURCE_DIR})

# The analysis window and its pages, offscreen.
if(SOMNEXA_GUI)
  somnexa_add_bench(analysis_window_bench SOURCES analysis_window_bench.cpp offscreen_main.cpp
    LIBS somnexa_gui_analysis somnexa_app somnexa_testing)
  target_include_directories(analysis_window_bench PRIVATE ${PROJECT_SOURCE_DIR})
endif()
