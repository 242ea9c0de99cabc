// The invoice form: its widgets bound to the invoice document, and the fields drawn from what the
// document holds.
#include "workbench/invoiceform.h"

#include "codes/amountincapitals.h"
#include "codes/cipher.h"
#include "store/invoicekinds.h"
#include "store/invoicestore.h"
#include "store/partystore.h"
#include "store/printsettingsstore.h"
#include "printing/storedinvoice.h"
#include "ui/dialogs.h"
#include "ui/searchpicker.h"
#include "workbench/linerows.h"
#include "workbench/tipspanel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {

InvoiceFormUi builtUi(QWidget* form) {
    InvoiceFormUi ui;
    ui.setup(form);
    return ui;
}

std::optional<PickEntry> entryOf(const std::optional<Party>& party) {
    if (!party)
        return std::nullopt;
    return PickEntry{party->id, party->name, party->taxId};
}

QString describeParty(const PickEntry& e) {
    return e.detail.isEmpty() ? e.name : e.name + QStringLiteral("　") + e.detail;
}

// The cells of ListView1 a clerk may type in: 数量, 含税单价 and 税率.
std::optional<LineCell> lineCellOfColumn(int column) {
    switch (column) {
    case 5:
        return LineCell::Quantity;
    case 6:
        return LineCell::PriceWithTax;
    case 9:
        return LineCell::Rate;
    default:
        return std::nullopt;
    }
}

// Editors for the cells a clerk types (数量, 含税单价, 税率); the others stay as the line window
// writes them.
class TypedCellsOnly : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        if (!lineCellOfColumn(index.column()))
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
};

} // namespace

InvoiceForm::InvoiceForm(const Database& db, hemlun::RandomSource& random, const QString& homepage,
                         QWidget* parent)
    : QWidget(parent), m_db(db), m_random(random), m_homepage(homepage), m_ui(builtUi(this)),
      m_document(db) {
    setObjectName(QStringLiteral("invoiceForm"));
    bindFields();
    connectActions();
    reload();
}

InvoiceForm::~InvoiceForm() = default;

void InvoiceForm::bindFields() {
    m_textFields = {{m_ui.number, InvoiceText::Number},
                    {m_ui.areaCode, InvoiceText::AreaCode},
                    {m_ui.checkCode, InvoiceText::CheckCode},
                    {m_ui.cipher[0], InvoiceText::Cipher1},
                    {m_ui.cipher[1], InvoiceText::Cipher2},
                    {m_ui.cipher[2], InvoiceText::Cipher3},
                    {m_ui.cipher[3], InvoiceText::Cipher4},
                    {m_ui.buyerTaxId, InvoiceText::BuyerTaxId},
                    {m_ui.buyerAddressPhone, InvoiceText::BuyerAddressPhone},
                    {m_ui.buyerBank, InvoiceText::BuyerBank},
                    {m_ui.sellerTaxId, InvoiceText::SellerTaxId},
                    {m_ui.sellerAddressPhone, InvoiceText::SellerAddressPhone},
                    {m_ui.sellerBank, InvoiceText::SellerBank},
                    {m_ui.remarks[0], InvoiceText::Remark1},
                    {m_ui.remarks[1], InvoiceText::Remark2},
                    {m_ui.remarks[2], InvoiceText::Remark3},
                    {m_ui.remarks[3], InvoiceText::Remark4},
                    {m_ui.payee, InvoiceText::Payee},
                    {m_ui.reviewer, InvoiceText::Reviewer},
                    {m_ui.drawer, InvoiceText::Drawer}};
    // What the operator types goes into the document; the document redraws what it changes itself.
    for (const auto& [field, which] : m_textFields)
        connect(field, &QLineEdit::textEdited, this,
                [this, which = which](const QString& text) { m_document.setText(which, text); });
    // The program sets the date with signals blocked: a change here is the operator's.
    connect(m_ui.date, &QDateEdit::dateChanged, this, [this](QDate date) { m_document.setDate(date); });
    connect(m_ui.invoiceKind, &QComboBox::activated, this,
            [this](int) { m_document.setKind(m_ui.invoiceKind->currentText()); });
    connect(&m_document, &InvoiceDocument::changed, this, &InvoiceForm::showParts);
    connect(&m_document, &InvoiceDocument::shown, this, [this] {
        if (!m_templateFolderLoaded)
            loadTemplateFolder();
        showChosenParties();
        showVoidMark();
    });
    connect(&m_document, &InvoiceDocument::undoChanged, this, &InvoiceForm::showUndo);
    connect(&m_document, &InvoiceDocument::readFailed, this,
            [this](const QString& error) { showDatabaseError(this, error); });

    // The party pickers search as the operator types; a choice goes into the document.
    for (auto [picker, kind] : {std::pair{m_ui.buyerName, PartyStore::Kind::Buyer},
                                std::pair{m_ui.sellerName, PartyStore::Kind::Seller}}) {
        picker->setFind(
            [this, kind = kind](const QString& typed, const std::optional<PickEntry>& after, int limit) {
                return PartyStore(m_db, kind).search(typed, after, limit);
            },
            describeParty);
    }
    connect(m_ui.buyerName, &SearchPicker::picked, this,
            [this](const PickEntry& e) { reportDatabaseError(m_document.chooseBuyer(e.id)); });
    connect(m_ui.sellerName, &SearchPicker::picked, this,
            [this](const PickEntry& e) { reportDatabaseError(m_document.chooseSeller(e.id)); });
}

