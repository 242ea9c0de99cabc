/*
 * A dialog for entering rolls of invoice stock and viewing the month's account. The upper part
 * holds the entry form and the table of stored rolls; the lower part holds a month picker, the
 * report table and an export button. addRoll validates through stockroll::checked, stores through
 * StockStore, then refreshes both tables. showReport reruns stockreport::read whenever the month
 * changes. exportReport reads the report again and writes it as a workbook. Each widget's object
 * and accessible names match its label.
 */
#include "stock/stockwindow.h"

#include "exchange/invoiceexport.h"
#include "stock/stockreport.h"
#include "stock/stockroll.h"
#include "store/stockstore.h"
#include "ui/dialogs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A read-only table that selects whole rows; its object name and accessible name are both `name`.
QTableWidget* table(const QString& name, const QStringList& headings, QWidget* parent) {
    auto* t = new QTableWidget(0, int(headings.size()), parent);
    t->setObjectName(name);
    t->setAccessibleName(name);
    t->setHorizontalHeaderLabels(headings);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Sets the row count to the number of rows, puts one new item in each given cell, then sizes the
// columns to their text.
void fill(QTableWidget* t, const QVector<QStringList>& rows) {
    t->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c) {
            // Only tables wider than 8 columns, that is the 12-column report, right-align columns
            // 2 to 7; the 6-column rolls table keeps its numbers left-aligned.
            auto* item = new QTableWidgetItem(rows.at(r).at(c));
            // Counts read as numbers, right-aligned.
            if (c >= 2 && c < 8 && t->columnCount() > 8)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            t->setItem(r, c, item);
        }
    }
    t->resizeColumnsToContents();
}

QLineEdit* field(const QString& name, QWidget* parent) {
    auto* f = new QLineEdit(parent);
    f->setObjectName(name);
    f->setAccessibleName(name);
    return f;
}

} // namespace

// m_db is held by reference, so the database must outlive the dialog.
StockWindow::StockWindow(const Database& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("发票领用存"));
    setWindowTitle(QStringLiteral("发票领用存"));

    auto* entry = new QGroupBox(QStringLiteral("领用登记"), this);
    m_code = field(QStringLiteral("发票代码"), entry);
    m_code->setPlaceholderText(QStringLiteral("10位或12位数字"));
    m_kind = new QComboBox(entry);
    m_kind->setObjectName(QStringLiteral("票种"));
    m_kind->setAccessibleName(QStringLiteral("票种"));
    // The choices are the two 票种 names; checked still passes the chosen text through kindNamed.
    m_kind->addItems({stockroll::kSpecial, stockroll::kOrdinary});
    m_first = field(QStringLiteral("起始号码"), entry);
    m_last = field(QStringLiteral("终止号码"), entry);
    m_received = new QDateEdit(QDate::currentDate(), entry);
    m_received->setObjectName(QStringLiteral("领用日期"));
    m_received->setAccessibleName(QStringLiteral("领用日期"));
    m_received->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_received->setCalendarPopup(true);
    auto* add = new QPushButton(QStringLiteral("登记领用(&A)"), entry);
    add->setObjectName(QStringLiteral("登记领用"));
    auto* form = new QFormLayout;
    // Each label becomes the buddy of its input, so the &-letter in the label's text moves focus
    // to that input.
    const auto labelled = [&](const QString& text, QWidget* input) {
        auto* label = new QLabel(text, entry);
        label->setBuddy(input);
        form->addRow(label, input);
    };
    labelled(QStringLiteral("发票代码(&C)："), m_code);
    labelled(QStringLiteral("票种(&K)："), m_kind);
    labelled(QStringLiteral("起始号码(&F)："), m_first);
    labelled(QStringLiteral("终止号码(&T)："), m_last);
    labelled(QStringLiteral("领用日期(&D)："), m_received);
    auto* entryLayout = new QVBoxLayout(entry);
    entryLayout->addLayout(form);
    entryLayout->addWidget(add, 0, Qt::AlignRight);
    entryLayout->addStretch();

    m_rolls = table(QStringLiteral("已领用发票段"),
                    {QStringLiteral("发票代码"), QStringLiteral("票种"), QStringLiteral("起始号码"),
                     QStringLiteral("终止号码"), QStringLiteral("份数"), QStringLiteral("领用日期")},
                    this);
    auto* top = new QHBoxLayout;
    top->addWidget(entry);
    top->addWidget(m_rolls, 1);

    auto* monthly = new QGroupBox(QStringLiteral("月报"), this);
    // Shown as yyyy-MM, but the date still carries a day; compute moves any day to the month's
    // first.
    m_month = new QDateEdit(QDate::currentDate(), monthly);
    m_month->setObjectName(QStringLiteral("月份"));
    m_month->setAccessibleName(QStringLiteral("月份"));
    m_month->setDisplayFormat(QStringLiteral("yyyy-MM"));
    auto* monthLabel = new QLabel(QStringLiteral("月份(&M)："), monthly);
    monthLabel->setBuddy(m_month);
    auto* exportButton = new QPushButton(QStringLiteral("导出(&E)…"), monthly);
    exportButton->setObjectName(QStringLiteral("导出月报"));
    m_report = table(QStringLiteral("发票领用存月报"),
                     {QStringLiteral("发票代码"), QStringLiteral("票种"), QStringLiteral("期初库存"),
                      QStringLiteral("本期领用"), QStringLiteral("本期开具"), QStringLiteral("本期作废"),
                      QStringLiteral("本期红字"), QStringLiteral("期末库存"), QStringLiteral("领用号码"),
                      QStringLiteral("开具号码"), QStringLiteral("作废号码"), QStringLiteral("未用号码")},
                     monthly);
    auto* monthRow = new QHBoxLayout;
    monthRow->addWidget(monthLabel);
    monthRow->addWidget(m_month);
    monthRow->addStretch();
    monthRow->addWidget(exportButton);
    auto* monthlyLayout = new QVBoxLayout(monthly);
    monthlyLayout->addLayout(monthRow);
    monthlyLayout->addWidget(m_report);

    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("关闭"));
    auto* layout = new QVBoxLayout(this);
    // The 2:3 stretch gives the monthly report more height than the entry row.
    layout->addLayout(top, 2);
    layout->addWidget(monthly, 3);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(980, 600);

    connect(add, &QPushButton::clicked, this, &StockWindow::addRoll);
    // Pressing Enter in 终止号码 adds the roll, just as the button does.
    connect(m_last, &QLineEdit::returnPressed, this, &StockWindow::addRoll);
    // Any change of month rereads the report from the store.
    connect(m_month, &QDateEdit::dateChanged, this, &StockWindow::showReport);
    connect(exportButton, &QPushButton::clicked, this, &StockWindow::exportReport);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Both tables are filled once here; after that only addRoll and the month edit refresh them.
    showRolls();
    showReport();
}

