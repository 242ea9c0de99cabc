#include "browser/issuedinvoicebrowser.h"

#include "browser/browsercolumns.h"
#include "browser/listsummary.h"
#include "exchange/invoiceexport.h"
#include "store/invoicestore.h"
#include "ui/dialogs.h"
#include "ui/numberinput.h"
#include "ui/storesource.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QDate kStartDate(2011, 5, 29);
const QString kAnyNumber = QStringLiteral("不限");

using InvoiceListModel = PagedTableModel<InvoiceHeader, InvoiceColumn>;

InvoiceListModel::Columns invoiceColumns() {
    InvoiceListModel::Columns columns;
    for (int i = 0; i < kInvoiceColumnCount; ++i) {
        const auto column = InvoiceColumn(i);
        columns.append({browsercolumns::invoiceHeaders().at(i),
                        [column](const InvoiceHeader& h) { return browsercolumns::invoiceText(h, column); },
                        column, browsercolumns::invoiceAlignment(column)});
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

QPushButton* makeButton(const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    button->setAutoDefault(false); // Enter belongs to the field or list that has the focus
    return button;
}

QDateEdit* makeDate(const QString& name) {
    auto* edit = new QDateEdit(kStartDate);
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    return edit;
}

QLabel* makeLabel(const QString& name, const QString& caption) {
    auto* label = new QLabel(caption);
    label->setObjectName(name);
    return label;
}

} // namespace

IssuedInvoiceBrowser::IssuedInvoiceBrowser(const Database& db, BrowserSetup setup, QWidget* parent)
    : QDialog(parent), m_db(db), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("已开发票"));
    setWindowTitle(QStringLiteral("已开发票"));
    buildControls();
    applyNumberCheck();
    applyDateCheck();
    listInvoices();
    resize(1100, 680);
}

IssuedInvoiceBrowser::~IssuedInvoiceBrowser() = default;

