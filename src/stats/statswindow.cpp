/*
 * The 统计分析 dialog: it turns its choice controls into a StatsFilter and hands each summing request
 * to a worker thread, which opens a connection of its own from m_where. Each request gets a fresh
 * QueryStop and a new generation number. showResult keeps a result only when its generation still
 * matches, so a replaced or cancelled request never lands on screen. A kept result becomes
 * m_table, the one source for the view, the chart, the workbook, the chart picture and the printed
 * pages. printTo builds an HTML page from it, with a chart drawn apart at paper size, and the
 * print preview and the PDF export both use it.
 */
#include "stats/statswindow.h"

#include "base/daterangepreset.h"
#include "exchange/invoiceexport.h"
#include "report/fontresolver.h"
#include "stats/statscharts.h"
#include "store/invoicekinds.h"
#include "store/querystop.h"
#include "ui/dialogs.h"
#include "ui/namedwidgets.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QToolBar>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

// In the order of StatsGrouping's values: query casts the combo's index straight to a
// StatsGrouping, so a name added here must go where its enum value goes.
const QStringList kGroupingNames = {QStringLiteral("按月份和税率"), QStringLiteral("按季度和税率"),
                                    QStringLiteral("按年度和税率"), QStringLiteral("按购货单位"),
                                    QStringLiteral("按商品"), QStringLiteral("增值税申报汇总")};
// This item and kBothKinds sit at index 0 of their combos; filter and printTo treat index 0 as no
// restriction and never compare the text.
const QString kAllSellers = QStringLiteral("全部销货单位");
const QString kBothKinds = QStringLiteral("全部票种");
// The date edits' minimum. A QDateEdit at its minimum shows its special value text, so both fields
// look blank under 不限. presetChosen also reads this date back to tell that the fields last held
// 不限.
const QDate kNoDate(1900, 1, 1);

// Sums on the worker thread, over a connection of its own: a Qt connection belongs to the thread
// that opened it. `stop` ends the work early; what it returns then is dropped.
Result<StatsTable> computeApart(const ConnectionDescription& where, StatsGrouping grouping,
                                const StatsFilter& filter, const std::shared_ptr<QueryStop>& stop) {
    // Built once and returned from both checks below.
    const Status stopped = Status::failure(ErrorKind::Refused, QStringLiteral("统计已取消。"));
    // A request replaced while it waited for a pool thread ends here without opening a connection.
    if (stop->stopped())
        return stopped;
    Result<std::shared_ptr<Database>> db = Database::open(where);
    if (!db)
        return db.status();
    // A stop can come between the first check and this watch, so the check is repeated before
    // summing.
    stop->watch(db.value()->connection());
    Result<StatsTable> table =
        stop->stopped() ? Result<StatsTable>(stopped) : statstable::compute(*db.value(), grouping, filter);
    // Called before `db` goes out of scope at the return, while the connection is still open.
    stop->release();
    return table;
}

} // namespace

// Only the description of `db` is kept for the worker. The database itself serves once, below, for
// the seller names on the GUI thread.
StatsWindow::StatsWindow(const Database& db, StatsWindowSetup setup, QWidget* parent)
    : QDialog(parent), m_where(db.description()), m_setup(std::move(setup)) {
    setWindowTitle(QStringLiteral("统计分析"));
    setObjectName(QStringLiteral("StatsWindow"));
    buildControls();
    // If the names cannot be read, the error is shown and the window still opens, offering only
    // 全部销货单位.
    if (Result<QStringList> sellers = StatsQueries(db).sellerNames())
        m_seller->addItems(*sellers);
    else
        showDatabaseError(this, sellers.error());
    connect(&m_watcher, &QFutureWatcher<Result<StatsTable>>::finished, this, &StatsWindow::showResult);
    // The current year by month and rate: the figures a monthly return starts from.
    m_period->setCurrentIndex(int(hemlun::DateRangePreset::ThisYear));
    presetChosen();
    connect(m_grouping, &QComboBox::currentIndexChanged, this, &StatsWindow::query);
    connect(m_period, &QComboBox::currentIndexChanged, this, [this] {
        presetChosen();
        query();
    });
    connect(m_seller, &QComboBox::currentIndexChanged, this, &StatsWindow::query);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &StatsWindow::query);
    query();
}

// m_watcher is disconnected first, so a finish during teardown cannot reach showResult on a
// half-destroyed window.
StatsWindow::~StatsWindow() {
    // A result still coming is of no use any more: the worker stops at once and closes its own
    // connection.
    m_watcher.disconnect(this);
    if (m_stop)
        m_stop->stop();
}

