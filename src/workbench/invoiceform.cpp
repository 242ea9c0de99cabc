#include "workbench/invoiceform.h"

#include "codes/cipher.h"
#include "ui/dialogs.h"
#include "workbench/linerows.h"
#include "workbench/tipspanel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {
InvoiceFormUi builtUi(QWidget* form) {
    InvoiceFormUi ui;
    ui.setup(form);
    return ui;
}
} // namespace

InvoiceForm::InvoiceForm(const Database& db, hemlun::RandomSource& random, const QString& homepage,
                         QWidget* parent)
    : QWidget(parent), m_db(db), m_random(random), m_homepage(homepage), m_ui(builtUi(this)),
      m_document(db) {
    setObjectName(QStringLiteral("invoiceForm"));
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
    connectActions();
    reload();
}

InvoiceForm::~InvoiceForm() = default;

void InvoiceForm::connectActions() {
    // What the operator types goes into the document; the document redraws what it changes itself.
    for (const auto& [field, which] : m_textFields)
        connect(field, &QLineEdit::textEdited, this,
                [this, which = which](const QString& text) { m_document.setText(which, text); });
    // The program sets the date with signals blocked: a change here is the operator's.
    connect(m_ui.date, &QDateEdit::dateChanged, this, [this](QDate date) { m_document.setDate(date); });
    connect(&m_document, &InvoiceDocument::changed, this, &InvoiceForm::showParts);

    connectPartyPickers();

    connect(m_ui.newInvoice, &QPushButton::clicked, this, &InvoiceForm::startNewInvoice);
    connect(m_ui.cancelNew, &QPushButton::clicked, this, &InvoiceForm::cancelNewInvoice);
    connect(m_ui.voidInvoice, &QPushButton::clicked, this, &InvoiceForm::voidShownInvoice);
    connect(m_ui.saveInvoice, &QPushButton::clicked, this, &InvoiceForm::saveInvoice);
    connect(m_ui.deleteInvoice, &QPushButton::clicked, this, &InvoiceForm::deleteInvoice);
    connect(m_ui.undoDelete, &QPushButton::clicked, this, &InvoiceForm::undoDeletion);
    connect(m_ui.previous, &QPushButton::clicked, this, &InvoiceForm::showPrevious);
    connect(m_ui.next, &QPushButton::clicked, this, &InvoiceForm::showNext);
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

void InvoiceForm::openThenReload(QDialog& window) {
    window.exec();
    reload();
}
