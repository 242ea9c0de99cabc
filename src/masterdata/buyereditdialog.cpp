/*
 * Builds the buyer add/edit window and saves its four text fields through a PartyStore of buyers.
 * Given a buyer, the constructor fills the fields and m_id, and save() updates that record.
 * Without one, save() first has fillFirstEmpty check tax ID, address/phone and bank, then inserts
 * the record and takes the new key. On success either path keeps the saved record in m_saved and
 * accepts. On a store failure it shows the error and the window stays open with what was typed.
 */
#include "masterdata/buyereditdialog.h"

#include "masterdata/requiredfields.h"
#include "ui/dialogs.h"
#include "ui/formfield.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

BuyerEditDialog::BuyerEditDialog(const Database& db, std::optional<Party> buyer, QWidget* parent)
    : QDialog(parent), m_store(db, PartyStore::Kind::Buyer) {
    setObjectName(QStringLiteral("购货单位修改"));
    setWindowTitle(QStringLiteral("购货单位修改"));

    auto* frame = new QGroupBox(QStringLiteral("购货单位修改"));
    auto* form = new QFormLayout(frame);
    m_name = addFormField(form, QStringLiteral("G_K名称"), QStringLiteral("名称："));
    m_taxId = addFormField(form, QStringLiteral("G_K识别号"), QStringLiteral("纳税人识别号："));
    m_addressPhone = addFormField(form, QStringLiteral("G_K地址电话"), QStringLiteral("地址、电话："));
    m_bank = addFormField(form, QStringLiteral("G_K开户行"), QStringLiteral("开户行及帐号："));
    m_idField = addHiddenField(this, QStringLiteral("ID"));
    auto* note = new QLabel(QStringLiteral("*项目如为空，请用空格代替！"));
    note->setStyleSheet(QStringLiteral("color: #c00000;"));
    form->addRow(QString(), note);

    auto* save = new QPushButton(QStringLiteral("保存&S"));
    save->setObjectName(QStringLiteral("Command2"));
    // Save is the default button and Close does not take Enter, so Enter in a field saves.
    save->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("关闭&C"));
    close->setObjectName(QStringLiteral("Command1"));
    close->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(save, QDialogButtonBox::ActionRole);
    buttons->addButton(close, QDialogButtonBox::RejectRole);
    connect(save, &QPushButton::clicked, this, &BuyerEditDialog::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(buttons);
    setMinimumWidth(520);

    // Setting m_id here is what later puts save() into update mode.
    if (buyer) {
        m_id = buyer->id;
        m_idField->setText(QString::number(buyer->id));
        m_name->setText(buyer->name);
        m_taxId->setText(buyer->taxId);
        m_addressPhone->setText(buyer->addressPhone);
        m_bank->setText(buyer->bank);
    }
}

Party BuyerEditDialog::fieldValues() const {
    Party p;
    p.name = m_name->text();
    p.taxId = m_taxId->text();
    p.addressPhone = m_addressPhone->text();
    p.bank = m_bank->text();
    return p;
}

void BuyerEditDialog::save() {
    Party buyer = fieldValues();
    // Update mode checks no field for emptiness; the key comes from m_id, since fieldValues does
    // not fill id.
    if (m_id) {
        buyer.id = *m_id;
        if (const Status s = m_store.update(buyer); !s) {
            showDatabaseError(this, s.error());
            return;
        }
        m_saved = buyer;
        Dialogs::current().message(this, Dialogs::Icon::Information, QStringLiteral("提示"),
                                   QStringLiteral("购货单位修改成功！"));
        accept();
        return;
    }

    // Unlike the seller window, the buyer window does not ask for a name.
    if (!fillFirstEmpty(this, {{m_taxId, QStringLiteral("识别号不能为空，如需为空，请用空格代替！")},
                               {m_addressPhone, QStringLiteral("地址电话不能为空，如需为空，请用空格代替！")},
                               {m_bank, QStringLiteral("开户行不能为空，如需为空，请用空格代替！")}}))
        return;
    // Read again after the check, so any text the check put into a field is what gets inserted.
    buyer = fieldValues();
    const Result<qint64> id = m_store.insert(buyer);
    if (!id) {
        showDatabaseError(this, id.error());
        return;
    }
    // The new key goes to the hidden ID field and to m_saved, so the list that opened this window
    // can show the row with its key.
    buyer.id = *id;
    m_idField->setText(QString::number(buyer.id));
    m_saved = buyer;
    showInfo(this, QStringLiteral("购货单位新增成功！"));
    accept();
}