void StatsWindow::buildControls() {
    m_grouping = new QComboBox;
    m_grouping->setObjectName(QStringLiteral("grouping"));
    m_grouping->addItems(kGroupingNames);
    m_period = new QComboBox;
    m_period->setObjectName(QStringLiteral("period"));
    m_period->addItems(hemlun::dateRangePresetNames());
    m_from = new QDateEdit;
    m_from->setObjectName(QStringLiteral("fromDate"));
    m_from->setAccessibleName(QStringLiteral("开票日期起"));
    m_to = new QDateEdit;
    m_to->setObjectName(QStringLiteral("toDate"));
    m_to->setAccessibleName(QStringLiteral("开票日期止"));
    for (QDateEdit* d : {m_from, m_to}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        // Under 不限 the fields stand at their earliest date and show nothing, so that no range
        // seems to apply.
        d->setMinimumDate(kNoDate);
        d->setSpecialValueText(QStringLiteral(" "));
        // Set after the minimum, so today is not clamped. presetChosen replaces it right away.
        d->setDate(m_setup.today);
    }
    m_seller = new QComboBox;
    m_seller->setObjectName(QStringLiteral("seller"));
    m_seller->addItem(kAllSellers);
    m_seller->setMinimumContentsLength(16);
    m_seller->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_kind = new QComboBox;
    m_kind->setObjectName(QStringLiteral("kind"));
    m_kind->setAccessibleName(QStringLiteral("票种"));
    m_kind->addItem(kBothKinds);
    m_kind->addItems(invoicekinds::invoiceKinds());
    // Repeats the query with unchanged choices. It is the only way to sum again after editing the
    // dates by hand, since the date edits start no query.
    QPushButton* run = named::button(QStringLiteral("query"), QStringLiteral("统计(&S)"));
    connect(run, &QPushButton::clicked, this, &StatsWindow::query);

    auto* choices = new QHBoxLayout;
    choices->addWidget(new QLabel(QStringLiteral("统计方式")));
    choices->addWidget(m_grouping);
    choices->addSpacing(12);
    choices->addWidget(new QLabel(QStringLiteral("开票日期")));
    choices->addWidget(m_period);
    choices->addWidget(m_from);
    choices->addWidget(new QLabel(QStringLiteral("至")));
    choices->addWidget(m_to);
    choices->addSpacing(12);
    choices->addWidget(new QLabel(QStringLiteral("销货单位")));
    choices->addWidget(m_seller, 1);
    choices->addWidget(new QLabel(QStringLiteral("票种")));
    choices->addWidget(m_kind);
    choices->addWidget(run);

    m_model = new QStandardItemModel(this);
    m_view = new QTableView;
    m_view->setObjectName(QStringLiteral("table"));
    m_view->setAccessibleName(QStringLiteral("统计结果"));
    m_view->setModel(m_model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->verticalHeader()->hide();
    // Each column as wide as its widest text; the room left over stays empty on the right.
    m_view->horizontalHeader()->setStretchLastSection(false);
    m_chart = new QChartView;
    m_chart->setObjectName(QStringLiteral("chart"));
    m_chart->setRenderHint(QPainter::Antialiasing);
    m_chart->setMinimumHeight(260);
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(m_view);
    splitter->addWidget(m_chart);
    // The table and the chart share the height evenly when resized.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);

    m_busy = new QProgressBar;
    m_busy->setObjectName(QStringLiteral("busy"));
    m_busy->setRange(0, 0); // no steps to count: SQLite sums in one statement
    m_busy->setMaximumWidth(160);
    m_busy->setTextVisible(false);
    m_busy->hide();
    m_cancel = named::button(QStringLiteral("cancel"), QStringLiteral("取消"));
    m_cancel->hide();
    connect(m_cancel, &QPushButton::clicked, this, &StatsWindow::cancel);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("status"));
    m_export = named::button(QStringLiteral("export"), QStringLiteral("导出Excel(&E)…"));
    m_saveChart = named::button(QStringLiteral("saveChart"), QStringLiteral("保存图表(&G)…"));
    m_print = named::button(QStringLiteral("print"), QStringLiteral("打印(&P)…"));
    QPushButton* close = named::button(QStringLiteral("close"), QStringLiteral("关闭(&C)"));
    connect(m_export, &QPushButton::clicked, this, &StatsWindow::exportWorkbook);
    connect(m_saveChart, &QPushButton::clicked, this, &StatsWindow::saveChartAs);
    connect(m_print, &QPushButton::clicked, this, &StatsWindow::print);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* actions = new QHBoxLayout;
    actions->addWidget(m_busy);
    actions->addWidget(m_cancel);
    actions->addWidget(m_status, 1);
    actions->addWidget(m_export);
    actions->addWidget(m_saveChart);
    actions->addWidget(m_print);
    actions->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(splitter, 1);
    layout->addLayout(actions);
    resize(980, 680);
}

