/*
 * Builds every widget of the invoice form under `central` and keeps pointers to them in the
 * InvoiceFormUi members, which InvoiceForm then binds to its document. The widgets sit in named
 * group frames: the invoice header, the cipher area with its version options, buyer and seller,
 * remarks with the three people, actions, print options, totals and the lines table. A left column
 * holds the invoice's own fields, a right column holds the actions, printing and totals, and the
 * lines run full width below both. The code leaves a few buttons and marks hidden, then ends by
 * fixing shortcuts and the Tab order over the widgets already built.
 */
#include "workbench/invoiceformui.h"

#include "printing/invoiceprintdata.h"
#include "report/report.h"
#include "store/invoicekinds.h"
#include "ui/numberinput.h"
#include "ui/searchpicker.h"
#include "workbench/tipspanel.h"
#include "ui/namedwidgets.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Tab leaves the date for the next field instead of walking its year, month and day; the arrow
// keys still move between those. A blank date (the minimum, drawn empty) opens its calendar on the
// current month rather than on the minimum's.
class DateField : public QDateEdit {
public:
    // The popup is switched on first so that calendarWidget() returns the popup's calendar; the
    // filter on it lets eventFilter see the calendar's Show event.
    explicit DateField(QWidget* parent) : QDateEdit(parent) {
        setCalendarPopup(true);
        calendarWidget()->installEventFilter(this);
    }

protected:
    // Calling QWidget's version directly skips the date edit's own handling, which would move Tab
    // between the year, month and day sections; focus moves to the next widget in the chain
    // instead.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A blank date is stored as minimumDate(), which the special value text draws empty.
        // setCurrentPage only changes the month the calendar displays; the edit's date stays at
        // the minimum until the operator picks a day.
        if (watched == calendarWidget() && event->type() == QEvent::Show && date() == minimumDate()) {
            const QDate today = QDate::currentDate();
            calendarWidget()->setCurrentPage(today.year(), today.month());
        }
        // Every event, including the Show just handled, still goes on to the base filter so the
        // popup keeps its normal behaviour.
        return QDateEdit::eventFilter(watched, event);
    }
};

// A right-aligned label for the grid column in front of a field. When `buddy` is given, the label
// is linked to that field; with nullptr no link is made.
QLabel* caption(QWidget* parent, const QString& text, QWidget* buddy = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

// Tight layouts: the whole invoice has to fit on a 1280×800 screen.
template <typename Layout> Layout* tight(Layout* layout) {
    // Both horizontal margins are 6 px and both vertical margins are 4 px; every frame's layout
    // passes through here, so a change applies to the whole form.
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    return layout;
}

} // namespace

