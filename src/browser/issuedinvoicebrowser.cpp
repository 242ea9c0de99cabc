#include "browser/issuedinvoicebrowser.h"

#include "browser/browsercolumns.h"
#include "browser/copiedrows.h"
#include "browser/invoicelistsource.h"
#include "browser/invoicesearchbox.h"
#include "browser/listsummary.h"
#include "exchange/invoiceexport.h"
#include "printing/batchprintaction.h"
#include "store/changewatch.h"
#include "store/invoicestore.h"
#include "store/querystop.h"
#include "store/voidstore.h"
#include "ui/dialogs.h"
#include "ui/refreshwhenfree.h"
#include "ui/namedwidgets.h"
#include "ui/voidreason.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QSysInfo>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

using InvoiceListModel = PagedTableModel<InvoiceListRow, InvoiceColumn>;

// Where hemlun.ini keeps the list's header (widths, order, sort), and the number of columns it was
// saved with: a header saved with other columns is not restored.
const QString kColumnsKey = QStringLiteral("browser/invoiceColumns");
const QString kColumnCountKey = QStringLiteral("browser/invoiceColumnCount");

InvoiceListModel::Columns invoiceColumns() {
    InvoiceListModel::Columns columns;
    for (int i = 0; i < kInvoiceListColumnCount; ++i) {
        const auto column = InvoiceColumn(i);
        // No index keeps the status or the 票种 in the list's order: the filter narrows by them.
        const std::optional<InvoiceColumn> sortBy = column == InvoiceColumn::Status || column == InvoiceColumn::Kind
                                                        ? std::nullopt
                                                        : std::optional<InvoiceColumn>(column);
        columns.append({browsercolumns::invoiceHeaders().at(i),
                        [column](const InvoiceListRow& r) { return browsercolumns::invoiceText(r, column); },
                        sortBy, browsercolumns::invoiceAlignment(column)});
    }
    return columns;
}

QTreeView* makeList(const QString& name) {
    auto* list = new QTreeView;
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true); // a hundred thousand rows stay quick to lay out
    list->setAllColumnsShowFocus(true);
    list->setAlternatingRowColors(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

} // namespace

IssuedInvoiceBrowser::IssuedInvoiceBrowser(const Database& db, BrowserSetup setup, QWidget* parent)
    : QDialog(parent), m_db(db), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("已开发票"));
    setWindowTitle(QStringLiteral("已开发票"));
    buildControls();
    listInvoices();
    resize(1180, 700);
    // What other workstations (or a command beside this one) save shows within two seconds.
    auto* refresh = new RefreshWhenFree(this, [this] { sumApart(++m_readings, Reading::Refresh); });
    connect(new ChangeWatch(m_db, this), &ChangeWatch::changedElsewhere, refresh, &RefreshWhenFree::request);
}

IssuedInvoiceBrowser::~IssuedInvoiceBrowser() {
    // Sums still coming are of no use any more: the worker stops at once and closes its connection.
    m_summing.disconnect(this);
    if (m_summingStop)
        m_summingStop->stop();
}

