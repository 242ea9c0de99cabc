// Showing one invoice: the reload other windows ask for, and the view of a stored invoice.
#include "workbench/mainwindow.h"

#include "codes/amountincapitals.h"
#include "codes/cipher.h"
#include "pricing/numberrules.h"
#include "store/invoicestore.h"
#include "store/printsettingsstore.h"
#include "ui/dialogs.h"
#include "workbench/linerows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>

void MainWindow::reload() {
    if (m_addingNew) {
        // A new invoice exists only on screen: keep every field, offer the parties as they are now.
        refreshPartyLists();
        return;
    }
    Result<bool> stillStored =
        m_shownNumber.isEmpty() ? Result<bool>(false) : InvoiceStore(m_db).exists(m_shownNumber);
    if (!stillStored) {
        showDatabaseError(this, stillStored.error());
        return;
    }
    if (*stillStored && m_changed) {
        // The operator's unsaved header stays; what other windows change (lines, totals, parties)
        // is shown anew.
        Result<std::optional<InvoiceHeader>> stored = InvoiceStore(m_db).byNumber(m_shownNumber);
        if (!stored) {
            showDatabaseError(this, stored.error());
            return;
        }
        if (*stored)
            showTotals((*stored)->totalNet, (*stored)->totalTax, (*stored)->total);
        refreshPartyLists();
        showLines(m_shownNumber);
    } else {
        if (!*stillStored || !viewInvoice(m_shownNumber))
            viewLatest();
        m_changed = false;
    }
    setHint(QStringLiteral("欢迎使用Hemlun软件！\n\n网址：") + m_setup.homepage);
}

bool MainWindow::viewInvoice(const QString& number) {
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

void MainWindow::viewLatest() {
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

void MainWindow::showInvoice(const InvoiceHeader& header) {
    m_ui.number->setText(header.number);
    m_ui.id->setText(QString::number(header.id));
    m_ui.checkCode->setText(header.checkCode);
    if (const QDate date = QDate::fromString(header.date, Qt::ISODate); date.isValid()) {
        const QSignalBlocker quiet(m_ui.date);
        m_ui.date->setDate(date);
    }
    m_ui.areaCode->setText(header.areaCode);
    showTotals(header.totalNet, header.totalTax, header.total);
    m_ui.payee->setText(header.payee);
    m_ui.reviewer->setText(header.reviewer);
    m_ui.drawer->setText(header.drawer);
    for (int i = 0; i < 4; ++i)
        m_ui.remarks[i]->setText(header.remarks[i]);
    m_ui.buyerId->setText(header.buyerId);
    m_ui.sellerId->setText(header.sellerId);
    m_ui.storedVersion->setText(header.version);
    showVersion(header.version);
    loadTemplateFolder();
    fillPartyLists(header.buyerId, header.sellerId);
    showCipher(header.number);
    showLines(header.number);
    m_shownNumber = header.number;
}

void MainWindow::showNoInvoice() {
    for (QLineEdit* field :
         {m_ui.number, m_ui.id, m_ui.checkCode, m_ui.areaCode, m_ui.totalNet, m_ui.totalTax, m_ui.total,
          m_ui.totalInCapitals, m_ui.payee, m_ui.reviewer, m_ui.drawer, m_ui.buyerId, m_ui.sellerId})
        field->clear();
    for (int i = 0; i < 4; ++i) {
        m_ui.remarks[i]->clear();
        m_ui.cipher[i]->clear();
    }
    m_ui.storedVersion->clear();
    {
        const QSignalBlocker quiet(m_ui.date);
        m_ui.date->setDate(QDate::currentDate());
    }
    showVersion(QString());
    loadTemplateFolder();
    fillPartyLists(QString(), QString());
    m_ui.lines->clear();
    m_shownNumber.clear();
}

void MainWindow::showTotals(const QString& totalNet, const QString& totalTax, const QString& total) {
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

void MainWindow::showVersion(const QString& version) {
    selectVersionOption(hemlun::cipherVersionOf(version) == hemlun::CipherVersion::V84);
}

void MainWindow::selectVersionOption(bool version84) {
    m_ui.write84->setEnabled(version84);
    m_ui.write108->setEnabled(!version84);
    (version84 ? m_ui.version84 : m_ui.version108)->setChecked(true);
}

void MainWindow::loadTemplateFolder() {
    Result<QString> folder = PrintSettingsStore(m_db).selectedFolder();
    if (!folder) {
        showDatabaseError(this, folder.error());
        return;
    }
    m_templateFolder = *folder;
}

void MainWindow::showCipher(const QString& number) {
    Result<std::optional<CipherArea>> cipher = InvoiceStore(m_db).cipher(number);
    if (!cipher) {
        showDatabaseError(this, cipher.error());
        return;
    }
    for (int i = 0; i < 4; ++i)
        m_ui.cipher[i]->setText(*cipher ? (*cipher)->lines[i] : QString());
}

void MainWindow::showLines(const QString& number) {
    m_ui.lines->clear();
    Result<QVector<InvoiceLine>> lines = InvoiceStore(m_db).lines(number);
    if (!lines) {
        showDatabaseError(this, lines.error());
        return;
    }
    QList<QTreeWidgetItem*> rows;
    for (const InvoiceLine& line : *lines)
        rows << new QTreeWidgetItem(lineRowTexts(line));
    m_ui.lines->addTopLevelItems(rows);
    if (!rows.isEmpty()) {
        m_ui.lines->setCurrentItem(rows.first());
        m_ui.lines->scrollToItem(rows.first());
    }
}
