#pragma once

#include <QString>

// The resource folder that mirrors a new data folder: ":/seed".
QString seedResourceRoot();

// ":/seed/默认模板": the default templates a new data folder starts with.
QString seedTemplateFolder();
