#pragma once

#include <QString>

class Database;
class InvoiceForm;
class QMainWindow;

// 基本信息 → 操作日志: who did what; and the form's 操作记录, the shown invoice's own rows.
void wireLog(QMainWindow* window, InvoiceForm* form, const Database& db, const QString& dataFolder);
