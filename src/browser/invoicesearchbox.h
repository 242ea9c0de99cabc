#pragma once

#include "store/invoicequery.h"

#include <QDate>
#include <QGroupBox>
#include <QTimer>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

// The search conditions of the invoice browser: the number (any part of it), the invoice dates by a
// named range or typed, the buyer's and the seller's name, the total from … to, the status and the
// 票种.
// Each change asks for the list again once typing pauses; Enter in a field asks at once.
class InvoiceSearchBox : public QGroupBox // Frame1
{
    Q_OBJECT
public:
    // The pause after the last key before the list is read again: short enough that the list
    // follows within 150 ms of the last key on a hundred thousand invoices, long enough that a
    // number typed quickly is read once.
    static constexpr int kTypingPauseMs = 100;

    // `today` is the day the named ranges (本月 …) count from.
    explicit InvoiceSearchBox(const QDate& today, QWidget* parent = nullptr);

    // The conditions as the fields state them.
    InvoiceFilter filter() const;

signals:
    // The conditions changed and typing has paused (`whileTyping`: more keys may follow at once),
    // or Enter was pressed in a field.
    void queryWanted(bool whileTyping);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyNumberCheck();
    void applyDateCheck();
    void presetChosen();
    void datesEdited();
    void changed();
    void queryNow();

    QDate m_today;
    QTimer m_typing;
    bool m_settingDates = false; // the dates follow a chosen range: that is no hand edit

    QLineEdit* m_number = nullptr;
    QCheckBox* m_anyNumber = nullptr;
    QComboBox* m_period = nullptr;
    QDateEdit* m_start = nullptr;
    QDateEdit* m_end = nullptr;
    QCheckBox* m_anyDate = nullptr;
    QLineEdit* m_buyer = nullptr;
    QLineEdit* m_seller = nullptr;
    QLineEdit* m_totalFrom = nullptr;
    QLineEdit* m_totalTo = nullptr;
    QComboBox* m_status = nullptr;
    QComboBox* m_kind = nullptr;
};
