# The line entry and edit windows and the calculators, driven as the operator uses them.
hemlun_add_test(test_linewindows SOURCES test_linewindows.cpp LIBS hemlun_pricing_ui)
hemlun_add_test(test_calculators SOURCES test_calculators.cpp LIBS hemlun_pricing_ui)