void IssuedInvoiceBrowser::buildControls() {
    auto* frame = new QGroupBox(QStringLiteral("已开发票搜索条件"));
    frame->setObjectName(QStringLiteral("Frame1"));

    m_number = new QLineEdit;
    m_number->setObjectName(QStringLiteral("发票号"));
    // Digits only, typed or pasted: a paste holding anything else is refused whole.
    m_number->setValidator(new DigitsValidator(m_number));
    m_anyNumber = new QCheckBox(QStringLiteral("不限"));
    m_anyNumber->setObjectName(QStringLiteral("Check1"));
    m_anyNumber->setChecked(true);
    m_start = makeDate(QStringLiteral("StartTime"));
    m_end = makeDate(QStringLiteral("OverTime"));
    m_anyDate = new QCheckBox(QStringLiteral("不限"));
    m_anyDate->setObjectName(QStringLiteral("Check2"));
    m_anyDate->setChecked(true);
    m_buyer = new QLineEdit;
    m_buyer->setObjectName(QStringLiteral("购货单位"));
    m_buyer->setPlaceholderText(QStringLiteral("名称中含有的文字，空为不限"));

    QPushButton* query = makeButton(QStringLiteral("Command2"), QStringLiteral("查询&S"));
    QPushButton* remove = makeButton(QStringLiteral("Command1"), QStringLiteral("删除&D"));
    m_import = makeButton(QStringLiteral("Command3"), QStringLiteral("导入&R"));
    m_import->setEnabled(bool(m_setup.importInvoices));
    QPushButton* exportButton = makeButton(QStringLiteral("Command4"), QStringLiteral("导出Excel…"));

    auto* grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(QStringLiteral("发票号：")), 0, 0);
    grid->addWidget(m_number, 0, 1);
    grid->addWidget(m_anyNumber, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("开票日期：")), 0, 3);
    grid->addWidget(m_start, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("至")), 0, 5);
    grid->addWidget(m_end, 0, 6);
    grid->addWidget(m_anyDate, 0, 7);
    grid->addWidget(new QLabel(QStringLiteral("购货单位：")), 1, 0);
    grid->addWidget(m_buyer, 1, 1, 1, 7);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {query, remove, m_import, exportButton})
        buttons->addWidget(b);
    grid->addLayout(buttons, 0, 8, 2, 1);
    grid->setColumnStretch(1, 1);

    m_invoices = makeList(QStringLiteral("ListView1"));
    auto source = std::make_unique<StoreSource<InvoiceQuery, InvoiceHeader>>(InvoiceQuery(m_db));
    m_source = source.get();
    m_model = new InvoiceListModel(std::move(source), invoiceColumns(), this);
    m_invoices->setModel(m_model);
    QHeaderView* header = m_invoices->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(int(InvoiceColumn::Number), Qt::DescendingOrder); // the list's own order
    const QList<int> widths{90, 170, 90, 80, 130, 120, 130, 60, 60, 55, 65, 65, 65, 140, 140, 140, 140};
    for (int i = 0; i < widths.size(); ++i)
        m_invoices->setColumnWidth(i, widths[i]);
    m_invoices->installEventFilter(this);
    m_invoices->viewport()->installEventFilter(this);

    m_summary = makeLabel(QStringLiteral("Label6"), QString());
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_lines = makeList(QStringLiteral("ListView2"));
    m_lineModel = new QStandardItemModel(0, int(browsercolumns::lineHeaders().size()), this);
    m_lineModel->setHorizontalHeaderLabels(browsercolumns::lineHeaders());
    m_lines->setModel(m_lineModel);
    const QList<int> lineWidths{60, 90, 180, 100, 60, 80, 90, 110, 100, 60, 100};
    for (int i = 0; i < lineWidths.size(); ++i)
        m_lines->setColumnWidth(i, lineWidths[i]);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(m_invoices, 3);
    layout->addWidget(m_summary);
    layout->addWidget(makeLabel(QStringLiteral("Label4"), QStringLiteral("开出商品明细列表：")));
    layout->addWidget(m_lines, 1);
    layout->addWidget(makeLabel(QStringLiteral("Label5"), QStringLiteral("*初始数据请勿删除")));

    connect(m_anyNumber, &QCheckBox::toggled, this, &IssuedInvoiceBrowser::applyNumberCheck);
    connect(m_anyDate, &QCheckBox::toggled, this, &IssuedInvoiceBrowser::applyDateCheck);
    connect(m_number, &QLineEdit::returnPressed, this, &IssuedInvoiceBrowser::runQuery);
    connect(m_buyer, &QLineEdit::returnPressed, this, &IssuedInvoiceBrowser::runQuery);
    // Enter in a date field queries as it does in the text fields.
    m_start->installEventFilter(this);
    m_end->installEventFilter(this);
    connect(query, &QPushButton::clicked, this, &IssuedInvoiceBrowser::runQuery);
    connect(remove, &QPushButton::clicked, this, &IssuedInvoiceBrowser::deleteSelected);
    connect(m_import, &QPushButton::clicked, this, &IssuedInvoiceBrowser::importInvoices);
    connect(exportButton, &QPushButton::clicked, this, &IssuedInvoiceBrowser::exportInvoices);
    connect(header, &QHeaderView::sortIndicatorChanged, m_model,
            [this](int column, Qt::SortOrder order) { m_model->sort(column, order); });
    // A sort reads the list anew; the selection and the lines follow its first row.
    connect(m_model, &QAbstractItemModel::modelReset, this, &IssuedInvoiceBrowser::selectFirstRow);
    connect(
        m_model, &PagedTableModelBase::readFailed, this,
        [this](const QString& reason) { showDatabaseError(this, reason); }, Qt::QueuedConnection);
    // A click or the arrow keys: the lines follow the selected row (the selection changes after the
    // current row, so the selection is what to follow).
    connect(m_invoices->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &IssuedInvoiceBrowser::showLinesOfSelected);
}

