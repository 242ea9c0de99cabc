#pragma once

class Database;
class QMainWindow;

// Adds 统计分析 (objectName "statistics") at the end of the 基本信息 menu and opens the statistics
// window from it. The window only reads, so the form needs nothing afterwards.
void wireStatistics(QMainWindow* window, const Database& db);
