somnexa_add_bench(analysis_bench SOURCES analysis_bench.cpp LIBS somnexa_analysis)

# The analysis window and its pages, offscreen.
if(SOMNEXA_GUI)
  somnexa_add_bench(analysis_window_bench SOURCES analysis_window_bench.cpp LIBS somnexa_analysis_windows)
endif()