void IssuedInvoiceBrowser::buildControls() {
    m_search = new InvoiceSearchBox(m_setup.today);

    QPushButton* query = named::button(QStringLiteral("Command2"), QStringLiteral("查询&S"));
    QPushButton* remove = named::button(QStringLiteral("Command1"), QStringLiteral("删除&D"));
    m_import = named::button(QStringLiteral("Command3"), QStringLiteral("导入&R"));
    m_import->setEnabled(bool(m_setup.importInvoices));
    QPushButton* exportButton = named::button(QStringLiteral("Command4"), QStringLiteral("导出Excel…"));
    QPushButton* voidButton = named::button(QStringLiteral("作废"), QStringLiteral("作废&V"));
    voidButton->setToolTip(QStringLiteral("作废所选发票（Alt+V）"));
    auto* buttons = new QGridLayout;
    buttons->addWidget(query, 0, 0);
    buttons->addWidget(remove, 0, 1);
    buttons->addWidget(m_import, 1, 0);
    buttons->addWidget(exportButton, 1, 1);
    buttons->addWidget(voidButton, 2, 0);
    auto* top = new QHBoxLayout;
    top->addWidget(m_search, 1);
    top->addLayout(buttons);

    m_invoices = makeList(QStringLiteral("ListView1"));
    m_invoices->setAccessibleName(QStringLiteral("发票列表"));
    // Several rows at once: their sums show under the list and Ctrl+C copies them.
    m_invoices->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto source = std::make_unique<InvoiceListSource>(InvoiceQuery(m_db));
    m_source = source.get();
    m_model = new InvoiceListModel(std::move(source), invoiceColumns(), this);
    m_model->setDimmed([](const InvoiceListRow& r) { return r.status == InvoiceStatus::Voided; });
    m_invoices->setModel(m_model);
    QHeaderView* header = m_invoices->header();
    header->setSectionsClickable(true);
    header->setSectionsMovable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(int(InvoiceColumn::Number), Qt::DescendingOrder); // the list's own order
    const QList<int> widths{90, 170, 90, 80,  130, 120, 130, 60,  60,  55,
                            65, 65,  65, 140, 140, 140, 140, 180, 180, 50, 80};
    for (int i = 0; i < widths.size(); ++i)
        m_invoices->setColumnWidth(i, widths[i]);
    // The names stand beside the date, where the eye looks for whom an invoice was for.
    // (moveSection takes places on screen: the first move has shifted where the seller's name is.)
    header->moveSection(header->visualIndex(int(InvoiceColumn::BuyerName)), int(InvoiceColumn::Date) + 1);
    header->moveSection(header->visualIndex(int(InvoiceColumn::SellerName)), int(InvoiceColumn::Date) + 2);
    header->moveSection(header->visualIndex(int(InvoiceColumn::Status)), int(InvoiceColumn::Date) + 3);
    header->moveSection(header->visualIndex(int(InvoiceColumn::Kind)), int(InvoiceColumn::Date) + 4);
    // The parties' keys mean nothing to the operator: their names stand beside the date.
    header->hideSection(int(InvoiceColumn::SellerId));
    header->hideSection(int(InvoiceColumn::BuyerId));
    restoreColumns(); // before the header's signals are connected below
    m_invoices->installEventFilter(this);
    m_invoices->viewport()->installEventFilter(this);
    auto* copy = new QAction(QStringLiteral("复制选中行"), m_invoices);
    copy->setObjectName(QStringLiteral("复制"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    m_invoices->addAction(copy);
    // Ctrl+P prints the selection; no other control of this window takes it.
    auto* print = new QAction(QStringLiteral("打印所选发票"), m_invoices);
    print->setObjectName(QStringLiteral("打印所选发票"));
    print->setShortcut(QKeySequence::Print);
    print->setShortcutContext(Qt::WindowShortcut);
    print->setEnabled(!m_setup.dataFolder.isEmpty());
    m_invoices->addAction(print);
    m_invoices->setContextMenuPolicy(Qt::ActionsContextMenu);

    m_summary = named::label(QStringLiteral("Label6"), QString());
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_selectionSummary = named::label(QStringLiteral("选中合计"), QString());
    m_selectionSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* status = new QHBoxLayout;
    status->addWidget(m_summary);
    status->addStretch();
    status->addWidget(m_selectionSummary);

    m_lines = makeList(QStringLiteral("ListView2"));
    m_lines->setAccessibleName(QStringLiteral("商品明细"));
    m_lineModel = new QStandardItemModel(0, int(browsercolumns::lineHeaders().size()), this);
    m_lineModel->setHorizontalHeaderLabels(browsercolumns::lineHeaders());
    m_lines->setModel(m_lineModel);
    const QList<int> lineWidths{60, 90, 180, 100, 60, 80, 90, 110, 100, 60, 100};
    for (int i = 0; i < lineWidths.size(); ++i)
        m_lines->setColumnWidth(i, lineWidths[i]);
    m_lines->hideColumn(0); // the line's key

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_invoices, 3);
    layout->addLayout(status);
    layout->addWidget(named::label(QStringLiteral("Label4"), QStringLiteral("开出商品明细列表：")));
    layout->addWidget(m_lines, 1);
    layout->addWidget(named::label(QStringLiteral("Label5"), QStringLiteral("*初始数据请勿删除")));

    connect(m_search, &InvoiceSearchBox::queryWanted, this, &IssuedInvoiceBrowser::runQuery);
    connect(query, &QPushButton::clicked, this, &IssuedInvoiceBrowser::runQuery);
    connect(remove, &QPushButton::clicked, this, &IssuedInvoiceBrowser::deleteSelected);
    connect(voidButton, &QPushButton::clicked, this, &IssuedInvoiceBrowser::voidSelected);
    connect(m_import, &QPushButton::clicked, this, &IssuedInvoiceBrowser::importInvoices);
    connect(exportButton, &QPushButton::clicked, this, &IssuedInvoiceBrowser::exportInvoices);
    connect(copy, &QAction::triggered, this, &IssuedInvoiceBrowser::copySelectedRows);
    connect(print, &QAction::triggered, this, &IssuedInvoiceBrowser::printSelected);
    connect(header, &QHeaderView::sortIndicatorChanged, m_model,
            [this](int column, Qt::SortOrder order) { m_model->sort(column, order); });
    // A sort reads the list anew; the selection and the lines follow its first row.
    connect(m_model, &QAbstractItemModel::modelReset, this, &IssuedInvoiceBrowser::selectFirstRow);
    connect(
        m_model, &PagedTableModelBase::readFailed, this,
        [this](const QString& reason) { showDatabaseError(this, reason); }, Qt::QueuedConnection);
    // A click or the arrow keys: the lines follow the selected row (the selection changes after the
    // current row, so the selection is what to follow).
    connect(m_invoices->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        showLinesOfSelected();
        showSelectionSums();
    });
}