void InvoiceFormUi::setup(QWidget* central) {

    // 发票信息
    invoiceFrame = named::group(QStringLiteral("Frame2"), QStringLiteral("发票信息"), central);
    number = named::field(QStringLiteral("发票号"), invoiceFrame);
    areaCode = named::field(QStringLiteral("地区代码"), invoiceFrame);
    // Numbers typed by a Chinese input method in full-width mode are kept as plain digits.
    acceptFullWidthNumbers(number);
    acceptFullWidthNumbers(areaCode);
    invoiceKind = new QComboBox(invoiceFrame);
    invoiceKind->setObjectName(QStringLiteral("票种"));
    invoiceKind->setAccessibleName(QStringLiteral("票种"));
    // The list of kinds comes from invoicekinds, and the combo box starts on its first entry.
    invoiceKind->addItems(invoicekinds::invoiceKinds());
    checkCode = named::field(QStringLiteral("校验码"), invoiceFrame);
    makeCheckCode = named::button(QStringLiteral("Command1"), QStringLiteral("生成校验"), invoiceFrame);
    date = new DateField(invoiceFrame);
    date->setObjectName(QStringLiteral("开票日期"));
    // Four-digit year, month and day with zero padding, for example 2024-03-05.
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // A stored date the form cannot read shows as the minimum date, drawn blank.
    date->setSpecialValueText(QStringLiteral(" "));
    {
        // Row 0 holds number, area code and kind; row 1 holds date, check code and its button.
        // Spare width goes 2:3 to columns 1 and 3, so 100 extra pixels give 40 to the number/date
        // column and 60 to the area/check-code column.
        auto* grid = tight(new QGridLayout(invoiceFrame));
        grid->addWidget(caption(invoiceFrame, QStringLiteral("发票号码："), number), 0, 0);
        grid->addWidget(number, 0, 1);
        grid->addWidget(caption(invoiceFrame, QStringLiteral("地区代码："), areaCode), 0, 2);
        grid->addWidget(areaCode, 0, 3);
        grid->addWidget(invoiceKind, 0, 4);
        grid->addWidget(caption(invoiceFrame, QStringLiteral("开票日期："), date), 1, 0);
        grid->addWidget(date, 1, 1);
        grid->addWidget(caption(invoiceFrame, QStringLiteral("校验码："), checkCode), 1, 2);
        grid->addWidget(checkCode, 1, 3);
        grid->addWidget(makeCheckCode, 1, 4);
        grid->setColumnStretch(1, 2);
        grid->setColumnStretch(3, 3);
    }

    // 密码区部分 with the version beside it
    auto* cipherFrame = named::group(QStringLiteral("Frame3"), QStringLiteral("密码区部分"), central);
    // Starts from the system's fixed-pitch font. setFamilies then lists preferred fixed-pitch
    // families to try in order, and the Monospace style hint covers the case where none is
    // installed. The size follows the application font so the cipher lines match the text around
    // them.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setFamilies({QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("Noto Sans Mono"),
                      QStringLiteral("DejaVu Sans Mono")});
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSizeF(QApplication::font().pointSizeF());
    // A skin that sets the font of every widget would otherwise take the fixed pitch away.
    const QString monoSheet = QStringLiteral("QLineEdit { font-family: \"Noto Sans Mono CJK SC\","
                                             " \"Noto Sans Mono\", \"DejaVu Sans Mono\", monospace; }");
    // Both generate buttons and both version options live in the cipher frame's right-hand column,
    // beside the four lines.
    write84 = named::button(QStringLiteral("write84"), QStringLiteral("生成84位密码"), cipherFrame);
    write108 = named::button(QStringLiteral("write108"), QStringLiteral("生成108位密码"), cipherFrame);
    version84 = named::option(QStringLiteral("版本84"), QStringLiteral("84位"), cipherFrame);
    version108 = named::option(QStringLiteral("版本108"), QStringLiteral("108位"), cipherFrame);
    storedVersion = new QLabel(cipherFrame);
    storedVersion->setObjectName(QStringLiteral("版本号"));
    storedVersion->setMinimumWidth(36);
    {
        auto* grid = tight(new QGridLayout(cipherFrame));
        // Room for a 108 line of 27 characters and a little more; the tips take the rest of the row.
        const int lineWidth = QFontMetrics(mono).horizontalAdvance(QString(30, QLatin1Char('8'))) + 16;
        // The four cipher lines are named 密码区1 to 密码区4 and given a fixed width, so every line
        // shows the same number of characters and they stay aligned. With a fixed pitch of, say, 8
        // px per character, lineWidth is 30 × 8 + 16 = 256 px.
        for (int i = 0; i < 4; ++i) {
            cipher[i] = named::field(QStringLiteral("密码区%1").arg(i + 1), cipherFrame);
            cipher[i]->setAccessibleName(QStringLiteral("密码区第%1行").arg(i + 1));
            cipher[i]->setFont(mono);
            cipher[i]->setStyleSheet(monoSheet);
            cipher[i]->setFixedWidth(lineWidth);
            grid->addWidget(cipher[i], i, 0);
        }
        auto* versionRow = new QHBoxLayout;
        versionRow->addWidget(version84);
        versionRow->addWidget(version108);
        versionRow->addStretch();
        auto* versionText = new QHBoxLayout;
        versionText->addWidget(new QLabel(QStringLiteral("当前发票软件版本为"), cipherFrame));
        versionText->addWidget(storedVersion);
        versionText->addStretch();
        // Right column of the cipher grid: 84 button on row 0, 108 button on row 1, the version
        // options on row 2, and the stored version's text on row 3.
        grid->addWidget(write84, 0, 1);
        grid->addWidget(write108, 1, 1);
        grid->addLayout(versionRow, 2, 1);
        grid->addLayout(versionText, 3, 1);
    }

    // 购货单位 and 销货单位 side by side
    auto* buyerFrame = named::group(QStringLiteral("Frame4"), QStringLiteral("购货单位"), central);
    buyerName = new SearchPicker(buyerFrame);
    buyerName->setObjectName(QStringLiteral("G_名称"));
    buyerTaxId = named::field(QStringLiteral("G_识别号"), buyerFrame);
    buyerAddressPhone = named::field(QStringLiteral("G_地址电话"), buyerFrame);
    buyerBank = named::field(QStringLiteral("G_开户行"), buyerFrame);
    newBuyer = named::button(QStringLiteral("Command2"), QStringLiteral("新增购货单位"), buyerFrame);
    auto* sellerFrame = named::group(QStringLiteral("Frame5"), QStringLiteral("销货单位"), central);
    sellerName = new SearchPicker(sellerFrame);
    sellerName->setObjectName(QStringLiteral("X_名称"));
    sellerTaxId = named::field(QStringLiteral("X_识别号"), sellerFrame);
    sellerAddressPhone = named::field(QStringLiteral("X_地址电话"), sellerFrame);
    sellerBank = named::field(QStringLiteral("X_开户行"), sellerFrame);
    newSeller = named::button(QStringLiteral("Command3"), QStringLiteral("新增销货单位"), sellerFrame);
    // One loop lays out buyer and seller alike; each tuple carries pointers, so the loop changes
    // the real widgets. The add button takes column 2 on the name row only, and the other three
    // fields span columns 1 and 2.
    for (auto [frame, name, taxId, addressPhone, bank, add] :
         {std::tuple{buyerFrame, buyerName, buyerTaxId, buyerAddressPhone, buyerBank, newBuyer},
          std::tuple{sellerFrame, sellerName, sellerTaxId, sellerAddressPhone, sellerBank, newSeller}}) {
        // The picker's width follows a minimum of 12 characters rather than its longest entry, so
        // a long party name in the list does not widen the frame.
        name->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        name->setMinimumContentsLength(12);
        auto* grid = tight(new QGridLayout(frame));
        grid->addWidget(caption(frame, QStringLiteral("名称："), name), 0, 0);
        grid->addWidget(name, 0, 1);
        grid->addWidget(add, 0, 2);
        grid->addWidget(caption(frame, QStringLiteral("纳税人识别号："), taxId), 1, 0);
        grid->addWidget(taxId, 1, 1, 1, 2);
        grid->addWidget(caption(frame, QStringLiteral("地址、电话："), addressPhone), 2, 0);
        grid->addWidget(addressPhone, 2, 1, 1, 2);
        grid->addWidget(caption(frame, QStringLiteral("开户行及帐号："), bank), 3, 0);
        grid->addWidget(bank, 3, 1, 1, 2);
        grid->setColumnStretch(1, 1);
    }

    // 备注 with the people below
    auto* remarkFrame = named::group(QStringLiteral("Frame6"), QStringLiteral("备注"), central);
    payee = named::field(QStringLiteral("X_收款人"), remarkFrame);
    reviewer = named::field(QStringLiteral("X_复核"), remarkFrame);
    drawer = named::field(QStringLiteral("X_开票人"), remarkFrame);
    {
        const QStringList captions = {QStringLiteral("备注一："), QStringLiteral("备注二："),
                                      QStringLiteral("备注三："), QStringLiteral("备注四：")};
        auto* grid = tight(new QGridLayout(remarkFrame));
        for (int i = 0; i < 4; ++i) {
            // Four remarks in a 2×2 grid over six columns: i=0 gives caption (0,0) and field
            // (0,1); i=1 gives caption (0,2) and field (0,3) spanning columns 3–5; i=2 and i=3
            // repeat this on row 1. The people row then takes row 2 across all six columns.
            remarks[i] = named::field(QStringLiteral("X_备注%1").arg(i + 1), remarkFrame);
            grid->addWidget(caption(remarkFrame, captions[i], remarks[i]), i / 2, (i % 2) * 2);
            grid->addWidget(remarks[i], i / 2, (i % 2) * 2 + 1, 1, i % 2 ? 3 : 1);
        }
        auto* people = new QHBoxLayout;
        people->addWidget(caption(remarkFrame, QStringLiteral("收款人："), payee));
        people->addWidget(payee);
        people->addWidget(caption(remarkFrame, QStringLiteral("复核："), reviewer));
        people->addWidget(reviewer);
        people->addWidget(caption(remarkFrame, QStringLiteral("开票人："), drawer));
        people->addWidget(drawer);
        grid->addLayout(people, 2, 0, 1, 6);
        // Columns 1 and 3 share the spare width equally, so both left-hand remark fields grow
        // alike.
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(3, 1);
    }

    // Actions, search, navigation and printing on the right
    auto* actionFrame = named::group(QStringLiteral("Frame7"), QStringLiteral("发票操作"), central);
    // The & in each caption makes the following letter an Alt mnemonic: 新增发票&A answers Alt+A.
    newInvoice = named::button(QStringLiteral("新增发票"), QStringLiteral("新增发票&A"), actionFrame);
    saveInvoice = named::button(QStringLiteral("保存发票"), QStringLiteral("保存发票&S"), actionFrame);
    deleteInvoice = named::button(QStringLiteral("删除发票"), QStringLiteral("删除发票&D"), actionFrame);
    cancelNew = named::button(QStringLiteral("DelAdd"), QStringLiteral("取消新增"), actionFrame);
    undoDelete = named::button(QStringLiteral("撤销删除"), QStringLiteral("撤销删除&U"), actionFrame);
    voidInvoice = named::button(QStringLiteral("作废发票"), QStringLiteral("作废发票&V"), actionFrame);
    reissue = named::button(QStringLiteral("改号重打"), QStringLiteral("改号重打&G"), actionFrame);
    cancelVoid = named::button(QStringLiteral("取消作废"), QStringLiteral("取消作废&Q"), actionFrame);
    history = named::button(QStringLiteral("操作记录"), QStringLiteral("操作记录&L"), actionFrame);
    voidMark = new QLabel(actionFrame);
    voidMark->setObjectName(QStringLiteral("作废标记"));
    voidMark->setWordWrap(true);
    voidMark->setStyleSheet(QStringLiteral("color: #c0392b; font-weight: bold;"));
    redLetter = named::button(QStringLiteral("开具红字"), QStringLiteral("开具红字&J"), actionFrame);
    redLetterMark = new QLabel(actionFrame);
    redLetterMark->setObjectName(QStringLiteral("红字标记"));
    redLetterMark->setWordWrap(true);
    redLetterMark->setStyleSheet(QStringLiteral("color: #c0392b;"));
    searchNumber = named::field(QStringLiteral("搜索发票号"), actionFrame);
    // The field starts with the caption word as real text, not as a placeholder, and its
    // accessible name repeats it.
    searchNumber->setText(QStringLiteral("发票号"));
    searchNumber->setAccessibleName(QStringLiteral("发票号"));
    acceptFullWidthNumbers(searchNumber);
    search = named::button(QStringLiteral("搜索发票"), QStringLiteral("搜索发票&R"), actionFrame);
    previous = named::button(QStringLiteral("上一条"), QStringLiteral("上一条"), actionFrame);
    next = named::button(QStringLiteral("下一条"), QStringLiteral("下一条"), actionFrame);
    {
        // Two buttons per row over rows 0–6, with the void and red-letter marks each spanning both
        // columns below them.
        auto* grid = tight(new QGridLayout(actionFrame));
        grid->addWidget(newInvoice, 0, 0);
        grid->addWidget(saveInvoice, 0, 1);
        grid->addWidget(deleteInvoice, 1, 0);
        grid->addWidget(cancelNew, 1, 1);
        grid->addWidget(searchNumber, 2, 0);
        grid->addWidget(search, 2, 1);
        grid->addWidget(previous, 3, 0);
        grid->addWidget(next, 3, 1);
        grid->addWidget(voidInvoice, 4, 0);
        grid->addWidget(undoDelete, 4, 1);
        grid->addWidget(reissue, 5, 0);
        grid->addWidget(cancelVoid, 5, 1);
        grid->addWidget(redLetter, 6, 0);
        grid->addWidget(history, 6, 1);
        grid->addWidget(voidMark, 7, 0, 1, 2);
        grid->addWidget(redLetterMark, 8, 0, 1, 2);
    }
    // Both marks start hidden, so a fresh form shows neither until an invoice calls for one.
    voidMark->hide();
    redLetterMark->hide();
    cancelVoid->hide(); // on a voided invoice only
    cancelNew->hide();
    undoDelete->hide(); // until something is deleted

    auto* printFrame = named::group(QStringLiteral("Frame8"), QStringLiteral("打印"), central);
    fastPrint = named::button(QStringLiteral("FastPrint"), QStringLiteral("快速打印"), printFrame);
    fontNew = named::option(QStringLiteral("FontNew"), QStringLiteral("新版"), printFrame);
    fontOld = named::option(QStringLiteral("FontOld"), QStringLiteral("老版"), printFrame);
    printPic0 = named::option(QStringLiteral("PrintPic0"), QStringLiteral("不打印背景"), printFrame);
    printPic1 = named::option(QStringLiteral("PrintPic1"), QStringLiteral("打印背景"), printFrame);
    {
        // Two independent pairs of options: each pair gets a group of its own.
        auto* fonts = new QButtonGroup(printFrame);
        // Radio buttons with the same parent are exclusive together by default; separate exclusive
        // groups let one font and one background be chosen independently. Old font and no
        // background are the defaults.
        fonts->addButton(fontNew);
        fonts->addButton(fontOld);
        auto* background = new QButtonGroup(printFrame);
        background->addButton(printPic0);
        background->addButton(printPic1);
        fontOld->setChecked(true);
        printPic0->setChecked(true);
        // "12345" in each number font, so the operator sees which one the stock needs.
        auto sample = [printFrame](const QString& name, const QString& family) {
            auto* label = new QLabel(QStringLiteral("12345"), printFrame);
            label->setObjectName(name);
            // A style sheet of its own: the program's style sheet sets every widget's face.
            label->setStyleSheet(
                QStringLiteral("font-family: \"%1\"; font-size: 12pt;").arg(report::installedFamily(family)));
            return label;
        };
        auto* grid = tight(new QGridLayout(printFrame));
        // Fast print spans all four columns; row 1 pairs each font option with its sample, and row
        // 2 splits the background options two columns each.
        grid->addWidget(fastPrint, 0, 0, 1, 4);
        grid->addWidget(fontNew, 1, 0);
        grid->addWidget(sample(QStringLiteral("FontNewSample"), printing::kNewNumberFace), 1, 1);
        grid->addWidget(fontOld, 1, 2);
        grid->addWidget(sample(QStringLiteral("FontOldSample"), printing::kOldNumberFace), 1, 3);
        grid->addWidget(printPic0, 2, 0, 1, 2);
        grid->addWidget(printPic1, 2, 2, 1, 2);
    }

    auto* totalsFrame = named::group(QStringLiteral("Frame9"), QStringLiteral("金额合计"), central);
    totalNet = named::field(QStringLiteral("不含税总额"), totalsFrame);
    totalTax = named::field(QStringLiteral("总税额"), totalsFrame);
    total = named::field(QStringLiteral("总金额"), totalsFrame);
    totalInCapitals = named::field(QStringLiteral("大写金额"), totalsFrame);
    {
        auto* grid = tight(new QGridLayout(totalsFrame));
        int row = 0;
        for (auto [text, edit] : {std::pair{QStringLiteral("不含税总额："), totalNet},
                                  std::pair{QStringLiteral("总税额："), totalTax},
                                  std::pair{QStringLiteral("总金额："), total}}) {
            // The totals follow from the lines; the line windows rewrite them. Tab passes them by.
            edit->setReadOnly(true);
            edit->setFocusPolicy(Qt::ClickFocus);
            grid->addWidget(caption(totalsFrame, text, edit), row, 0);
            grid->addWidget(edit, row, 1);
            ++row;
        }
        // The capitals get the group's whole width; those of a very large total (up to 33
        // characters) run past it and show whole in the field's tool tip, so that the column
        // still fits a laptop's screen.
        totalInCapitals->setReadOnly(true);
        totalInCapitals->setFocusPolicy(Qt::ClickFocus);
        auto* capitalsCaption = new QLabel(QStringLiteral("大写金额："), totalsFrame);
        capitalsCaption->setBuddy(totalInCapitals);
        // The capitals caption sits on a row of its own and the field goes on the row below, both
        // spanning the two columns.
        grid->addWidget(capitalsCaption, row, 0, 1, 2);
        grid->addWidget(totalInCapitals, row + 1, 0, 1, 2);
    }

    tips = new TipsPanel(central);

    // Lines
    auto* lineFrame = named::group(QStringLiteral("Frame10"), QStringLiteral("商品明细"), central);
    lines = new QTreeWidget(lineFrame);
    lines->setObjectName(QStringLiteral("ListView1"));
    lines->setAccessibleName(QStringLiteral("商品明细"));
    lines->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("发票号"), QStringLiteral("商品名称"),
                            QStringLiteral("规格型号"), QStringLiteral("单位"), QStringLiteral("数量"),
                            QStringLiteral("含税单价"), QStringLiteral("单价"), QStringLiteral("金额"),
                            QStringLiteral("税率"), QStringLiteral("税额")});
    lines->setRootIsDecorated(false);
    lines->setUniformRowHeights(true);
    lines->setAlternatingRowColors(true);
    lines->setSelectionMode(QAbstractItemView::SingleSelection);
    lines->setAllColumnsShowFocus(true);
    {
        // Prices and amounts of twelve integer digits show whole, never elided.
        const int amount = lines->fontMetrics().horizontalAdvance(QStringLiteral("999999999999.99")) + 16;
        const int price = lines->fontMetrics().horizontalAdvance(QStringLiteral("999999999999.9999")) + 16;
        // One width for each of the eleven headers, in their order: prices go to the two
        // unit-price columns (6, 7) and amounts to 金额 and 税额 (8, 10). The loop count, this array
        // and the header list must stay the same length.
        const int widths[] = {50, 90, 200, 110, 50, 70, price, price, amount, 60, amount};
        for (int c = 0; c < 11; ++c)
            lines->setColumnWidth(c, widths[c]);
    }
    addLine = named::button(QStringLiteral("Command4"), QStringLiteral("添加行"), lineFrame);
    deleteLine = named::button(QStringLiteral("Command5"), QStringLiteral("删除行"), lineFrame);
    {
        auto* row = tight(new QHBoxLayout(lineFrame));
        // The table takes all the spare width; the add and delete buttons stack at its right,
        // pushed to the top by the stretch.
        row->addWidget(lines, 1);
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(addLine);
        buttons->addWidget(deleteLine);
        buttons->addStretch();
        row->addLayout(buttons);
    }

    // Arrangement
    auto* parties = new QHBoxLayout;
    parties->addWidget(buyerFrame);
    parties->addWidget(sellerFrame);
    auto* cipherRow = new QHBoxLayout;
    cipherRow->addWidget(cipherFrame);
    {
        // Level with the frame beside it, whose caption sits above its border.
        auto* hintColumn = new QVBoxLayout;
        // The 10 px spacing lowers the tips panel to the top border of the cipher frame.
        hintColumn->addSpacing(10);
        hintColumn->addWidget(tips, 1);
        cipherRow->addLayout(hintColumn, 1);
    }
    auto* left = new QVBoxLayout;
    left->addWidget(invoiceFrame);
    left->addLayout(cipherRow);
    left->addLayout(parties);
    left->addWidget(remarkFrame);
    auto* right = new QVBoxLayout;
    right->addWidget(actionFrame);
    right->addWidget(printFrame);
    right->addWidget(totalsFrame);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    // Spare width goes 1:2 to the left and right columns, but the right column's frames stop at
    // their maximum width set below.
    top->addLayout(left, 1);
    top->addLayout(right, 2);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(8, 6, 8, 8);
    outer->addLayout(top);
    // Stretch 1 gives the lines table all spare height, so the frames above keep their natural
    // height.
    outer->addWidget(lineFrame, 1);
    // The right column grows, given room, to its widest need: the capitals of the largest total in
    // full; on a small screen it keeps 330 and the capitals run past the field (whole in its tip).
    const int capitalsWidth = totalInCapitals->fontMetrics().horizontalAdvance(QString(33, QChar(u'玖'))) + 40;
    for (QGroupBox* g : {actionFrame, printFrame, totalsFrame}) {
        g->setMinimumWidth(330);
        g->setMaximumWidth(qMax(330, capitalsWidth));
    }
    // The lines table keeps at least 170 px of height, however little room the frames above leave.
    lineFrame->setMinimumHeight(170);

    // Keys for what a clerk presses on every invoice, said where the mouse rests on the button.
    for (auto [b, key] : {std::pair{write84, Qt::Key_F5}, std::pair{write108, Qt::Key_F6},
                          std::pair{makeCheckCode, Qt::Key_F7}, std::pair{addLine, Qt::Key_Insert},
                          std::pair{fastPrint, Qt::Key_F9}}) {
        // setShortcut binds the key to the button's click. The tooltip reads, for example,
        // 生成84位密码（F5）, with the key written the way the platform shows it.
        b->setShortcut(QKeySequence(key));
        b->setToolTip(QStringLiteral("%1（%2）").arg(b->text(), b->shortcut().toString(QKeySequence::NativeText)));
    }

    // Tab order follows the form: header, cipher, parties, remarks, people, then the actions.
    QList<QWidget*> order = {number, areaCode, date, checkCode, makeCheckCode};
    for (QLineEdit* c : cipher)
        order << c;
    order << write84 << write108 << version84 << version108 << buyerName << newBuyer << buyerTaxId
          << buyerAddressPhone << buyerBank << sellerName << newSeller << sellerTaxId << sellerAddressPhone
          << sellerBank;
    for (QLineEdit* r : remarks)
        order << r;
    order << payee << reviewer << drawer << newInvoice << saveInvoice << deleteInvoice << cancelNew
          << undoDelete          << searchNumber << search << previous << next << fastPrint << fontNew << fontOld << printPic0
          << printPic1 << totalNet << totalTax << total << totalInCapitals << lines << addLine << deleteLine;
    // Each widget is linked to the one before it, so a list of n widgets gives n−1 links and a
    // single chain through the form.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}
