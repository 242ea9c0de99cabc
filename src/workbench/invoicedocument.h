#pragma once

#include "base/result.h"
#include "store/invoiceread.h"
#include "store/invoicestore.h"
#include "store/redletterstore.h"
#include "store/voidstore.h"

#include <QDate>
#include <QFlags>
#include <QObject>
#include <functional>
#include <optional>

class Database;
namespace hemlun {
enum class CipherVersion;
class RandomSource;
} // namespace hemlun

// The texts of the shown invoice the operator can type, one per field of the form.
enum class InvoiceText {
    Number,
    AreaCode,
    CheckCode,
    Cipher1,
    Cipher2,
    Cipher3,
    Cipher4,
    BuyerTaxId,
    BuyerAddressPhone,
    BuyerBank,
    SellerTaxId,
    SellerAddressPhone,
    SellerBank,
    Remark1,
    Remark2,
    Remark3,
    Remark4,
    Payee,
    Reviewer,
    Drawer,
};

// The cells of a goods line a clerk may type in the list itself.
enum class LineCell { Quantity, PriceWithTax, Rate };

// The invoice on the workbench and its whole life, without any widget: the invoice as the operator
// sees it (saved or not), the invoice last read from or written to the store, whether a new one is
// being entered, whether there are changes to save, its void mark, and the last deletion 撤销删除
// puts back. It reads, checks, saves, deletes and voids through the store. Views change it through
// its setters and redraw the parts it names in `changed`; what the operator types into a field is
// set here and not announced back. Questions to the operator are asked through the callbacks the
// view passes in; every other word is returned for the view to say.
class InvoiceDocument : public QObject {
    Q_OBJECT
public:
    // The parts a change touches, for the views to redraw.
    enum class Part {
        Header = 0x1,  // number, area code, check code, date, version
        Cipher = 0x2,  // 密码区1 … 密码区4
        Parties = 0x4, // buyer and seller with their keys
        People = 0x8,  // payee, reviewer, drawer
        Remarks = 0x10,
        Totals = 0x20,
        Lines = 0x40,
    };
    Q_DECLARE_FLAGS(Parts, Part)
    static constexpr Parts kWhole = Parts(0x7f);

    // What a save came to, and where the operator is to look when it was refused.
    enum class Focus { None, Number, AreaCode, Buyer, Seller, Date };
    struct SaveOutcome {
        // ChangedElsewhere: the stored invoice changed since it was shown; nothing was written.
        enum class Kind { Inserted, Updated, Refused, ChangedElsewhere, DatabaseError };
        Kind kind = Kind::Refused;
        QString message;
        Focus focus = Focus::None;
        bool saved() const { return kind == Kind::Inserted || kind == Kind::Updated; }
    };

    // A question to the operator whose Yes goes on (and may lose data); false stops.
    using Ask = std::function<bool(const QString& question)>;
    enum class Step { Previous, Next };

    explicit InvoiceDocument(const Database& db, QObject* parent = nullptr);

    // The invoice as the operator sees it, saved or not. Its parties are always present (empty when
    // none is chosen); their names are those the name lists show.
    const StoredInvoice& invoice() const { return m_invoice; }
    // The header last read from or written to the store; id 0 and an empty number when none is
    // shown (an empty table, or a new invoice not yet inserted).
    const InvoiceHeader& stored() const { return m_stored; }
    bool hasStoredInvoice() const { return m_stored.id != 0; }
    // The keys the invoice stores for its buyer (购货ID) and seller (销货ID).
    const QString& buyerKey() const { return m_invoice.header.buyerId; }
    const QString& sellerKey() const { return m_invoice.header.sellerId; }
    // The chosen parties as the pickers offer them: none when no party is chosen or the key names
    // no party any more.
    std::optional<Party> chosenBuyer() const;
    std::optional<Party> chosenSeller() const;

