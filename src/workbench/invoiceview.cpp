// Showing one invoice: the reload other windows ask for, and the view of a stored invoice.
#include "workbench/invoiceform.h"

#include "base/datetext.h"
#include "codes/amountincapitals.h"
#include "codes/cipher.h"
#include "pricing/numberrules.h"
#include "store/invoicestore.h"
#include "store/printsettingsstore.h"
#include "ui/dialogs.h"
#include "workbench/linerows.h"
#include "workbench/tipspanel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>

void InvoiceForm::reload() {
    if (m_state.addingNew) {
        // A new invoice exists only on screen: keep every field, offer the parties as they are now.
        refreshPartyLists();
        return;
    }
    const QString shown = m_state.stored.number;
    Result<bool> stillStored = shown.isEmpty() ? Result<bool>(false) : InvoiceStore(m_db).exists(shown);
    if (!stillStored) {
        showDatabaseError(this, stillStored.error());
        return;
    }
    if (*stillStored && m_state.changed) {
        // The operator's unsaved header stays; what other windows change (lines, totals, parties)
        // is shown anew.
        Result<std::optional<InvoiceHeader>> stored = InvoiceStore(m_db).byNumber(shown);
        if (!stored) {
            showDatabaseError(this, stored.error());
            return;
        }
        if (*stored) {
            m_state.stored.totalNet = (*stored)->totalNet;
            m_state.stored.totalTax = (*stored)->totalTax;
            m_state.stored.total = (*stored)->total;
            showTotals((*stored)->totalNet, (*stored)->totalTax, (*stored)->total);
        }
        refreshPartyLists();
        showLines(shown);
    } else {
        if (!*stillStored || !viewInvoice(shown))
            viewLatest();
        m_state.changed = false;
    }
    showWelcome();
}

void InvoiceForm::showWelcome() {
    QString welcome = QStringLiteral("欢迎使用Hemlun软件！");
    // Without an address the tip says no more than the welcome.
    if (!m_homepage.trimmed().isEmpty())
        welcome += QStringLiteral("\n\n网址：") + m_homepage.trimmed();
    tips().setHint(welcome);
}

bool InvoiceForm::viewInvoice(const QString& number) {
    Result<std::optional<InvoiceHeader>> found = InvoiceStore(m_db).byNumber(number);
    if (!found) {
        showDatabaseError(this, found.error());
        return false;
    }
    if (!*found)
        return false;
    showInvoice(**found);
    return true;
}

void InvoiceForm::viewLatest() {
    Result<std::optional<InvoiceHeader>> latest = InvoiceStore(m_db).latest();
    if (!latest) {
        showDatabaseError(this, latest.error());
        return;
    }
    if (*latest)
        showInvoice(**latest);
    else
        showNoInvoice();
}

void InvoiceForm::showInvoice(const InvoiceHeader& header) {
    // Another invoice on screen: nothing the operator typed belongs to it.
    m_state.stored = header;
    m_state.buyerKey = header.buyerId;
    m_state.sellerKey = header.sellerId;
    m_state.changed = false;
    m_ui.number->setText(header.number);
    m_ui.checkCode->setText(header.checkCode);
    showDate(header.date);
    m_ui.areaCode->setText(header.areaCode);
    showTotals(header.totalNet, header.totalTax, header.total);
    m_ui.payee->setText(header.payee);
    m_ui.reviewer->setText(header.reviewer);
    m_ui.drawer->setText(header.drawer);
    for (int i = 0; i < 4; ++i) {
        m_ui.remarks[i]->setText(header.remarks[i]);
        m_ui.remarks[i]->setCursorPosition(0);
    }
    m_ui.storedVersion->setText(header.version);
    showVersion(header.version);
    loadTemplateFolder();
    fillPartyLists(header.buyerId, header.sellerId);
    showKeys();
    showCipher(header.number);
    showLines(header.number);
}

void InvoiceForm::showNoInvoice() {
    m_state.stored = InvoiceHeader();
    m_state.buyerKey.clear();
    m_state.sellerKey.clear();
    m_state.changed = false;
    for (QLineEdit* field : {m_ui.number, m_ui.checkCode, m_ui.areaCode, m_ui.totalNet, m_ui.totalTax,
                             m_ui.total, m_ui.totalInCapitals, m_ui.payee, m_ui.reviewer, m_ui.drawer})
        field->clear();
    for (int i = 0; i < 4; ++i) {
        m_ui.remarks[i]->clear();
        m_ui.cipher[i]->clear();
    }
    m_ui.storedVersion->clear();
    showDate(QDate::currentDate().toString(Qt::ISODate));
    showVersion(QString());
    loadTemplateFolder();
    fillPartyLists(QString(), QString());
    showKeys();
    m_ui.lines->clear();
    m_state.lines.clear();
}

void InvoiceForm::showDate(const QString& stored) {
    const QDate date = hemlun::parseInvoiceDate(stored);
    m_state.dateMissing = !date.isValid();
    const QSignalBlocker quiet(m_ui.date);
    // A date the form cannot read shows as an empty field (the minimum date's blank text), never as
    // the date of the invoice shown before; saving then waits until the operator sets one.
    m_ui.date->setDate(date.isValid() ? date : m_ui.date->minimumDate());
}

void InvoiceForm::showTotals(const QString& totalNet, const QString& totalTax, const QString& total) {
    m_ui.totalNet->setText(hemlun::fixedDecimals(totalNet, 2));
    m_ui.totalTax->setText(hemlun::fixedDecimals(totalTax, 2));
    m_ui.total->setText(hemlun::fixedDecimals(total, 2));
    const hemlun::CapitalsResult capitals =
        hemlun::AmountInCapitals(total.isEmpty() ? QVariant() : QVariant(total));
    if (capitals.error == hemlun::CapitalsResult::Error::OutOfRange)
        Dialogs::current().message(this, Dialogs::Icon::None, hemlun::amountOutOfRangeTitle(),
                                   hemlun::amountOutOfRangeMessage());
    m_ui.totalInCapitals->setText(capitals.text);
    m_ui.totalInCapitals->setToolTip(capitals.text);
    m_ui.totalInCapitals->setCursorPosition(0);
}

void InvoiceForm::showVersion(const QString& version) {
    selectVersionOption(hemlun::cipherVersionOf(version) == hemlun::CipherVersion::V84);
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
}

void InvoiceForm::showCipher(const QString& number) {
    Result<std::optional<CipherArea>> cipher = InvoiceStore(m_db).cipher(number);
    if (!cipher) {
        showDatabaseError(this, cipher.error());
        return;
    }
    for (int i = 0; i < 4; ++i)
        m_ui.cipher[i]->setText(*cipher ? (*cipher)->lines[i] : QString());
}

void InvoiceForm::showLines(const QString& number) {
    m_ui.lines->clear();
    m_state.lines.clear();
    Result<QVector<InvoiceLine>> lines = InvoiceStore(m_db).lines(number);
    if (!lines) {
        showDatabaseError(this, lines.error());
        return;
    }
    m_state.lines = *lines;
    QList<QTreeWidgetItem*> rows;
    for (const InvoiceLine& line : *lines)
        rows << new QTreeWidgetItem(lineRowTexts(line));
    m_ui.lines->addTopLevelItems(rows);
    if (!rows.isEmpty()) {
        m_ui.lines->setCurrentItem(rows.first());
        m_ui.lines->scrollToItem(rows.first());
    }
}