InvoiceFilter IssuedInvoiceBrowser::filter() const {
    InvoiceFilter f;
    if (!m_anyNumber->isChecked())
        f.number = m_number->text(); // exactly as typed: an empty number finds no invoice
    if (!m_anyDate->isChecked()) {
        f.from = m_start->date();
        f.to = m_end->date();
    }
    f.buyerContains = m_buyer->text().trimmed();
    return f;
}

void IssuedInvoiceBrowser::applyNumberCheck() {
    const bool any = m_anyNumber->isChecked();
    m_number->setEnabled(!any);
    m_number->setText(any ? kAnyNumber : QString());
    if (!any)
        m_number->setFocus();
}

void IssuedInvoiceBrowser::applyDateCheck() {
    const bool any = m_anyDate->isChecked();
    m_start->setEnabled(!any);
    m_end->setEnabled(!any);
}

void IssuedInvoiceBrowser::runQuery() {
    m_filter = filter();
    m_source->setFilter(m_filter);
    listInvoices();
}

// Reads the list anew under the conditions of the last query: its count, first page and sums.
void IssuedInvoiceBrowser::listInvoices() {
    if (Status s = m_model->reload(); !s)
        showDatabaseError(this, s.error());
    showSums();
}

void IssuedInvoiceBrowser::showSums() {
    const Result<InvoiceListSums> sums = InvoiceQuery(m_db).sums(m_filter);
    m_summary->setText(sums ? listsummary::text(*sums) : QString());
}

void IssuedInvoiceBrowser::selectFirstRow() {
    selectRow(0);
}

void IssuedInvoiceBrowser::selectRow(int row) {
    if (row >= 0 && row < m_model->rowCount()) {
        const QModelIndex at = m_model->index(row, 0);
        m_invoices->setCurrentIndex(at);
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
    showLines(row ? m_model->record(*row).number : QString());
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
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_invoices) {
                openSelected();
                return true;
            }
            if (watched == m_start || watched == m_end) {
                runQuery();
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
    m_invoiceToOpen = m_model->record(*row).number;
    accept();
}

void IssuedInvoiceBrowser::deleteSelected() {
    const std::optional<int> row = selectedRow();
    if (!row)
        return;
    const QString number = m_model->record(*row).number;
    if (!Dialogs::current().question(this, Dialogs::Icon::None, kAppTitle,
                                     QStringLiteral("确认删除第[%1]条开票信息吗?").arg(number.trimmed()),
                                     Dialogs::Default::No))
        return; // the selection stays where it was
    if (Status s = InvoiceStore(m_db).remove(number); !s) {
        showDatabaseError(this, s.error());
        return;
    }
    m_deleted << number;
    listInvoices();
    // The selection stays at the same place in the list: the next row, or the new last one.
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
    const invoiceexport::Outcome outcome = invoiceexport::write(
        m_db, m_filter, m_model->order(), target, [&progress](qint64 done, qint64 total) {
            progress.setMaximum(int(qMax<qint64>(1, total)));
            progress.setValue(int(done)); // a modal progress dialog takes the clicks on 取消 here
            return !progress.wasCanceled();
        });
    progress.close();

    const QString where = QDir::toNativeSeparators(target);
    switch (outcome.kind) {
    case invoiceexport::Outcome::Kind::Written:
        showInfo(this, QStringLiteral("已导出%1张发票、%2行商品明细到“%3”。")
                           .arg(outcome.invoices)
                           .arg(outcome.lines)
                           .arg(where));
        break;
    case invoiceexport::Outcome::Kind::Cancelled:
        showInfo(this, QStringLiteral("已取消导出，未写入“%1”。").arg(where));
        break;
    case invoiceexport::Outcome::Kind::DatabaseError:
        showDatabaseError(this, outcome.error);
        break;
    case invoiceexport::Outcome::Kind::FileError:
        Dialogs::current().message(this, Dialogs::Icon::Critical, kSoftwareHint,
                                   QStringLiteral("无法写入“%1”：%2").arg(where, outcome.error));
        break;
    }
}
