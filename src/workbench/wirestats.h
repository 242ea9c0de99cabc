#pragma once

class Database;
class QMainWindow;
class QString;

// Adds 统计分析 (objectName "statistics") at the end of the 基本信息 menu and opens the statistics
// window from it, its size kept in the data folder's hemlun.ini. The window only reads, so the form
// needs nothing afterwards.
void wireStatistics(QMainWindow* window, const Database& db, const QString& dataFolder);
