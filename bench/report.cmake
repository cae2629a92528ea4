somnexa_add_bench(report_bench SOURCES report_bench.cpp LIBS somnexa_report Qt6::Gui)
