#pragma once

#include "printing/invoiceprintdata.h"
#include "workbench/invoicedocument.h"
#include "workbench/invoiceformui.h"

#include <QWidget>

class Database;
class QDialog;
class QTreeWidgetItem;
class TipsPanel;
namespace hemlun {
class RandomSource;
enum class CipherVersion;
} // namespace hemlun

// The invoice on the workbench: the view over the invoice document (InvoiceDocument) with its
// header, cipher area, parties, remarks, totals and lines. The document owns the invoice and its
// life (reading, new, save, delete, voiding, lines, 撤销删除); the form binds its widgets to it: what
// the operator types goes into the document, the fields show what the document holds, and each
// button asks the operator what is to be asked, calls the document and says what came of it.
// Windows of other subsystems are not its business: where one of its buttons opens one (新增购货单位,
// 快速打印), it asks by a signal and the frame window answers.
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
    // Others changed the data (another workstation, a command beside this one): the invoice on
    // screen and the party lists are read anew, unless the operator has typed something not saved
    // yet, which stays as typed (the save decides).
    void showChangesElsewhere();
    // Shows the invoice with this number. False (and the form unchanged) when no
    // invoice has it.
    bool viewInvoice(const QString& number);
    // Shows the latest invoice (greatest 发票号); an empty invoice when there is none.
    void viewLatest();
    // Before the invoice on screen is left: true when it has no unsaved changes or the operator
    // agrees to drop them.
    bool mayLeaveInvoice();
    // 新增发票, as its button starts it.
    void startNewInvoice();

    const InvoiceDocument& document() const { return m_document; }
    // The shown invoice has changes the operator has not saved.
    bool isChanged() const { return m_document.isChanged(); }
    void setChanged(bool changed) { m_document.setChanged(changed); }
    // A new invoice is being entered and has not been inserted.
    bool isAddingNew() const { return m_document.isAddingNew(); }
    // A voided invoice is a record kept as it was: `action` (修改, 删除, 打印 …) is refused, said to
    // the operator, and true returned.
    bool refuseIfVoided(const QString& action);
    // The account logged in, written on what it marks (a voided invoice).
    void setAccount(const QString& account) { m_account = account; }
    const QString& account() const { return m_account; }
    // The number of the stored invoice on screen (empty when none is).
    const QString& shownNumber() const { return m_document.stored().number; }
    // The frame around the invoice's own fields (Frame2).
    QWidget* invoiceFrame() const;

    // The template folder that printing and template editing use.
    const QString& templateFolder() const { return m_templateFolder; }
    void setTemplateFolder(const QString& folder) { m_templateFolder = folder; }

    // The tips area 小贴士, which the frame's menus write to as well.
    TipsPanel& tips() const { return *m_ui.tips; }

    // The invoice on screen, saved or not, with the print choices of the form: what the print
    // jobs print.
    printing::InvoicePrintData printData() const;
    // The same for printing the invoice: a voided invoice prints only as a copy marked 作废 for the
    // file, once the operator has agreed; none when not.
    std::optional<printing::InvoicePrintData> printDataToPrint();

signals:
    // 新增购货单位 / 新增销货单位: the buyer or seller list is to be opened.
    void buyersRequested();
    void sellersRequested();
    // 快速打印.
    void fastPrintRequested();
    // The invoice on screen is to be printed with its preview (a misprint put on the next sheet).
    void printRequested();
    // A word for the status line (a roll of stock running out).
    void statusMessage(const QString& text);
    // 操作记录: the log's rows of the stored invoice `number` are to be shown.
    void historyRequested(const QString& number);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // invoiceform.cpp: the binding and the fields drawn from the document
    void bindFields();
    void connectActions();
    void allowCellEdits();
    void editLineCell(QTreeWidgetItem* item, int column);
    void tell(const QString& text);
    bool askDestructive(const QString& question);
    void reportDatabaseError(const Status& s);
    void openThenReload(QDialog& window);
    void showParts(InvoiceDocument::Parts parts);
    void showHeader();
    void showTotals();
    void showLines();
    void showParties();
    void showChosenParties();
    void showVoidMark();
    void showUndo();
    void selectVersionOption(bool version84);
    void loadTemplateFolder();
    void showWelcome();
    void enableInvoiceButtons(bool on);
    void focusOn(InvoiceDocument::Focus focus);
    int selectedLineIndex() const;

    // invoiceactions.cpp: what the buttons do
    void cancelNewInvoice();
    void saveInvoice();
    void resolveChangedElsewhere(const QString& message);
    void deleteInvoice();
    void undoDeletion();
    void voidShownInvoice();
    void reissueOnNextSheet();
    void cancelVoid();
    void issueRedLetter();
    void showNeighbour(InvoiceDocument::Step step);
    void searchInvoice();
    void generateCipher(hemlun::CipherVersion version);
    void switchVersion(hemlun::CipherVersion version);
    void generateCheckCode();
    void addLine();
    void linesDoubleClicked();
    void deleteSelectedLine();
    void storeLineCell(int row, LineCell cell, int column, const QString& typed);

    const Database& m_db;
    hemlun::RandomSource& m_random;
    QString m_homepage;
    InvoiceFormUi m_ui;

    InvoiceDocument m_document;
    // The fields the operator types into, each with the text of the document it shows.
    QVector<std::pair<QLineEdit*, InvoiceText>> m_textFields;
    QString m_templateFolder;
    QString m_account;
    bool m_templateFolderLoaded = false; // read at the first invoice shown and again on a change elsewhere
};
