#pragma once

#include "printing/invoiceprintdata.h"
#include "workbench/invoiceformui.h"
#include "workbench/invoicestate.h"
#include "workbench/partylist.h"

#include <QWidget>
#include <optional>

class Database;
class QDialog;
class TipsPanel;
namespace hemlun {
class RandomSource;
enum class CipherVersion;
} // namespace hemlun

// The invoice on the workbench: one invoice at a time with its header, cipher area, parties,
// remarks, totals and lines, and every action on that invoice (new, save, delete, navigation and
// search, parties, cipher and check code, the line windows). It owns the shown invoice as typed
// state (InvoiceState) and decides from that, never from what a field displays. Windows of other
// subsystems are not its business: where one of its buttons opens one (新增购货单位, 快速打印), it
// asks by a signal and the frame window answers.
class InvoiceForm : public QWidget {
    Q_OBJECT
public:
    // `random` feeds the cipher area and the check code. `homepage` is the maker's web address of
    // the welcome tip (none: no address line). Shows the latest invoice at once.
    InvoiceForm(const Database& db, hemlun::RandomSource& random, const QString& homepage,
                QWidget* parent = nullptr);
    ~InvoiceForm() override;

    // Shows again the invoice on screen, or the latest when it no longer exists, with
    // the party lists read anew. What the operator has typed and not saved stays: a new invoice
    // keeps all its fields, a changed invoice keeps its header and gets its lines and totals anew.
    void reload();
    // Shows the invoice with this number. False (and the form unchanged) when no
    // invoice has it.
    bool viewInvoice(const QString& number);
    // Shows the latest invoice (greatest 发票号); an empty invoice when there is none.
    void viewLatest();
    // Before the invoice on screen is left: true when it has no unsaved changes or the operator
    // agrees to drop them.
    bool mayLeaveInvoice();

    const InvoiceState& state() const { return m_state; }
    // IsChange: the shown invoice has changes the operator has not saved.
    bool isChanged() const { return m_state.changed; }
    void setChanged(bool changed) { m_state.changed = changed; }
    // IsAddNew: a new invoice is being entered and has not been inserted.
    bool isAddingNew() const { return m_state.addingNew; }
    // The number of the stored invoice on screen (empty when none is).
    const QString& shownNumber() const { return m_state.stored.number; }

    // The template folder that printing and template editing use.
    const QString& templateFolder() const { return m_templateFolder; }
    void setTemplateFolder(const QString& folder) { m_templateFolder = folder; }

    // The tips area 小贴士, which the frame's menus write to as well.
    TipsPanel& tips() const { return *m_ui.tips; }

    // The invoice on screen as displayed, saved or not: what the print jobs print (printdata.cpp).
    printing::InvoicePrintData printData() const;

signals:
    // 新增购货单位 / 新增销货单位: the buyer or seller list is to be opened.
    void buyersRequested();
    void sellersRequested();
    // 快速打印.
    void fastPrintRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // invoiceform.cpp
    void connectActions();
    void tell(const QString& text);
    bool askDestructive(const QString& question);
    void openThenReload(QDialog& window);
    void showKeys();

    // invoiceview.cpp
    void showInvoice(const InvoiceHeader& header);
    void showNoInvoice();
    void showTotals(const QString& totalNet, const QString& totalTax, const QString& total);
    void showDate(const QString& stored);
    void showVersion(const QString& version);
    void selectVersionOption(bool version84);
    void loadTemplateFolder();
    void showCipher(const QString& number);
    void showLines(const QString& number);
    void showWelcome();

    // parties.cpp
    void fillPartyLists(const QString& buyerKey, const QString& sellerKey);
    void refreshPartyLists();
    void chooseBuyer(int index);
    void chooseSeller(int index);
    void showBuyer(const std::optional<Party>& buyer);
    void showSeller(const std::optional<Party>& seller, bool withPeople);

    // invoiceedit.cpp
    void startNewInvoice();
    void cancelNewInvoice();
    void saveInvoice();
    void insertInvoice();
    void updateInvoice();
    void deleteInvoice();
    void enableInvoiceButtons(bool on);
    bool dateIsSet();
    InvoiceHeader headerFromFields() const;
    CipherArea cipherFromFields() const;

    // navigation.cpp
    void showPrevious();
    void showNext();
    void searchInvoice();

    // invoicecodes.cpp
    void generateCipher(hemlun::CipherVersion version);
    void switchVersion(hemlun::CipherVersion version);
    void generateCheckCode();

    // linelist.cpp
    void addLine();
    void linesDoubleClicked();
    void deleteSelectedLine();
    std::optional<InvoiceLine> selectedLine() const;

    const Database& m_db;
    hemlun::RandomSource& m_random;
    QString m_homepage;
    InvoiceFormUi m_ui;
    PartyList m_buyers;
    PartyList m_sellers;

    InvoiceState m_state;
    QString m_templateFolder;
};