void InvoiceForm::connectActions() {
    connect(m_ui.newInvoice, &QPushButton::clicked, this, &InvoiceForm::startNewInvoice);
    connect(m_ui.cancelNew, &QPushButton::clicked, this, &InvoiceForm::cancelNewInvoice);
    connect(m_ui.voidInvoice, &QPushButton::clicked, this, &InvoiceForm::voidShownInvoice);
    connect(m_ui.reissue, &QPushButton::clicked, this, &InvoiceForm::reissueOnNextSheet);
    connect(m_ui.cancelVoid, &QPushButton::clicked, this, &InvoiceForm::cancelVoid);
    connect(m_ui.redLetter, &QPushButton::clicked, this, &InvoiceForm::issueRedLetter);
    connect(m_ui.history, &QPushButton::clicked, this, [this] {
        if (m_document.isAddingNew() || !m_document.hasStoredInvoice())
            tell(QStringLiteral("没有可查看操作记录的开票信息！"));
        else
            emit historyRequested(m_document.stored().number);
    });
    connect(m_ui.saveInvoice, &QPushButton::clicked, this, &InvoiceForm::saveInvoice);
    connect(m_ui.deleteInvoice, &QPushButton::clicked, this, &InvoiceForm::deleteInvoice);
    connect(m_ui.undoDelete, &QPushButton::clicked, this, &InvoiceForm::undoDeletion);
    connect(m_ui.previous, &QPushButton::clicked, this,
            [this] { showNeighbour(InvoiceDocument::Step::Previous); });
    connect(m_ui.next, &QPushButton::clicked, this, [this] { showNeighbour(InvoiceDocument::Step::Next); });
    connect(m_ui.search, &QPushButton::clicked, this, &InvoiceForm::searchInvoice);
    connect(m_ui.searchNumber, &QLineEdit::returnPressed, this, &InvoiceForm::searchInvoice);

    connect(m_ui.write84, &QPushButton::clicked, this,
            [this] { generateCipher(hemlun::CipherVersion::V84); });
    connect(m_ui.write108, &QPushButton::clicked, this,
            [this] { generateCipher(hemlun::CipherVersion::V108); });
    connect(m_ui.makeCheckCode, &QPushButton::clicked, this, &InvoiceForm::generateCheckCode);

    connect(m_ui.addLine, &QPushButton::clicked, this, &InvoiceForm::addLine);
    connect(m_ui.deleteLine, &QPushButton::clicked, this, &InvoiceForm::deleteSelectedLine);
    allowCellEdits();

    // A press on a version option switches the version; the click into the search field empties
    // it; a double-click anywhere in the line list, rows or not, opens a line window.
    m_ui.version84->installEventFilter(this);
    m_ui.version108->installEventFilter(this);
    m_ui.searchNumber->installEventFilter(this);
    m_ui.lines->viewport()->installEventFilter(this);

    const QString fontHint = QStringLiteral("不同的区域使用不同的号码字体请视具体的情况来选择所需字体！");
    connect(m_ui.fontNew, &QRadioButton::clicked, this, [this, fontHint] { tips().setHint(fontHint); });
    connect(m_ui.fontOld, &QRadioButton::clicked, this, [this, fontHint] { tips().setHint(fontHint); });

    // Buttons that open windows of other subsystems: the frame opens them.
    connect(m_ui.newBuyer, &QPushButton::clicked, this, &InvoiceForm::buyersRequested);
    connect(m_ui.newSeller, &QPushButton::clicked, this, &InvoiceForm::sellersRequested);
    connect(m_ui.fastPrint, &QPushButton::clicked, this, &InvoiceForm::fastPrintRequested);
}

