/*
 * Shows the operation log with four filters: a date range used only while its box is ticked, an
 * account, an action and an invoice number. query() builds a filter, hands it to the source,
 * reloads the paged model, then counts the matching rows on a worker thread. When the count
 * arrives, the model learns the total and the summary shows it. m_readings numbers each query so
 * that a count finishing for an older one is dropped. m_countingStop halts the count still
 * running, and the destructor stops the worker and waits for it before the members go.
 */
#include "oplog/operationlogwindow.h"

#include "store/database.h"
#include "store/logrules.h"
#include "store/querystop.h"
#include "store/userstore.h"
#include "ui/dialogs.h"
#include "ui/storesource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

using Model = PagedTableModel<LogEntry, LogStore::Column>;
using Source = StoreSource<LogStore, LogEntry>;

// The first entry of both combo boxes; filter() reads it as no condition.
const QString kAll = QStringLiteral("全部");

Model::Columns columns() {
    using C = PagedColumn<LogEntry, LogStore::Column>;
    return {C{QStringLiteral("时间"), [](const LogEntry& e) { return e.time; }, LogStore::Column::Time},
            C{QStringLiteral("账户"), [](const LogEntry& e) { return e.account; }, std::nullopt},
            C{QStringLiteral("工作站"), [](const LogEntry& e) { return e.workstation; }, std::nullopt},
            C{QStringLiteral("操作"), [](const LogEntry& e) { return e.action; }, std::nullopt},
            C{QStringLiteral("对象"), [](const LogEntry& e) { return e.object; }, std::nullopt},
            C{QStringLiteral("内容"), [](const LogEntry& e) { return e.content; }, std::nullopt}};
}

// On a worker thread; what a stopped one returns is dropped.
Result<qint64> countOnWorker(const ConnectionDescription& where, const LogStore::Filter& filter,
                             const std::shared_ptr<QueryStop>& stop) {
    return runApart<qint64>(where, stop, [&](const Database& db) { return LogStore(db).count(filter); });
}

QDateEdit* dateEdit(const QString& name, const QDate& date, QWidget* parent) {
    auto* edit = new QDateEdit(date, parent);
    edit->setObjectName(name);
    edit->setAccessibleName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

} // namespace