// The header as the operator left it at the last closing, sort included. The sort is applied
// before the list is first read, so the list is read once.
void IssuedInvoiceBrowser::restoreColumns() {
    if (m_setup.settingsFile.isEmpty())
        return;
    const QSettings settings(m_setup.settingsFile, QSettings::IniFormat);
    if (settings.value(kColumnCountKey).toInt() != kInvoiceListColumnCount)
        return;
    QHeaderView* header = m_invoices->header();
    if (!header->restoreState(settings.value(kColumnsKey).toByteArray()))
        return;
    m_model->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
}

void IssuedInvoiceBrowser::saveColumns() const {
    if (m_setup.settingsFile.isEmpty())
        return;
    QSettings settings(m_setup.settingsFile, QSettings::IniFormat);
    settings.setValue(kColumnsKey, m_invoices->header()->saveState());
    settings.setValue(kColumnCountKey, kInvoiceListColumnCount);
}

void IssuedInvoiceBrowser::done(int result) {
    saveColumns();
    QDialog::done(result);
}

InvoiceFilter IssuedInvoiceBrowser::filter() const {
    return m_search->filter();
}

void IssuedInvoiceBrowser::runQuery() {
    m_filter = filter();
    m_source->setFilter(m_filter);
    listInvoices();
}

// Reads the list anew under the conditions of the last query: its first page at once, its count
// and sums apart, shown when they come, so the first rows come as fast from a million invoices as
// from a few.
void IssuedInvoiceBrowser::listInvoices() {
    const int reading = ++m_readings;
    m_summed = false;
    m_endWhenCounted = false;
    m_summary->clear();
    if (Status s = m_model->reloadCountingApart(); !s) {
        showDatabaseError(this, s.error());
        return;
    }
    sumApart(reading);
}