// Only 自定义 makes the dates editable. When 自定义 follows a preset other than 不限, it keeps that
// preset's range as its starting point, so the range from 本月 stays in place, ready to edit.
void StatsWindow::presetChosen() {
    const auto preset = hemlun::DateRangePreset(m_period->currentIndex());
    const bool custom = preset == hemlun::DateRangePreset::Custom;
    const bool all = preset == hemlun::DateRangePreset::All;
    m_from->setEnabled(custom);
    m_to->setEnabled(custom);
    if (all) {
        m_from->setDate(kNoDate);
        m_to->setDate(kNoDate);
    } else if (!custom) {
        // The range is counted from m_setup.today, not from the clock, so a fixed today gives
        // fixed ranges.
        const auto [first, last] = hemlun::dateRangeOf(preset, m_setup.today);
        m_from->setDate(first);
        m_to->setDate(last);
    } else if (m_from->date() == kNoDate || m_to->date() == kNoDate) {
        // 自定义 right after 不限 starts from the current year, as the window does.
        const auto [first, last] = hemlun::dateRangeOf(hemlun::DateRangePreset::ThisYear, m_setup.today);
        m_from->setDate(first);
        m_to->setDate(last);
    }
}

// Under 不限 from and to stay unset. The kNoDate values in the edits are never sent as a range.
StatsFilter StatsWindow::filter() const {
    StatsFilter f;
    if (hemlun::DateRangePreset(m_period->currentIndex()) != hemlun::DateRangePreset::All) {
        f.from = m_from->date();
        f.to = m_to->date();
    }
    // Index 0 (全部…) leaves the seller or kind unset, meaning every one.
    if (m_seller->currentIndex() > 0)
        f.seller = m_seller->currentText();
    if (m_kind->currentIndex() > 0)
        f.kind = m_kind->currentText();
    return f;
}

// Tracks the request on screen, not the thread: after 取消 the worker may still be running while
// this returns false.
bool StatsWindow::isBusy() const {
    return m_pending;
}

void StatsWindow::showBusy(bool busy) {
    m_pending = busy;
    m_busy->setVisible(busy);
    m_cancel->setVisible(busy);
}

// The date check comes before the running request is stopped, so a reversed range only warns and
// leaves the current request and table as they are.
void StatsWindow::query() {
    const StatsFilter f = filter();
    if (f.from && f.to && *f.from > *f.to) {
        Dialogs::current().message(this, Dialogs::Icon::Warning, kSoftwareHint,
                                   QStringLiteral("开始日期晚于结束日期，请重新选择。"));
        return;
    }
    // A newer request replaces the one still running, which stops at once.
    if (m_stop)
        m_stop->stop();
    // Each request gets its own stop. The worker holds a shared copy, so stopping an old one here
    // never touches the new one.
    m_stop = std::make_shared<QueryStop>();
    ++m_generation;
    showBusy(true);
    m_status->setText(QStringLiteral("正在统计……"));
    // m_table still holds the earlier choices' table, so nothing may be exported or printed from
    // it until the new one arrives.
    for (QPushButton* b : {m_export, m_saveChart, m_print})
        b->setEnabled(false);
    const int generation = m_generation;
    const StatsGrouping grouping = StatsGrouping(m_grouping->currentIndex());
    // A result that arrives after another query was asked for is dropped when it arrives.
    m_watcher.setProperty("generation", generation);
    // QtConcurrent::run copies its arguments, so the worker works on its own filter and
    // description while the controls change.
    m_watcher.setFuture(QtConcurrent::run(computeApart, m_where, grouping, f, m_stop));
}

// Does nothing unless a request is pending.
void StatsWindow::cancel() {
    if (!m_pending)
        return;
    m_stop->stop();
    // The worker's result is dropped when it finishes, because its generation no longer matches.
    ++m_generation;
    showBusy(false);
    // The choices on screen are not what the last table was summed for: no table rather than a
    // wrong one.
    m_table = StatsTable();
    m_model->clear();
    // QChartView::setChart gives up ownership of the previous chart rather than deleting it. The
    // view gets the new chart before the old one is deleted, so it never holds a deleted chart.
    // The export, chart and print buttons stay off from query, since the table is now empty.
    QChart* old = m_chart->chart();
    m_chart->setChart(new QChart);
    delete old;
    m_status->setText(QStringLiteral("统计已取消。"));
}