OperationLogWindow::OperationLogWindow(const Database& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setWindowTitle(QStringLiteral("操作日志"));
    setObjectName(QStringLiteral("OperationLogWindow"));

    m_byDate = new QCheckBox(QStringLiteral("日期"), this);
    m_byDate->setObjectName(QStringLiteral("按日期"));
    // The range defaults to the last month up to today, but stays unused until the date box is
    // ticked.
    const QDate today = QDate::currentDate();
    m_from = dateEdit(QStringLiteral("开始日期"), today.addMonths(-1), this);
    m_to = dateEdit(QStringLiteral("结束日期"), today, this);
    m_from->setEnabled(false);
    m_to->setEnabled(false);
    connect(m_byDate, &QCheckBox::toggled, m_from, &QWidget::setEnabled);
    connect(m_byDate, &QCheckBox::toggled, m_to, &QWidget::setEnabled);

    m_account = new QComboBox(this);
    m_account->setObjectName(QStringLiteral("账户"));
    m_account->setAccessibleName(QStringLiteral("账户"));
    // Editable, so a name missing from the user list can still be typed.
    m_account->setEditable(true);
    m_account->addItem(kAll);
    // If the users cannot be read, only 全部 is offered and no error is shown.
    if (const Result<QVector<User>> users = UserStore(db).list(); users) {
        for (const User& u : *users)
            m_account->addItem(u.name);
    }
    m_action = new QComboBox(this);
    m_action->setObjectName(QStringLiteral("操作"));
    m_action->setAccessibleName(QStringLiteral("操作"));
    m_action->addItem(kAll);
    m_action->addItems(logrules::actions());
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("发票号"));
    m_number->setAccessibleName(QStringLiteral("发票号"));
    m_number->setClearButtonEnabled(true);
    auto* search = new QPushButton(QStringLiteral("查询[&Q]"), this);
    search->setObjectName(QStringLiteral("查询"));
    connect(search, &QPushButton::clicked, this, &OperationLogWindow::query);
    // Enter in the number field runs the query like the button.
    connect(m_number, &QLineEdit::returnPressed, this, &OperationLogWindow::query);

    auto* filters = new QHBoxLayout;
    filters->addWidget(m_byDate);
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(QStringLiteral("至"), this));
    filters->addWidget(m_to);
    filters->addSpacing(12);
    const auto labelled = [&](const QString& text, QWidget* field) {
        auto* label = new QLabel(text, this);
        label->setBuddy(field);
        filters->addWidget(label);
        filters->addWidget(field, 1);
    };
    labelled(QStringLiteral("账户[&A]"), m_account);
    labelled(QStringLiteral("操作[&O]"), m_action);
    labelled(QStringLiteral("发票号[&N]"), m_number);
    filters->addWidget(search);

    auto source = std::make_unique<Source>(LogStore(db));
    // The raw pointer is taken before ownership moves into the model; query() uses it to set the
    // filter.
    m_source = source.get();
    auto* model = new Model(std::move(source), columns(), this);
    m_model = model;
    // Failures while the model reads its pages are reported here, apart from the reload and count
    // errors query() reports.
    connect(model, &PagedTableModelBase::readFailed, this,
            [this](const QString& reason) { showDatabaseError(this, reason); });
    m_list = new QTreeView(this);
    m_list->setObjectName(QStringLiteral("日志列表"));
    m_list->setAccessibleName(QStringLiteral("操作日志"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    m_list->setModel(model);
    m_list->header()->setStretchLastSection(true);
    // Widths cover the first five columns; the sixth stretches.
    const int widths[] = {150, 90, 110, 70, 110};
    for (int c = 0; c < 5; ++c)
        m_list->setColumnWidth(c, widths[c]);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("合计"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_summary, 1);
    bottom->addWidget(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_list, 1);
    layout->addLayout(bottom);
    resize(960, 560);
    // The first query runs with the date box unticked and both combo boxes on 全部, so only the
    // empty number goes into the filter.
    query();
}

OperationLogWindow::~OperationLogWindow() {
    // Stopping first lets a long count end quickly; waiting keeps the finished handler from
    // running against a destroyed window.
    if (m_countingStop)
        m_countingStop->stop();
    m_counting.waitForFinished();
}

LogStore::Filter OperationLogWindow::filter() const {
    LogStore::Filter f;
    // Both dates are set together, and only while the box is ticked.
    if (m_byDate->isChecked()) {
        f.from = m_from->date();
        f.to = m_to->date();
    }
    const QString account = m_account->currentText().trimmed();
    // The text is trimmed first, so a typed " 全部 " also means no account condition.
    if (account != kAll)
        f.account = account;
    // Index 0 is 全部; any other choice filters by its text.
    if (m_action->currentIndex() > 0)
        f.action = m_action->currentText();
    // The object is always set, possibly to an empty string.
    f.object = m_number->text().trimmed();
    return f;
}

void OperationLogWindow::query() {
    // The number is taken before the reload so the count's handler can tell whether it still
    // belongs to the newest query.
    const int reading = ++m_readings;
    m_source->setFilter(filter());
    m_summary->clear();
    // If the reload fails, no count is started and the summary stays empty.
    if (Status s = m_model->reloadCountingApart(); !s) {
        showDatabaseError(this, s.error());
        return;
    }
    countApart(reading);
}

void OperationLogWindow::countApart(int reading) {
    // A newer list replaces the one still being counted, which stops at once.
    if (m_countingStop)
        m_countingStop->stop();
    m_countingStop = std::make_shared<QueryStop>();
    // Each call connects a new handler; without disconnecting the old ones, they would pile up and
    // all run on every finish.
    m_counting.disconnect(this);
    connect(&m_counting, &QFutureWatcher<Result<qint64>>::finished, this, [this, reading] {
        // A count from an older query is dropped: if query 3 starts while count 2 runs, count 2
        // finishes with reading 2 against m_readings 3.
        if (reading != m_readings)
            return;
        const Result<qint64> count = m_counting.result();
        if (!count) {
            showDatabaseError(this, count.error());
            return;
        }
        m_model->setCount(*count); // the scroll bar now reaches the oldest row
        m_summary->setText(QStringLiteral("共%1条记录").arg(*count));
    });
    // The worker gets the connection's description and its own copy of the filter rather than
    // m_db.
    m_counting.setFuture(QtConcurrent::run(countOnWorker, m_db.description(), filter(), m_countingStop));
}
