/*
 * Builds the seller add/edit form with fixed seller captions and the "X_" control-name prefix. All
 * seven fields always exist. The constructor fills them from the seller in edit mode. save()
 * always requires a name; in edit mode it then updates at once. In add mode it first sends every
 * other field through fillFirstEmpty and then inserts. After a successful save, m_saved holds the
 * seller with its texts as typed, so the list can show it.
 */
#include "masterdata/sellereditdialog.h"

#include "masterdata/requiredfields.h"
#include "ui/dialogs.h"
#include "ui/formfield.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The store is bound to the seller kind, so update and insert touch only seller rows.
SellerEditDialog::SellerEditDialog(const Database& db, std::optional<Party> seller, QWidget* parent)
    : QDialog(parent), m_store(db, PartyStore::Kind::Seller) {
    // The title says 修改 in both modes, including when adding.
    setObjectName(QStringLiteral("销货单位修改"));
    setWindowTitle(QStringLiteral("销货单位修改"));

    // The frame says 添加 in both modes, as the system's window does.
    auto* frame = new QGroupBox(QStringLiteral("销货单位添加"));
    auto* form = new QFormLayout(frame);
    m_name = addFormField(form, QStringLiteral("X_名称"), QStringLiteral("名称："));
    m_taxId = addFormField(form, QStringLiteral("X_识别号"), QStringLiteral("纳税人识别号："));
    m_addressPhone = addFormField(form, QStringLiteral("X_地址电话"), QStringLiteral("地址、电话："));
    m_bank = addFormField(form, QStringLiteral("X_开户行"), QStringLiteral("开户行及帐号："));
    m_payee = addFormField(form, QStringLiteral("X_收款人"), QStringLiteral("收款人："));
    m_reviewer = addFormField(form, QStringLiteral("X_复核"), QStringLiteral("复核："));
    m_drawer = addFormField(form, QStringLiteral("X_开票人"), QStringLiteral("开票人："));
    // The hidden field holds the id as text; it is set in edit mode and after an insert.
    m_idField = addHiddenField(this, QStringLiteral("ID"));
    auto* note = new QLabel(QStringLiteral("*项目如为空，请用空格代替！"));
    note->setStyleSheet(QStringLiteral("color: #c00000;"));
    form->addRow(QString(), note);

    auto* save = new QPushButton(QStringLiteral("保存"));
    save->setObjectName(QStringLiteral("Command3"));
    // Enter saves; close is not auto-default, so focusing it does not turn Enter into closing.
    save->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("关闭"));
    close->setObjectName(QStringLiteral("Command1"));
    close->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(save, QDialogButtonBox::ActionRole);
    buttons->addButton(close, QDialogButtonBox::RejectRole);
    connect(save, &QPushButton::clicked, this, &SellerEditDialog::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(buttons);
    setMinimumWidth(520);

    // A seller switches to edit mode: m_id set makes save() update instead of insert.
    if (seller) {
        m_id = seller->id;
        m_idField->setText(QString::number(seller->id));
        m_name->setText(seller->name);
        m_taxId->setText(seller->taxId);
        m_addressPhone->setText(seller->addressPhone);
        m_bank->setText(seller->bank);
        m_payee->setText(seller->payee);
        m_reviewer->setText(seller->reviewer);
        m_drawer->setText(seller->drawer);
    }
}

Party SellerEditDialog::fieldValues() const {
    Party p;
    p.name = m_name->text();
    p.taxId = m_taxId->text();
    p.addressPhone = m_addressPhone->text();
    p.bank = m_bank->text();
    p.payee = m_payee->text();
    p.reviewer = m_reviewer->text();
    p.drawer = m_drawer->text();
    return p;
}

void SellerEditDialog::save() {
    // The name is required in both modes; only zero-length text is refused, so a single blank
    // passes.
    if (m_name->text().isEmpty()) {
        showInfo(this, QStringLiteral("销货单位名称不能为空，请输入名称！"));
        m_name->setFocus();
        return;
    }
    Party seller = fieldValues();
    // Edit mode skips the required-field walk, so fields emptied here are stored empty.
    if (m_id) {
        seller.id = *m_id;
        if (const Status s = m_store.update(seller); !s) {
            showDatabaseError(this, s.error());
            return;
        }
        m_saved = seller;
        showInfo(this, QStringLiteral("销货单位修改成功！"));
        accept();
        return;
    }

    // One empty field is filled per press, in this order. With payee and drawer empty, the first
    // press fills the payee, the second the drawer, and the third inserts.
    if (!fillFirstEmpty(this, {{m_taxId, QStringLiteral("识别号不能为空，如需为空，请用空格代替！")},
                               {m_addressPhone, QStringLiteral("地址电话不能为空，如需为空，请用空格代替！")},
                               {m_bank, QStringLiteral("开户行不能为空，如需为空，请用空格代替！")},
                               {m_payee, QStringLiteral("收款人不能为空，如需为空，请用空格代替！")},
                               {m_reviewer, QStringLiteral("复核不能为空，如需为空，请用空格代替！")},
                               {m_drawer, QStringLiteral("开票人行不能为空，如需为空，请用空格代替！")}}))
        return;
    seller = fieldValues();
    const Result<qint64> id = m_store.insert(seller);
    if (!id) {
        showDatabaseError(this, id.error());
        return;
    }
    // The returned id goes into the hidden field and m_saved, so the added list row shows it.
    seller.id = *id;
    m_idField->setText(QString::number(seller.id));
    m_saved = seller;
    showInfo(this, QStringLiteral("销货单位新增成功！"));
    accept();
}