// A mismatch means a newer request is running or a cancel has already reset the window, so the
// busy state is left as it is.
void StatsWindow::showResult() {
    if (m_watcher.property("generation").toInt() != m_generation)
        return;
    showBusy(false);
    const Result<StatsTable> result = m_watcher.result();
    // On failure the earlier table stays on screen, but export, chart and print remain off from
    // query.
    if (!result) {
        m_status->clear();
        showDatabaseError(this, result.error());
        return;
    }
    m_table = *result;
    showTable();
    for (QPushButton* b : {m_export, m_saveChart, m_print})
        b->setEnabled(true);
    emit tableShown();
}

// Cells take their text from cellText. Every kind except Text is right-aligned, and 合计 and 小计 rows
// are bold in the window's font.
void StatsWindow::showTable() {
    m_model->clear();
    QStringList headings;
    for (const StatsTable::Column& c : m_table.columns)
        headings << c.heading;
    m_model->setHorizontalHeaderLabels(headings);
    for (int r = 0; r < m_table.rows.size(); ++r) {
        QList<QStandardItem*> items;
        const bool total = statstable::isTotalRow(m_table, r);
        for (int c = 0; c < m_table.columns.size(); ++c) {
            auto* item = new QStandardItem(statstable::cellText(m_table, r, c));
            if (m_table.columns.at(c).kind != StatsTable::Kind::Text)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (total) {
                QFont bold = font();
                bold.setBold(true);
                item->setFont(bold);
            }
            items << item;
        }
        m_model->appendRow(items);
    }
    m_view->resizeColumnsToContents();
    QChart* old = m_chart->chart();
    m_chart->setChart(statscharts::chartOf(m_table));
    delete old;
    const StatsFilter f = filter();
    // from and to are set together in filter, so reading `to` whenever `from` is set is sound.
    const QString range = f.from ? QStringLiteral("开票日期 %1 至 %2")
                                       .arg(f.from->toString(Qt::ISODate), f.to->toString(Qt::ISODate))
                                 : QStringLiteral("全部开票日期");
    // printTo strips exactly "；" followed by the note from this text, so the two must be joined
    // the same way here.
    m_status->setText(m_table.note.isEmpty() ? range : range + QStringLiteral("；") + m_table.note);
}