void StockWindow::addRoll() {
    StockRoll roll;
    roll.code = m_code->text();
    roll.kind = m_kind->currentText();
    roll.first = m_first->text();
    roll.last = m_last->text();
    roll.received = m_received->date();
    // Input is checked before the store is touched, so typing errors show as information rather
    // than as database failures.
    const Result<StockRoll> checked = stockroll::checked(roll);
    if (!checked) {
        showInfo(this, checked.error());
        return;
    }
    // A Refused status from the store is shown as information, and any other failure as a database
    // error; either way the fields keep what was typed.
    if (const Result<qint64> added = StockStore(m_db).add(*checked); !added) {
        if (added.status().kind() == ErrorKind::Refused)
            showInfo(this, added.error());
        else
            showDatabaseError(this, added.error());
        return;
    }
    // Typed again for the next roll: the code and kind stay, the numbers go.
    m_first->clear();
    m_last->clear();
    m_first->setFocus();
    // Both tables are refreshed, because a new roll can change the month's report.
    showRolls();
    showReport();
}

void StockWindow::showRolls() {
    const Result<QVector<StockRoll>> rolls = StockStore(m_db).rolls();
    if (!rolls) {
        showDatabaseError(this, rolls.error());
        return;
    }
    QVector<QStringList> rows;
    // The 份数 column is computed from the roll's numbers, and the receipt date is shown in ISO
    // form.
    for (const StockRoll& r : *rolls)
        rows << QStringList{r.code, r.kind, r.first, r.last, QString::number(stockroll::sheets(r)),
                            r.received.toString(Qt::ISODate)};
    fill(m_rolls, rows);
}

void StockWindow::showReport() {
    // A failed read shows a database error and leaves the table as it was.
    const Result<StockReport> report = stockreport::read(m_db, m_month->date());
    if (!report) {
        showDatabaseError(this, report.error());
        return;
    }
    QVector<QStringList> rows;
    for (const StockReport::Row& r : report->rows)
        rows << stockreport::fields(r);
    fill(m_report, rows);
}

void StockWindow::exportReport() {
    const QDate month = m_month->date();
    // The proposed file sits in the documents folder and is named after the chosen month as
    // yyyyMM.
    const QString proposed = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                 .filePath(QStringLiteral("发票领用存%1.xlsx").arg(month.toString(QStringLiteral("yyyyMM"))));
    const QString path = Dialogs::current().saveFile(this, QStringLiteral("导出发票领用存月报"), proposed,
                                                     QStringLiteral("Excel 工作簿 (*.xlsx)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // The report is read again rather than taken from the table, so the export holds the stored
    // data as it is now, with counts as numbers.
    const Result<StockReport> report = stockreport::read(m_db, month);
    if (!report) {
        showDatabaseError(this, report.error());
        return;
    }
    // The file written is the path workbookPath returns; both messages name that target, using
    // native separators.
    const QString target = invoiceexport::workbookPath(path);
    if (Status s = stockreport::writeWorkbook(*report, target); !s) {
        showInfo(this, QStringLiteral("无法写入“%1”：%2").arg(QDir::toNativeSeparators(target), s.error()));
        return;
    }
    showInfo(this, QStringLiteral("已导出到“%1”。").arg(QDir::toNativeSeparators(target)));
}