namespace {

// On a worker thread; what a stopped one returns is dropped.
Result<InvoiceListSums> sumsApart(const ConnectionDescription& where, const InvoiceFilter& filter,
                                  const std::shared_ptr<QueryStop>& stop) {
    return runApart<InvoiceListSums>(where, stop, [&](const Database& db) { return InvoiceQuery(db).sums(filter); });
}

} // namespace

void IssuedInvoiceBrowser::sumApart(int reading, Reading kind) {
    // A newer list replaces the one still being summed, which stops at once.
    if (m_summingStop)
        m_summingStop->stop();
    m_summingStop = std::make_shared<QueryStop>();
    m_summing.disconnect(this);
    connect(&m_summing, &QFutureWatcher<Result<InvoiceListSums>>::finished, this, [this, reading, kind] {
        if (reading == m_readings)
            showSums(m_summing.result(), kind);
    });
    m_summing.setFuture(QtConcurrent::run(sumsApart, m_db.description(), m_filter, m_summingStop));
}

void IssuedInvoiceBrowser::showSums(const Result<InvoiceListSums>& sums, Reading kind) {
    if (!sums) {
        showDatabaseError(this, sums.error());
        return;
    }
    if (kind == Reading::Refresh) {
        // Changed elsewhere: the rows are read anew where the operator stands, the count and sums
        // of the same moment with them.
        if (Status read = m_model->refresh(sums->count); !read) {
            showDatabaseError(this, read.error());
            return;
        }
        showLinesOfSelected();
    } else {
        m_model->setCount(sums->count); // the scroll bar now reaches the last invoice
    }
    if (m_endWhenCounted) {
        m_endWhenCounted = false;
        selectRow(m_model->rowCount() - 1);
    }
    m_sums = *sums;
    m_summed = true;
    m_summary->setText(listsummary::text(*sums));
    showSelectionSums();
}

