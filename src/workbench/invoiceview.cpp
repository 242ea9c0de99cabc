// Showing one invoice: the reload other windows ask for, the view of a stored invoice, and the
// fields drawn from the document.
#include "workbench/invoiceform.h"

#include "codes/amountincapitals.h"
#include "codes/cipher.h"
#include "store/invoicestore.h"
#include "store/partystore.h"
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
    // Another workstation may have chosen other templates.
    loadTemplateFolder();
    if (m_document.isAddingNew()) {
        // A new invoice exists only on screen: keep every field, offer the parties as they are now.
        refreshPartyLists();
        return;
    }
    const QString shown = m_document.stored().number;
    Result<std::optional<StoredInvoice>> stored = shown.isEmpty()
                                                      ? Result<std::optional<StoredInvoice>>(std::nullopt)
                                                      : invoiceread::byNumber(m_db, shown);
    if (!stored) {
        showDatabaseError(this, stored.error());
        return;
    }
    if (*stored && m_document.isChanged()) {
        // The operator's unsaved header stays; what other windows change (lines, totals, parties)
        // is shown anew.
        m_document.takeLinesAndTotals(**stored);
        refreshPartyLists();
    } else {
        if (*stored)
            showInvoice(**stored);
        else
            viewLatest();
        m_document.setChanged(false);
    }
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

// Shows the invoice read, when there is one; a failed read is reported and changes nothing.
bool InvoiceForm::showRead(const Result<std::optional<StoredInvoice>>& read) {
    if (!read) {
        showDatabaseError(this, read.error());
        return false;
    }
    if (!*read)
        return false;
    showInvoice(**read);
    return true;
}

bool InvoiceForm::viewInvoice(const QString& number) {
    return showRead(invoiceread::byNumber(m_db, number));
}

void InvoiceForm::viewLatest() {
    Result<std::optional<StoredInvoice>> latest =
        invoiceread::read(m_db, invoicerows::latest());
    if (latest && !*latest)
        showNoInvoice();
    else
        showRead(latest);
}

void InvoiceForm::showInvoice(const StoredInvoice& invoice) {
    // Another invoice on screen: nothing the operator typed belongs to it.
    m_document.show(invoice);
    if (!m_templateFolderLoaded)
        loadTemplateFolder();
    showChosenParties(invoice.buyer, invoice.seller);
    readVoidMark();
}

void InvoiceForm::showNoInvoice() {
    m_document.showNone(QDate::currentDate());
    if (!m_templateFolderLoaded)
        loadTemplateFolder();
    showChosenParties(std::nullopt, std::nullopt);
    readVoidMark();
}

void InvoiceForm::showParts(InvoiceDocument::Parts parts) {
    using Part = InvoiceDocument::Part;
    if (parts & Part::Header)
        showHeader();
    if (parts & Part::Cipher) {
        for (int i = 0; i < 4; ++i)
            m_ui.cipher[i]->setText(m_document.invoice().cipher.lines[i]);
    }
    if (parts & Part::Parties)
        showParties();
    if (parts & Part::People) {
        m_ui.payee->setText(m_document.invoice().header.payee);
        m_ui.reviewer->setText(m_document.invoice().header.reviewer);
        m_ui.drawer->setText(m_document.invoice().header.drawer);
    }
    if (parts & Part::Remarks) {
        for (int i = 0; i < 4; ++i) {
            m_ui.remarks[i]->setText(m_document.invoice().header.remarks[i]);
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
