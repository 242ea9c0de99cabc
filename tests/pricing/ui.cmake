# The line entry and edit windows and the calculators, driven as the operator uses them.
hemlun_add_test(test_linewindows SOURCES tst_linewindows.cpp LIBS hemlun_pricing_ui)
hemlun_add_test(test_calculators SOURCES tst_calculators.cpp LIBS hemlun_pricing_ui)