// The rows selected, in list order.
QVector<int> IssuedInvoiceBrowser::selectedRows() const {
    QVector<int> rows;
    for (const QItemSelectionRange& range : m_invoices->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows << row;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Shown from two rows on; one row shows its own amounts in the list.
void IssuedInvoiceBrowser::showSelectionSums() {
    const QVector<int> rows = selectedRows();
    if (rows.size() < 2) {
        m_selectionSummary->clear();
        return;
    }
    InvoiceListSums sums;
    if (m_summed && rows.size() == m_model->rowCount()) {
        sums = m_sums; // every row: the sums the database gave, without reading every row
    } else {
        for (int row : rows)
            listsummary::add(sums, m_model->record(row));
    }
    m_selectionSummary->setText(listsummary::selectionText(sums));
}

// The selected rows as the list shows them: the visible columns in their order on screen.
void IssuedInvoiceBrowser::copySelectedRows() {
    const QVector<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    const QHeaderView* header = m_invoices->header();
    QVector<int> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns << logical;
    }
    QStringList headings;
    for (int column : columns)
        headings << m_model->headerData(column, Qt::Horizontal).toString();
    QVector<QStringList> texts;
    texts.reserve(rows.size());
    for (int row : rows) {
        QStringList cells;
        for (int column : columns)
            cells << m_model->index(row, column).data().toString();
        texts << cells;
    }
    Dialogs::current().setClipboardText(tabSeparatedRows(headings, texts));
}

// The selected invoices in the list's order, as one job.
void IssuedInvoiceBrowser::printSelected() {
    QStringList numbers;
    for (int row : selectedRows())
        numbers << m_model->record(row).header.number;
    printing::printStoredInvoices(this, m_db, m_setup.dataFolder, m_setup.printers, numbers);
}

void IssuedInvoiceBrowser::selectFirstRow() {
    selectRow(0);
}

void IssuedInvoiceBrowser::selectRow(int row) {
    if (row >= 0 && row < m_model->rowCount()) {
        const QModelIndex at = m_model->index(row, 0);
        m_invoices->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
        m_invoices->scrollTo(at);
    }
    showLinesOfSelected();
}

std::optional<int> IssuedInvoiceBrowser::selectedRow() const {
    const QModelIndex current = m_invoices->selectionModel()->currentIndex();
    if (!current.isValid() || !m_invoices->selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return std::nullopt;
    return current.row();
}

void IssuedInvoiceBrowser::showLinesOfSelected() {
    const std::optional<int> row = selectedRow();
    showLines(row ? m_model->record(*row).header.number : QString());
}

void IssuedInvoiceBrowser::showLines(const QString& number) {
    m_lineModel->removeRows(0, m_lineModel->rowCount());
    if (number.isEmpty())
        return;
    const Result<QVector<InvoiceLine>> lines = InvoiceStore(m_db).lines(number);
    if (!lines) {
        showDatabaseError(this, lines.error());
        return;
    }
    for (const InvoiceLine& line : *lines) {
        QList<QStandardItem*> items;
        for (const QString& text : browsercolumns::lineTexts(line)) {
            auto* item = new QStandardItem(text.trimmed());
            item->setTextAlignment(browsercolumns::lineAlignment(int(items.size())));
            items << item;
        }
        m_lineModel->appendRow(items);
    }
    if (m_lineModel->rowCount() > 0)
        m_lines->setCurrentIndex(m_lineModel->index(0, 0));
}

bool IssuedInvoiceBrowser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_invoices->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        openSelected();
        return true;
    }
    // Any other move of the operator's replaces an End still waiting for the count.
    if (watched == m_invoices->viewport() && event->type() == QEvent::MouseButtonPress)
        m_endWhenCounted = false;
    if (event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        const int key = press->key();
        const bool plainOrCtrl =
            press->modifiers() == Qt::NoModifier || press->modifiers() == Qt::ControlModifier;
        if (watched == m_invoices)
            m_endWhenCounted = false;
        // Before the count has come, the rows read so far are not the end of the list: End goes to
        // the last of them now and to the last invoice as soon as the count is in.
        if (watched == m_invoices && key == Qt::Key_End && plainOrCtrl && !m_model->counted()) {
            m_endWhenCounted = true;
            selectRow(m_model->rowCount() - 1);
            return true;
        }
        // Ctrl+Home and Ctrl+End select the first and last invoice as Home and End do (in a list
        // that selects several rows, Ctrl alone would move only the focus).
        if (watched == m_invoices && press->modifiers() == Qt::ControlModifier &&
            (key == Qt::Key_Home || key == Qt::Key_End)) {
            selectRow(key == Qt::Key_Home ? 0 : m_model->rowCount() - 1);
            return true;
        }
        // The list's own Ctrl+C would copy one cell.
        if (watched == m_invoices && press->matches(QKeySequence::Copy)) {
            copySelectedRows();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_invoices) {
                openSelected();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void IssuedInvoiceBrowser::openSelected() {
    const std::optional<int> row = selectedRow();
    if (!row) { // nothing to open: the browser closes and the main window stays as it was
        reject();
        return;
    }
    if (m_setup.unsavedChanges &&
        !askYesNo(this, QStringLiteral("当前发票有未保存的修改，是否放弃修改并打开所选发票？"),
                  Dialogs::Default::No))
        return;
    m_invoiceToOpen = m_model->record(*row).header.number;
    accept();
}

void IssuedInvoiceBrowser::deleteSelected() {
    const std::optional<int> row = selectedRow();
    if (!row)
        return;
    const InvoiceHeader listed = m_model->record(*row).header;
    const QString number = listed.number;
    const auto ask = [this, &number](const QString& before) {
        return Dialogs::current().question(
            this, Dialogs::Icon::None, kAppTitle,
            before + QStringLiteral("确认删除第[%1]条开票信息吗?").arg(number.trimmed()),
            Dialogs::Default::No);
    };
    // A voided or red-letter invoice and an original with red-letter invoices are kept: said before
    // asking, and again by the store should one become so meanwhile.
    const Result<QString> kept = InvoiceStore(m_db).whyKept(number);
    if (!kept) {
        showDatabaseError(this, kept.error());
        return;
    }
    if (!kept->isEmpty()) {
        Dialogs::current().message(this, Dialogs::Icon::None, kAppTitle, *kept);
        return;
    }
    if (!ask(QString()))
        return; // the selection stays where it was
    // The invoice as listed: one another workstation changed since goes only when asked again.
    const Status s = InvoiceStore(m_db).removeShown(
        number, listed.rowVersion, [&ask](const QString& why) { return ask(why + QStringLiteral("，")); });
    if (s.is(ErrorKind::Refused) && s.error().isEmpty())
        return;
    if (s.is(ErrorKind::NotFound) || s.is(ErrorKind::Refused)) {
        Dialogs::current().message(this, Dialogs::Icon::None, kAppTitle, s.error());
    } else if (!s) {
        showDatabaseError(this, s.error());
        return;
    }
    m_deleted << number;
    listInvoices();
    // The selection stays at the same place in the list: the next row, or the new last one.
    selectRow(qMin(*row, m_model->rowCount() - 1));
}

// 作废 as on the main window: the invoice and its lines stay as they are, marked voided with why, by
// whom, where and when; the list shows it greyed at the same place.
void IssuedInvoiceBrowser::voidSelected() {
    const std::optional<int> row = selectedRow();
    if (!row)
        return;
    const QString number = m_model->record(*row).header.number;
    const std::optional<QString> reason = askVoidReason(this, number);
    if (!reason)
        return;
    const Status marked = VoidStore(m_db).markVoided(
        VoidMark{number, *reason, m_setup.account, QSysInfo::machineHostName(), QDateTime::currentDateTime()});
    if (marked.is(ErrorKind::Refused)) {
        Dialogs::current().message(this, Dialogs::Icon::None, kAppTitle, marked.error());
        return;
    }
    if (!marked) {
        showDatabaseError(this, marked.error());
        return;
    }
    m_voided << number;
    listInvoices();
    selectRow(qMin(*row, m_model->rowCount() - 1));
}

void IssuedInvoiceBrowser::importInvoices() {
    if (m_setup.importInvoices && m_setup.importInvoices(this))
        listInvoices();
}

void IssuedInvoiceBrowser::exportInvoices() {
    const QString chosen =
        Dialogs::current().saveFile(this, QStringLiteral("导出Excel"),
                                    QDir(m_setup.exportFolder).filePath(QStringLiteral("已开发票.xlsx")),
                                    QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (chosen.isEmpty())
        return;
    const QString target = invoiceexport::workbookPath(chosen);

    QProgressDialog progress(QStringLiteral("正在导出已开发票…"), QStringLiteral("取消"), 0, 1, this);
    progress.setWindowTitle(QStringLiteral("导出Excel"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoReset(false);
    const QString where = QDir::toNativeSeparators(target);
    const auto notWritten = [&](const Status& s) {
        Dialogs::current().message(this, Dialogs::Icon::Critical, kSoftwareHint,
                                   QStringLiteral("无法写入“%1”：%2").arg(where, s.error()));
    };
    invoiceexport::Workbook workbook(target);
    if (Status s = workbook.open(); !s)
        return notWritten(s);
    const Result<invoiceexport::Written> written =
        workbook.fill(m_db, m_filter, m_model->order(), [&progress](qint64 done, qint64 total) {
            progress.setMaximum(int(qMax<qint64>(1, total)));
            progress.setValue(int(done)); // a modal progress dialog takes the clicks on 取消 here
            return !progress.wasCanceled();
        });
    const Status committed = written ? workbook.commit() : Status::success();
    progress.close();

    if (written.is(ErrorKind::Refused)) // cancelled, or a text no cell can hold: said why
        showInfo(this, written.error());
    else if (!written)
        showDatabaseError(this, written.error());
    else if (!committed)
        notWritten(committed);
    else
        showInfo(this, QStringLiteral("已导出%1张发票、%2行商品明细到“%3”。")
                           .arg(written->invoices)
                           .arg(written->lines)
                           .arg(where));
}