    bool isChanged() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }
    bool isAddingNew() const { return m_addingNew; }
    // The stored invoice shown was voided: it is kept as it was and no longer changed.
    bool isVoided() const { return m_voidMark.has_value() && !m_addingNew; }
    const std::optional<VoidMark>& voidMark() const { return m_voidMark; }
    // The shown invoice is a red-letter invoice: the original it corrects and the notice's number.
    const std::optional<RedLetterLink>& redLetterLink() const { return m_redLetterLink; }
    bool isRedLetter() const { return m_redLetterLink.has_value() && !m_addingNew; }
    // The red-letter invoices issued against the shown invoice, in the order they were entered.
    const QStringList& redLetters() const { return m_redLetters; }

    // The date shown: invalid when the stored text cannot be read as one, which the operator must
    // replace before a new invoice is saved; an update keeps the stored text until then.
    QDate date() const;
    bool dateMissing() const { return !date().isValid(); }

    // --- What is shown (invoicedocument.cpp)

    // Shows another invoice as read, with its void mark: nothing typed belongs to it.
    Status show(const StoredInvoice& invoice);
    // Shows no invoice: the table is empty. The date is today's.
    void showNone(const QDate& today);
    // Shows the latest invoice (greatest 发票号), or none when the table is empty.
    Status showLatest();
    // Shows the invoice with this number; false, and nothing changed, when no invoice has it.
    Result<bool> showNumber(const QString& number);
    // The invoice before or after the stored one shown, in the order of entry, as read (none at
    // either end, or when no stored invoice is shown). The view shows it once the operator may
    // leave the invoice on screen.
    Result<std::optional<StoredInvoice>> neighbour(Step step) const;
    // The stored invoice as other windows left it. A new invoice stays as typed. A changed one keeps
    // its header and takes its lines and totals anew; otherwise it is shown as stored, or the latest
    // when it is gone.
    Status reread();
    // The stored invoice as other windows left it: its lines and totals anew, while what the
    // operator typed into its header stays. Its row version is taken too unless its header
    // changed beyond the totals: a save then still meets that change instead of hiding it.
    void takeLinesAndTotals(const StoredInvoice& fresh);

    // --- What the operator types (invoicedocument.cpp)

    // Area code, check code, remarks and people are changes to save.
    void setText(InvoiceText which, const QString& text);
    void setDate(const QDate& date);
    // A cipher area or check code made by the program: changes to save, announced to the views.
    void setCipher(const QStringList& lines);
    void setCheckCode(const QString& code);
    // The version option: a new invoice is stored with it when inserted, a stored one when saved.
    void setVersion(hemlun::CipherVersion version);
    // 票种: 专用发票 or 普通发票.
    void setKind(const QString& kind);
    hemlun::CipherVersion version() const;
    // The operator chose a party (none: its name names no party any more). The seller's payee,
    // reviewer and drawer come with it.
    void chooseBuyer(const std::optional<Party>& buyer);
    void chooseSeller(const std::optional<Party>& seller);
    // The same for the party with key `id`, as stored now.
    Status chooseBuyer(qint64 id);
    Status chooseSeller(qint64 id);
    // The names of the chosen parties as they are stored now (a party renamed meanwhile shows, and
    // prints, under its new name); a party gone leaves no name.
    Status rereadPartyNames();
    // The names the lists show for the chosen parties.
    void setPartyNames(const QString& buyer, const QString& seller);

    // --- A new invoice, saving and voiding (invoicesaving.cpp)

    // Starts a new invoice after `lastEntered` (none: the table is empty): its number proposed from
    // that one's, its area code kept, today's date, version 84, totals 0, no parties. The names the
    // lists show stay.
    void startNew(const std::optional<InvoiceHeader>& lastEntered, const QDate& today);
    // The same after the invoice entered last; where the office keeps a ledger of its stock, the
    // new invoice goes on the next sheet of the oldest roll with sheets left. Returns the word for
    // the status line when that roll is running out (empty otherwise).
    Result<QString> startNew(const QDate& today);
    // The new invoice goes on the next sheet of the stock: its number and the 发票代码 the sheet
    // bears as its area code, proposed as startNew proposes, so nothing is unsaved yet.
    void proposeSheet(const QString& number, const QString& areaCode);
    // Leaves the new invoice unsaved and shows the latest as stored.
    Status cancelNew();
    void endNew() { m_addingNew = false; }
    // What the operator typed becomes a new invoice being entered, numbered with the first number
    // after `lastEntered` that no invoice holds. The lines, cipher area and check code stay with the
    // stored invoice: the new one has none yet, totals 0.
    void keepAsNew(const std::optional<InvoiceHeader>& lastEntered);
    // The same after the invoice entered last.
    Status keepAsNew();
    // Whether the new invoice's number is a sheet of an entered roll, or may go without one: an
    // office that enters no rolls, and a number the save refuses anyway, need no question.
    Result<bool> numberIsOnStock() const;

    // Inserts a new invoice or updates the stored one, after the checks a save makes, in their
    // order. A refusal changes nothing; the number of a new invoice is stored trimmed. An update
    // writes only over the invoice as it was shown (its row version). Saved, the invoice is shown
    // as stored.
    SaveOutcome save();
    // After a save met another workstation's change: the stored invoice as it is now, or the
    // latest when it is gone.
    Status showStoredAgain();

    // Marks the stored invoice shown voided, by `account` on this workstation, now.
    Status markVoided(const QString& reason, const QString& account);
    // 取消作废: the voided invoice shown is a normal invoice again, when it was voided this month
    // (ErrorKind::Refused, saying why, otherwise).
    Status cancelVoid();
    // 改号重打: the stored invoice shown was misprinted. It is voided (打印错误) by `account`, and a
    // copy goes onto the next sheet of the stock (with no roll entered: the first number after the
    // last entered that no invoice holds): the same lines, parties, remarks and people, today's
    // date, and a cipher area and check code made by `random` as for a new invoice. Both are one
    // write. The copy is shown afterwards; its number is returned.
    Result<QString> reissueOnNextSheet(const QString& account, hemlun::RandomSource& random);

    // --- Red-letter invoices (redletter.cpp)

    // 开具红字发票: a red-letter invoice against the stored invoice shown, under the notice
    // `noticeNumber` (红字信息表编号): on the next sheet as 改号重打 puts a copy, with the same lines,
    // parties, remarks and people, every quantity and amount negative (prices as they were), and linked
    // to the original's 发票代码 and 发票号. ErrorKind::Refused, saying why, when the original cannot take
    // it (voided, itself red-letter, or credited already so far that this one would take more than it
    // has left). The red-letter invoice is shown afterwards; its number is returned.
    Result<QString> issueRedLetter(const QString& noticeNumber, hemlun::RandomSource& random);

    // --- Deleting and putting back (invoiceremoval.cpp)

    // Deletes the stored invoice shown, whatever has been typed into its number since; when another
    // workstation changed it since it was shown, only once `again` agrees. The latest invoice is
    // shown afterwards (also when it had gone already: ErrorKind::NotFound). ErrorKind::Refused:
    // the operator declined (no text), or the invoice is kept as a tax record (why, as whyKept says).
    Status deleteShown(const Ask& again);
    // Why the shown invoice may not be deleted (voided, red-letter, or credited by red-letter
    // invoices); empty text when it may.
    Result<QString> whyKept() const;
    // The goods line at `index` of the shown invoice, as its row lists it, under the invoice's
    // stored number (a trimmed number would rewrite the totals of no invoice).
    std::optional<InvoiceLine> lineAt(int index) const;
    // Deletes the line at `index` with the totals of its invoice, while the invoice is as shown;
    // changed elsewhere since, only once `again` agrees (ErrorKind::Conflict when it does not).
    Status deleteLine(int index, const Ask& again);
    // What 撤销删除 would put back, for its button: empty when nothing.
    QString undoLabel() const;
    // Puts the last invoice or line deleted back under its keys, and shows its invoice.
    Status undoDeletion();

    // --- Lines typed in the list (linecells.cpp)

    // Stores `typed` into a cell of the line at `index`, the other amounts derived and checked as the
    // line window does. ErrorKind::Refused (with the word to say) when the typed value cannot stand; nothing happens when
    // the cell is unchanged.
    Status storeLineCell(int index, LineCell cell, const QString& typed);

