#pragma once

#include "base/result.h"
#include "printing/invoiceprintdata.h"
#include "store/invoiceread.h"

#include <QDate>
#include <QFlags>
#include <QObject>
#include <optional>

class Database;
namespace hemlun {
enum class CipherVersion;
}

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

// The invoice on the workbench as typed state, without any widget: the invoice as the operator
// sees it (saved or not), the invoice last read from or written to the store, whether a new one is
// being entered and whether there are changes to save. It checks and saves through the store and
// gives the print data. Views change it through its setters and redraw the parts it names in
// `changed`; what the operator types into a field is set here and not announced back.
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

    bool isChanged() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }
    bool isAddingNew() const { return m_addingNew; }

    // The date shown: invalid when the stored text cannot be read as one, which the operator must
    // replace before a new invoice is saved; an update keeps the stored text until then.
    QDate date() const;
    bool dateMissing() const { return !date().isValid(); }

    // Shows another invoice as read: nothing typed belongs to it.
    void show(const StoredInvoice& invoice);
    // Shows no invoice: the table is empty. The date is today's.
    void showNone(const QDate& today);
    // The stored invoice as other windows left it: its lines and totals anew, while what the
    // operator typed into its header stays. Its row version is taken too unless its header
    // changed beyond the totals: a save then still meets that change instead of hiding it.
    void takeLinesAndTotals(const StoredInvoice& fresh);
    // Starts a new invoice after `lastEntered` (none: the table is empty): its number proposed from
    // that one's, its area code kept, today's date, version 84, totals 0, no parties. The names the
    // lists show stay.
    void startNew(const std::optional<InvoiceHeader>& lastEntered, const QDate& today);
    // The new invoice goes on the next sheet of the stock: its number and the 发票代码 the sheet
    // bears as its area code, proposed as startNew proposes, so nothing is unsaved yet.
    void proposeSheet(const QString& number, const QString& areaCode);
    void endNew() { m_addingNew = false; }
    // What the operator typed becomes a new invoice being entered, numbered with the first number
    // after `lastEntered` that no invoice holds. The lines, cipher area and check code stay with the
    // stored invoice: the new one has none yet, totals 0.
    void keepAsNew(const std::optional<InvoiceHeader>& lastEntered);

    // What the operator typed. Area code, check code, remarks and people are changes to save.
    void setText(InvoiceText which, const QString& text);
    void setDate(const QDate& date);
    // A cipher area or check code made by the program: changes to save, announced to the views.
    void setCipher(const QStringList& lines);
    void setCheckCode(const QString& code);
    // The version option: a new invoice is stored with it when inserted, a stored one when saved.
    void setVersion(hemlun::CipherVersion version);
    hemlun::CipherVersion version() const;
    // The operator chose a party (none: its name names no party any more). The seller's payee,
    // reviewer and drawer come with it.
    void chooseBuyer(const std::optional<Party>& buyer);
    void chooseSeller(const std::optional<Party>& seller);
    // The names the lists show for the chosen parties, after the lists were read anew.
    void setPartyNames(const QString& buyer, const QString& seller);

    // Inserts a new invoice or updates the stored one, after the checks a save makes, in their
    // order. A refusal changes nothing; the number of a new invoice is stored trimmed. An update
    // writes only over the invoice as it was shown (its row version).
    SaveOutcome save();

    // The print data of the invoice as shown, saved or not.
    printing::InvoicePrintData printData(const printing::PrintChoices& choices) const;

signals:
    void changed(InvoiceDocument::Parts parts);

private:
    QString* textSlot(InvoiceText which);
    SaveOutcome insert();
    SaveOutcome update();
    // The header as saved: the version as its option names it.
    InvoiceHeader headerToSave() const;

    const Database& m_db;
    StoredInvoice m_invoice;
    InvoiceHeader m_stored;
    bool m_changed = false;
    bool m_addingNew = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(InvoiceDocument::Parts)
