#pragma once

#include <QString>

class Database;
class QMainWindow;

// 基本信息 → 发票领用存: the rolls of stock and the month's account.
void wireStock(QMainWindow* window, const Database& db, const QString& dataFolder);