signals:
    void changed(InvoiceDocument::Parts parts);
    // Another invoice is on screen (or none, or a new one started): the views set their pickers
    // from the chosen parties and their marks from the void mark.
    void shown();
    // What 撤销删除 would put back has changed.
    void undoChanged();
    // Reading the invoice anew after an action failed: the action's own outcome stands as returned,
    // and the views say this error.
    void readFailed(const QString& error);

private:
    // 版本 as stored: "84" or "108".
    static QString versionText(hemlun::CipherVersion version);
    QString* textSlot(InvoiceText which);
    SaveOutcome insert();
    SaveOutcome update();
    // The header as saved: the version as its option names it.
    InvoiceHeader headerToSave() const;
    // The void mark and the red-letter side of the stored invoice shown.
    Status readMarks();
    // The stored invoice shown, as a new invoice on the next sheet (or the first free number after the
    // last entered) dated today, with a cipher area and check code made by `random`.
    Result<InvoiceRows> copyForNextSheet(hemlun::RandomSource& random) const;
    // After an action: a read that failed is said through readFailed.
    void reportRead(const Status& read);
    void keepForUndo(std::optional<InvoiceRows> invoice, std::optional<InvoiceLine> line);

    const Database& m_db;
    StoredInvoice m_invoice;
    InvoiceHeader m_stored;
    std::optional<VoidMark> m_voidMark;
    std::optional<RedLetterLink> m_redLetterLink;
    QStringList m_redLetters;
    bool m_changed = false;
    bool m_addingNew = false;
    // What 撤销删除 puts back: one of the two, until the program closes.
    std::optional<InvoiceRows> m_deletedInvoice;
    std::optional<InvoiceLine> m_deletedLine;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(InvoiceDocument::Parts)