// Lines are edited in the list itself (F2, or a click on the selected row) in the cells a clerk
// types; Esc leaves the cell as it was.
void InvoiceForm::allowCellEdits() {
    m_ui.lines->setItemDelegate(new TypedCellsOnly(m_ui.lines));
    m_ui.lines->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    connect(m_ui.lines, &QTreeWidget::itemChanged, this, &InvoiceForm::editLineCell);
}

void InvoiceForm::editLineCell(QTreeWidgetItem* item, int column) {
    const std::optional<LineCell> cell = lineCellOfColumn(column);
    if (!cell)
        return;
    // Stored once the editor has let go of the item: storing shows the list anew.
    const int row = m_ui.lines->indexOfTopLevelItem(item);
    const QString typed = item->text(column).trimmed();
    QMetaObject::invokeMethod(
        this, [this, row, cell, column, typed] { storeLineCell(row, *cell, column, typed); },
        Qt::QueuedConnection);
}

bool InvoiceForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == m_ui.version84 || watched == m_ui.version108) {
            // The switch may save and show a message while the button is still held; the option
            // is selected here, so the press is not passed on to a button that would never see
            // its release.
            auto* option = static_cast<QRadioButton*>(watched);
            option->setFocus(Qt::MouseFocusReason);
            switchVersion(option == m_ui.version84 ? hemlun::CipherVersion::V84
                                                   : hemlun::CipherVersion::V108);
            return true;
        }
        if (watched == m_ui.searchNumber)
            m_ui.searchNumber->clear();
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == m_ui.lines->viewport()) {
        linesDoubleClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* InvoiceForm::invoiceFrame() const {
    return m_ui.invoiceFrame;
}

bool InvoiceForm::mayLeaveInvoice() {
    return !m_document.isChanged() ||
           askDestructive(QStringLiteral("当前发票有未保存的修改，是否放弃修改？"));
}

// The workbench's messages and questions name no title of their own: they carry the program's.
void InvoiceForm::tell(const QString& text) {
    Dialogs::current().message(this, Dialogs::Icon::None, kAppTitle, text);
}

// A question whose Yes loses data: Enter answers No.
bool InvoiceForm::askDestructive(const QString& question) {
    return Dialogs::current().question(this, Dialogs::Icon::Question, kAppTitle, question,
                                       Dialogs::Default::No);
}

void InvoiceForm::reportDatabaseError(const Status& s) {
    if (!s)
        showDatabaseError(this, s.error());
}

void InvoiceForm::openThenReload(QDialog& window) {
    window.exec();
    reload();
}

void InvoiceForm::reload() {
    // Another workstation may have chosen other templates.
    loadTemplateFolder();
    if (m_document.isAddingNew()) {
        // A new invoice exists only on screen: keep every field, offer the parties as they are now.
        reportDatabaseError(m_document.rereadPartyNames());
        return;
    }
    const Status s = m_document.reread();
    if (!s) {
        showDatabaseError(this, s.error());
        return;
    }
    // The operator's unsaved header stays; the parties other windows changed are shown anew.
    if (m_document.isChanged())
        reportDatabaseError(m_document.rereadPartyNames());
    showWelcome();
}

void InvoiceForm::showChangesElsewhere() {
    if (m_document.isChanged() || m_document.isAddingNew())
        return;
    // The operator stays on the line selected, as far as the invoice still has it.
    const int line = m_ui.lines->indexOfTopLevelItem(m_ui.lines->currentItem());
    reload();
    if (QTreeWidgetItem* item = m_ui.lines->topLevelItem(line); item && line > 0)
        m_ui.lines->setCurrentItem(item);
}

void InvoiceForm::showWelcome() {
    // A count that cannot be read counts as done: the tip then only greets.
    const auto counted = [](const Result<qint64>& n) { return n ? *n : qint64(1); };
    StartProgress progress;
    progress.sellers = counted(PartyStore(m_db, PartyStore::Kind::Seller).count({}));
    progress.buyers = counted(PartyStore(m_db, PartyStore::Kind::Buyer).count({}));
    // Whether there is an invoice at all: counting a million of them would slow every start.
    const Result<bool> anyInvoice = InvoiceStore(m_db).any();
    progress.invoices = !anyInvoice || *anyInvoice ? 1 : 0;
    tips().setHint(welcomeTip(progress, m_homepage));
}

bool InvoiceForm::viewInvoice(const QString& number) {
    const Result<bool> found = m_document.showNumber(number);
    reportDatabaseError(found.status());
    return found && *found;
}

void InvoiceForm::viewLatest() {
    reportDatabaseError(m_document.showLatest());
}

void InvoiceForm::showParts(InvoiceDocument::Parts parts) {
    using Part = InvoiceDocument::Part;
    const InvoiceHeader& h = m_document.invoice().header;
    if (parts & Part::Header)
        showHeader();
    if (parts & Part::Cipher) {
        for (int i = 0; i < 4; ++i)
            m_ui.cipher[i]->setText(m_document.invoice().cipher.lines[i]);
    }
    if (parts & Part::Parties)
        showParties();
    if (parts & Part::People) {
        m_ui.payee->setText(h.payee);
        m_ui.reviewer->setText(h.reviewer);
        m_ui.drawer->setText(h.drawer);
    }
    if (parts & Part::Remarks) {
        for (int i = 0; i < 4; ++i) {
            m_ui.remarks[i]->setText(h.remarks[i]);
            m_ui.remarks[i]->setCursorPosition(0);
        }
    }
    if (parts & Part::Totals)
        showTotals();
    if (parts & Part::Lines)
        showLines();
}

void InvoiceForm::showHeader() {
    const InvoiceHeader& h = m_document.invoice().header;
    m_ui.number->setText(h.number);
    m_ui.checkCode->setText(h.checkCode);
    m_ui.areaCode->setText(h.areaCode);
    m_ui.invoiceKind->setCurrentText(h.kind.isEmpty() ? invoicekinds::special() : h.kind);
    {
        const QSignalBlocker quiet(m_ui.date);
        // A date the form cannot read shows as an empty field (the minimum date's blank text), never
        // as the date of the invoice shown before; saving a new invoice waits until the operator
        // sets one.
        const QDate date = m_document.date();
        m_ui.date->setDate(date.isValid() ? date : m_ui.date->minimumDate());
    }
    m_ui.storedVersion->setText(h.version);
    selectVersionOption(m_document.version() == hemlun::CipherVersion::V84);
}

void InvoiceForm::showTotals() {
    const InvoiceHeader& h = m_document.invoice().header;
    m_ui.totalNet->setText(h.totalNet);
    m_ui.totalTax->setText(h.totalTax);
    m_ui.total->setText(h.total);
    const hemlun::CapitalsResult capitals =
        hemlun::amountInCapitals(h.total.isEmpty() ? QVariant() : QVariant(h.total));
    if (capitals.error == hemlun::CapitalsResult::Error::OutOfRange)
        Dialogs::current().message(this, Dialogs::Icon::None, hemlun::amountOutOfRangeTitle(),
                                   hemlun::amountOutOfRangeMessage());
    m_ui.totalInCapitals->setText(capitals.text);
    m_ui.totalInCapitals->setToolTip(capitals.text);
    m_ui.totalInCapitals->setCursorPosition(0);
}

void InvoiceForm::showLines() {
    m_ui.lines->clear();
    QList<QTreeWidgetItem*> rows;
    for (const InvoiceLine& line : m_document.invoice().lines) {
        rows << new QTreeWidgetItem(lineRowTexts(line));
        rows.last()->setFlags(rows.last()->flags() | Qt::ItemIsEditable); // see allowCellEdits
    }
    m_ui.lines->addTopLevelItems(rows);
    if (!rows.isEmpty()) {
        m_ui.lines->setCurrentItem(rows.first());
        m_ui.lines->scrollToItem(rows.first());
    }
}

// Long names and addresses show their beginning, not their end.
void InvoiceForm::showParties() {
    const Party& buyer = *m_document.invoice().buyer;
    const Party& seller = *m_document.invoice().seller;
    for (auto [field, text] :
         {std::pair{m_ui.buyerTaxId, buyer.taxId}, std::pair{m_ui.buyerAddressPhone, buyer.addressPhone},
          std::pair{m_ui.buyerBank, buyer.bank}, std::pair{m_ui.sellerTaxId, seller.taxId},
          std::pair{m_ui.sellerAddressPhone, seller.addressPhone}, std::pair{m_ui.sellerBank, seller.bank}}) {
        field->setText(text);
        field->setCursorPosition(0);
    }
}

void InvoiceForm::showChosenParties() {
    // A stored key that names no party any more leaves the choice empty: never another party.
    m_ui.buyerName->setChoice(entryOf(m_document.chosenBuyer()));
    m_ui.sellerName->setChoice(entryOf(m_document.chosenSeller()));
}

void InvoiceForm::showVoidMark() {
    const std::optional<VoidMark>& mark = m_document.voidMark();
    if (mark)
        m_ui.voidMark->setText(QStringLiteral("已作废：%1（%2 %3）")
                                   .arg(mark->reason, mark->account,
                                        mark->time.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
    m_ui.voidMark->setVisible(mark.has_value());
    m_ui.voidInvoice->setEnabled(!mark);
    m_ui.reissue->setEnabled(!mark);
    m_ui.cancelVoid->setVisible(mark.has_value());

    const std::optional<RedLetterLink>& link = m_document.redLetterLink();
    const QStringList& credits = m_document.redLetters();
    if (m_document.isRedLetter())
        m_ui.redLetterMark->setText(QStringLiteral("红字发票：原发票代码%1，原发票号%2，红字信息表编号%3")
                                        .arg(link->originalCode, link->originalNumber, link->noticeNumber));
    else if (!credits.isEmpty())
        m_ui.redLetterMark->setText(QStringLiteral("已开红字：%1").arg(credits.join(QStringLiteral("、"))));
    m_ui.redLetterMark->setVisible(m_document.isRedLetter() || (!credits.isEmpty() && !m_document.isAddingNew()));
    m_ui.redLetter->setEnabled(!mark && !m_document.isRedLetter());
}

void InvoiceForm::showUndo() {
    const QString label = m_document.undoLabel();
    m_ui.undoDelete->setVisible(!label.isEmpty());
    m_ui.undoDelete->setToolTip(label);
}

void InvoiceForm::selectVersionOption(bool version84) {
    m_ui.write84->setEnabled(version84);
    m_ui.write108->setEnabled(!version84);
    (version84 ? m_ui.version84 : m_ui.version108)->setChecked(true);
}

void InvoiceForm::loadTemplateFolder() {
    Result<QString> folder = PrintSettingsStore(m_db).selectedFolder();
    if (!folder) {
        showDatabaseError(this, folder.error());
        return;
    }
    m_templateFolder = *folder;
    m_templateFolderLoaded = true;
}

void InvoiceForm::enableInvoiceButtons(bool on) {
    for (QPushButton* b : {m_ui.newInvoice, m_ui.deleteInvoice, m_ui.newBuyer, m_ui.newSeller, m_ui.addLine,
                           m_ui.deleteLine, m_ui.voidInvoice, m_ui.reissue})
        b->setEnabled(on);
}

void InvoiceForm::focusOn(InvoiceDocument::Focus focus) {
    using Focus = InvoiceDocument::Focus;
    switch (focus) {
    case Focus::None:
        break;
    case Focus::Number:
        m_ui.number->setFocus();
        break;
    case Focus::AreaCode:
        m_ui.areaCode->setFocus();
        break;
    case Focus::Buyer:
        m_ui.buyerName->setFocus();
        break;
    case Focus::Seller:
        m_ui.sellerName->setFocus();
        break;
    case Focus::Date:
        m_ui.date->setFocus();
        break;
    }
}

int InvoiceForm::selectedLineIndex() const {
    QTreeWidgetItem* row = m_ui.lines->currentItem();
    return row && row->isSelected() ? m_ui.lines->indexOfTopLevelItem(row) : -1;
}

printing::InvoicePrintData InvoiceForm::printData() const {
    return printing::invoicePrintData(m_document.invoice(), {!m_ui.fontNew->isChecked(), m_ui.printPic1->isChecked()});
}
