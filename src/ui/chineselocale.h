#pragma once

// Everything the operator sees is Simplified Chinese, Qt's own texts too: the buttons of its
// boxes, the context menus of text fields, the calendar that drops down from a date field.
// Installs Qt's zh_CN translations (qtbase_zh_CN, from Qt's translations folder) on the running
// application and makes zh_CN the default locale, so month and day names are Chinese as well.
// Returns false when the translations are not installed; the program then runs on with Qt's
// English texts and says so on standard error.
bool installChineseTranslations();
