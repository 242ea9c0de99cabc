#pragma once

#include "printing/invoiceprintdata.h"
#include "store/records.h"
#include "workbench/mainwindowui.h"
#include "workbench/partylist.h"

#include <QMainWindow>
#include <memory>
#include <optional>

class Database;
class QDialog;
namespace printing {
class PrintActions;
}
namespace hemlun {
class RandomSource;
enum class CipherVersion;
} // namespace hemlun

// Where the main window finds what lies outside the database.
struct WorkbenchSetup {
    QString dataFolder; // the program folder: template folders lie below it
    QString homepage;   // the maker's web address shown in the welcome hint
};

// The operator's workbench: one invoice at a time with its header, cipher area, parties, remarks,
// totals and lines, and every action on it. Other windows are opened from here and never reach
// into it; when they have changed data, the window reloads.
class MainWindow : public QMainWindow // 主界面
{
    Q_OBJECT
public:
    // `random` feeds the cipher area and the check code: the clock-seeded source in the program, a
    // scripted one in tests. Loads the latest invoice at once (the window stays hidden).
    MainWindow(const Database& db, hemlun::RandomSource& random, WorkbenchSetup setup = {},
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Form_Load: shows again the invoice on screen, or the latest when it no longer exists, with
    // the party lists read anew. What the operator has typed and not saved stays: a new invoice
    // keeps all its fields, a changed invoice keeps its header and gets its lines and totals anew.
    void reload();
    // ViewData: shows the invoice with this number. False (and the window unchanged) when no
    // invoice has it.
    bool viewInvoice(const QString& number);
    // Shows the latest invoice (greatest 发票号); an empty invoice when there is none.
    void viewLatest();

    // IsChange: the shown invoice has changes the operator has not saved.
    bool isChanged() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }
    // IsAddNew: a new invoice is being entered and has not been inserted.
    bool isAddingNew() const { return m_addingNew; }
    // The number of the stored invoice on screen (empty when none is).
    const QString& shownNumber() const { return m_shownNumber; }

    // TempUrl: the template folder that printing and template editing use.
    const QString& templateFolder() const { return m_templateFolder; }
    void setTemplateFolder(const QString& folder) { m_templateFolder = folder; }
    const QString& dataFolder() const { return m_setup.dataFolder; }

    // The tips area 小贴士.
    void setHint(const QString& text);
    QString hint() const;

    // The invoice on screen as displayed, saved or not: what the print jobs print.
    printing::InvoicePrintData printData() const;
    // The print jobs of the print menu and 快速打印 (tests replace how a preview is shown).
    printing::PrintActions& printActions() { return *m_print; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // mainwindow.cpp
    void connectActions();
    void tell(const QString& text);
    bool ask(const QString& question);
    void openThenReload(QDialog& window);

    // invoiceview.cpp
    void showInvoice(const InvoiceHeader& header);
    void showNoInvoice();
    void showTotals(const QString& totalNet, const QString& totalTax, const QString& total);
    void showVersion(const QString& version);
    void selectVersionOption(bool version84);
    void loadTemplateFolder();
    void showCipher(const QString& number);
    void showLines(const QString& number);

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

    // invoiceprint.cpp
    void connectPrinting();

    // linelist.cpp
    void addLine();
    void linesDoubleClicked();
    void deleteSelectedLine();
    std::optional<InvoiceLine> selectedLine() const;

    const Database& m_db;
    hemlun::RandomSource& m_random;
    WorkbenchSetup m_setup;
    MainWindowUi m_ui;
    PartyList m_buyers;
    PartyList m_sellers;

    bool m_changed = false;   // IsChange
    bool m_addingNew = false; // IsAddNew
    QString m_shownNumber;
    QString m_templateFolder; // TempUrl
    QString m_hint;           // the text of 小贴士 as set, before it is laid out
    std::unique_ptr<printing::PrintActions> m_print;
};