void StatsWindow::exportWorkbook() {
    const QString chosen = Dialogs::current().saveFile(
        this, QStringLiteral("导出Excel"), QDir(m_setup.saveFolder).filePath(QStringLiteral("统计分析.xlsx")),
        QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (chosen.isEmpty())
        return;
    // The message and the check name `target`, which can differ from the name chosen in the
    // dialog.
    const QString target = invoiceexport::workbookPath(chosen);
    if (Status s = statstable::writeWorkbook(m_table, target); !s) {
        Dialogs::current().message(
            this, Dialogs::Icon::Critical, kSoftwareHint,
            QStringLiteral("无法写入“%1”：%2").arg(QDir::toNativeSeparators(target), s.error()));
        return;
    }
    showInfo(this, QStringLiteral("统计表已导出到“%1”。").arg(QDir::toNativeSeparators(target)));
}

// Grabs the view as it stands on screen, at its current size, unlike chartForPaper.
bool StatsWindow::saveChart(const QString& path) const {
    return m_chart->grab().save(path, "PNG");
}

void StatsWindow::saveChartAs() {
    QString chosen = Dialogs::current().saveFile(
        this, QStringLiteral("保存图表"), QDir(m_setup.saveFolder).filePath(QStringLiteral("统计图表.png")),
        QStringLiteral("PNG 图片 (*.png)"));
    if (chosen.isEmpty())
        return;
    // A name without the extension gets it: "图" becomes "图.png", while "图.PNG" stays as it is.
    if (!chosen.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        chosen += QStringLiteral(".png");
    if (!saveChart(chosen))
        Dialogs::current().message(
            this, Dialogs::Icon::Critical, kSoftwareHint,
            QStringLiteral("无法保存图表“%1”。").arg(QDir::toNativeSeparators(chosen)));
}

// The image is 1800×960 pixels. The scene's 900×480 area is drawn into it scaled by two.
QImage StatsWindow::chartForPaper() const {
    // A chart of its own in a page-wide size, whatever the window's size, at twice the resolution
    // it is printed in, so that every label fits and stays sharp.
    const QSize size(900, 480);
    // The chart is built anew from m_table, and the scene deletes it when the function returns.
    QGraphicsScene scene;
    QChart* chart = statscharts::chartOf(m_table);
    scene.addItem(chart); // the scene owns it
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(image.rect()), QRectF(QPointF(0, 0), size));
    return image;
}

void StatsWindow::printTo(QPrinter* printer) const {
    // The note is removed from the status line here because it is printed as a paragraph of its
    // own below the heading.
    QString subtitle = m_status->text();
    if (!m_table.note.isEmpty())
        subtitle.remove(QStringLiteral("；") + m_table.note);
    // A seller and a 票种 are listed only when they restrict the table; each is set off by an
    // ideographic space.
    if (m_seller->currentIndex() > 0)
        subtitle += QStringLiteral("　销货单位：") + m_seller->currentText();
    if (m_kind->currentIndex() > 0)
        subtitle += QStringLiteral("　票种：") + m_kind->currentText();
    QString html = QStringLiteral("<h3>统计分析　%1</h3><p>%2</p>")
                       .arg(m_grouping->currentText().toHtmlEscaped(), subtitle.toHtmlEscaped());
    if (!m_table.note.isEmpty())
        html += QStringLiteral("<p>%1</p>").arg(m_table.note.toHtmlEscaped());
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><thead><tr>");
    for (const StatsTable::Column& c : m_table.columns)
        html += QStringLiteral("<th>%1</th>").arg(c.heading.toHtmlEscaped());
    // A heading row in <thead> is repeated at the top of every page the table runs onto.
    html += QStringLiteral("</tr></thead>");
    for (int r = 0; r < m_table.rows.size(); ++r) {
        const bool total = statstable::isTotalRow(m_table, r);
        html += QStringLiteral("<tr>");
        for (int c = 0; c < m_table.columns.size(); ++c) {
            const bool number = m_table.columns.at(c).kind != StatsTable::Kind::Text;
            const QString text = statstable::cellText(m_table, r, c).toHtmlEscaped();
            // An amount is never broken across two lines: the names wrap instead.
            html += QStringLiteral("<td%1>%2</td>")
                        .arg(number ? QStringLiteral(" align=\"right\" nowrap") : QString(),
                             total ? QStringLiteral("<b>%1</b>").arg(text) : text);
        }
        html += QStringLiteral("</tr>");
    }
    // "chart.png" names the resource added below, not a file. It is added before setHtml so the
    // image is found when the HTML is laid out.
    html += QStringLiteral("</table><p><img src=\"chart.png\" width=\"640\"></p>");
    QTextDocument document;
    // The paper face, not the screen's: its PDF text reads back as the characters printed.
    document.setDefaultFont(QFont(report::defaultFamily(), 10));
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("chart.png")), chartForPaper());
    document.setHtml(html);
    document.print(printer);
}

QPageLayout::Orientation StatsWindow::paperOrientation() const {
    // The VAT return's seventeen columns fit across an A4 page only when it lies on its side.
    return m_table.grouping == StatsGrouping::VatReturn ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// The preview calls printTo through paintRequested each time it draws its pages, so the preview
// and the paper come from the same code.
void StatsWindow::print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(paperOrientation());
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("打印预览"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, &StatsWindow::printTo);
    // The preview's own bar offers no file: 导出PDF writes the pages as shown.
    if (auto* bar = preview.findChild<QToolBar*>()) {
        QAction* pdf = bar->addAction(QStringLiteral("导出PDF"));
        pdf->setObjectName(QStringLiteral("exportPdf"));
        // Capturing `preview` by reference holds because exec keeps it alive until the preview
        // closes.
        connect(pdf, &QAction::triggered, &preview, [this, &preview] { exportPdf(&preview); });
    }
    preview.exec();
}

// Uses the same page size and orientation as print, so the PDF matches the preview.
void StatsWindow::exportPdf(QWidget* parent) const {
    QString chosen = Dialogs::current().saveFile(
        parent, QStringLiteral("导出PDF"), QDir(m_setup.saveFolder).filePath(QStringLiteral("统计分析.pdf")),
        QStringLiteral("PDF 文件 (*.pdf)"));
    if (chosen.isEmpty())
        return;
    if (!chosen.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        chosen += QStringLiteral(".pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(chosen);
    printer.setPageOrientation(paperOrientation());
    printTo(&printer);
    // printTo reports nothing, so the file existing afterwards is the only success check.
    if (!QFileInfo(chosen).isFile())
        Dialogs::current().message(
            parent, Dialogs::Icon::Critical, kSoftwareHint,
            QStringLiteral("无法写入“%1”。").arg(QDir::toNativeSeparators(chosen)));
}
