/*
 * Builds the add/edit form for a buyer or a seller, taking its captions, control names and field
 * set from the PartyWindowKind it is given. The payee, reviewer and drawer fields exist only when
 * the kind has signatories. The tax number warning is driven by two signals: leaving the field may
 * show it, and typing may only hide it. save() takes one of two paths. With an id it updates the
 * row with no field checks. Without one it first runs the required-field walk, then inserts.
 * Either path leaves the stored party in m_saved for the list window to show.
 */
#include "masterdata/partyeditdialog.h"

#include "check/taxnumber.h"
#include "masterdata/partywindowkind.h"
#include "masterdata/requiredfields.h"
#include "ui/dialogs.h"
#include "ui/formfield.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// m_kind is held by reference, so the kind must outlive the dialog; buyerWindows() and
// sellerWindows() return function-local statics, which do.
PartyEditDialog::PartyEditDialog(const Database& db, const PartyWindowKind& kind, std::optional<Party> party,
                                 QWidget* parent)
    : QDialog(parent), m_kind(kind), m_store(db, kind.store) {
    // The title says 修改 in both modes, including when adding.
    const QString title = kind.name + QStringLiteral("修改");
    setObjectName(title);
    setWindowTitle(title);

    auto* frame = new QGroupBox(kind.editFrame);
    auto* form = new QFormLayout(frame);
    // Control names get the kind's prefix: with the seller prefix "X_", the name field becomes
    // "X_名称".
    const auto addField = [&](const QString& name, const QString& label) {
        return addFormField(form, kind.fieldPrefix + name, label);
    };
    m_name = addField(QStringLiteral("名称"), QStringLiteral("名称："));
    m_taxId = addField(QStringLiteral("识别号"), QStringLiteral("纳税人识别号："));
    m_taxIdWarning = new QLabel(taxnumber::kWarning);
    m_taxIdWarning->setObjectName(QStringLiteral("识别号提示"));
    m_taxIdWarning->setStyleSheet(QStringLiteral("color: #c00000;"));
    // Hidden at the start; only updateTaxIdWarning(true) can show it.
    m_taxIdWarning->hide();
    form->addRow(QString(), m_taxIdWarning);
    // Shown once the field is left, not at every key while the number is typed; gone as soon as
    // the number passes.
    connect(m_taxId, &QLineEdit::editingFinished, this, [this] { updateTaxIdWarning(true); });
    connect(m_taxId, &QLineEdit::textChanged, this, [this] { updateTaxIdWarning(false); });
    m_addressPhone = addField(QStringLiteral("地址电话"), QStringLiteral("地址、电话："));
    m_bank = addField(QStringLiteral("开户行"), QStringLiteral("开户行及帐号："));
    // Without signatories the three pointers stay nullptr, and every later use checks
    // kind.signatories first.
    if (kind.signatories) {
        m_payee = addField(QStringLiteral("收款人"), QStringLiteral("收款人："));
        m_reviewer = addField(QStringLiteral("复核"), QStringLiteral("复核："));
        m_drawer = addField(QStringLiteral("开票人"), QStringLiteral("开票人："));
    }
    // The hidden field carries the id as text; it is filled in edit mode and after an insert.
    m_idField = addHiddenField(this, QStringLiteral("ID"));
    auto* note = new QLabel(QStringLiteral("*项目如为空，请用空格代替！"));
    note->setStyleSheet(QStringLiteral("color: #c00000;"));
    form->addRow(QString(), note);

    auto* save = new QPushButton(kind.saveCaption);
    save->setObjectName(kind.saveName);
    // The save button is the default, so Enter saves; close is not auto-default, so focusing it
    // does not turn Enter into closing.
    save->setDefault(true);
    auto* close = new QPushButton(kind.closeCaption);
    close->setObjectName(QStringLiteral("Command1"));
    close->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(save, QDialogButtonBox::ActionRole);
    buttons->addButton(close, QDialogButtonBox::RejectRole);
    connect(save, &QPushButton::clicked, this, &PartyEditDialog::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(buttons);
    setMinimumWidth(520);

    // A party switches the dialog to edit mode: m_id set makes save() update instead of insert.
    if (party) {
        m_id = party->id;
        m_idField->setText(QString::number(party->id));
        m_name->setText(party->name);
        m_taxId->setText(party->taxId);
        // A stored number that fails the check shows the warning as soon as the window opens.
        updateTaxIdWarning(true);
        m_addressPhone->setText(party->addressPhone);
        m_bank->setText(party->bank);
        if (kind.signatories) {
            m_payee->setText(party->payee);
            m_reviewer->setText(party->reviewer);
            m_drawer->setText(party->drawer);
        }
    }
}

void PartyEditDialog::updateTaxIdWarning(bool showFailure) {
    // Any problem other than None counts as a failure; the result only toggles the label and never
    // stops a save.
    const bool fails = taxnumber::check(m_taxId->text()) != taxnumber::Problem::None;
    if (!fails)
        m_taxIdWarning->hide();
    else if (showFailure)
        m_taxIdWarning->show();
}

Party PartyEditDialog::fieldValues() const {
    Party p;
    p.name = m_name->text();
    p.taxId = m_taxId->text();
    p.addressPhone = m_addressPhone->text();
    p.bank = m_bank->text();
    if (m_kind.signatories) {
        p.payee = m_payee->text();
        p.reviewer = m_reviewer->text();
        p.drawer = m_drawer->text();
    }
    return p;
}

void PartyEditDialog::save() {
    // Only an empty text is refused, so a name of a single blank passes.
    if (m_kind.requiresName && m_name->text().isEmpty()) {
        showInfo(this, m_kind.name + QStringLiteral("名称不能为空，请输入名称！"));
        m_name->setFocus();
        return;
    }
    Party party = fieldValues();
    // Edit mode skips the required-field walk, so a field emptied here is stored empty.
    if (m_id) {
        party.id = *m_id;
        if (const Status s = m_store.update(party); !s) {
            showDatabaseError(this, s.error());
            return;
        }
        m_saved = party;
        // The modify message uses the kind's own title and an information icon; the add message
        // goes through showInfo.
        Dialogs::current().message(this, Dialogs::Icon::Information, m_kind.modifiedTitle,
                                   m_kind.name + QStringLiteral("修改成功！"));
        accept();
        return;
    }

    // The walk order decides which empty field is filled first: tax id, address and phone, bank,
    // then the signatories.
    QList<RequiredField> required{
        {m_taxId, QStringLiteral("识别号不能为空，如需为空，请用空格代替！")},
        {m_addressPhone, QStringLiteral("地址电话不能为空，如需为空，请用空格代替！")},
        {m_bank, QStringLiteral("开户行不能为空，如需为空，请用空格代替！")}};
    if (m_kind.signatories)
        required += {{m_payee, QStringLiteral("收款人不能为空，如需为空，请用空格代替！")},
                     {m_reviewer, QStringLiteral("复核不能为空，如需为空，请用空格代替！")},
                     {m_drawer, QStringLiteral("开票人行不能为空，如需为空，请用空格代替！")}};
    // Each press fills only one empty field. With the tax id and the bank empty, the first press
    // fills the tax id, the second fills the bank, and the third inserts.
    if (!fillFirstEmpty(this, required))
        return;
    party = fieldValues();
    const Result<qint64> id = m_store.insert(party);
    if (!id) {
        showDatabaseError(this, id.error());
        return;
    }
    // The id the insert returns goes into both the hidden field and m_saved, so the list row
    // carries it.
    party.id = *id;
    m_idField->setText(QString::number(party.id));
    m_saved = party;
    showInfo(this, m_kind.name + QStringLiteral("新增成功！"));
    accept();
}
