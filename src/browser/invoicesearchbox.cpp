/*
 * Builds the invoice browser's search fields and turns them into an InvoiceFilter on request.
 * Every change restarts one single-shot timer whose timeout emits queryWanted(true), while Enter
 * in a text or date field stops the timer and emits queryWanted(false). A chosen named range
 * writes both dates under m_settingDates, and a hand edit to the dates moves the combo to the
 * matching range. While a 不限 box is checked, its fields are disabled and filter() leaves them out.
 */
#include "browser/invoicesearchbox.h"

#include "base/daterangepreset.h"
#include "browser/browsercolumns.h"
#include "browser/listsummary.h"
#include "store/invoicekinds.h"
#include "ui/numberinput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

using hemlun::DateRangePreset;

// Shown in the disabled number field while its 不限 box is checked; filter() ignores the field then,
// so this text never reaches the query.
const QString kAnyNumber = QStringLiteral("不限");

// The named ranges of the drop-down, in its order: 本月 … 上年, 自定义. "Any date" is the 不限 box.
constexpr DateRangePreset kPresets[] = {DateRangePreset::ThisMonth,   DateRangePreset::LastMonth,
                                        DateRangePreset::ThisQuarter, DateRangePreset::LastQuarter,
                                        DateRangePreset::ThisYear,    DateRangePreset::LastYear,
                                        DateRangePreset::Custom};

// The status filter's entries, in its order: 全部 first, which narrows nothing.
const std::optional<InvoiceStatus> kStatuses[] = {std::nullopt, InvoiceStatus::Normal, InvoiceStatus::Voided,
                                                  InvoiceStatus::RedLetter};

// The 票种 filter's first entry, which narrows nothing; the kinds follow in their usual order.
const QString kAnyKind = QStringLiteral("全部");

// Any preset missing from kPresets maps to the last entry, so a range with no listed name shows as
// 自定义.
int indexOf(DateRangePreset preset) {
    for (int i = 0; i < int(std::size(kPresets)); ++i)
        if (kPresets[i] == preset)
            return i;
    return int(std::size(kPresets)) - 1;
}

QDateEdit* makeDate(const QString& name) {
    auto* edit = new QDateEdit;
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    return edit;
}

QLineEdit* makeText(const QString& name, const QString& placeholder) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    edit->setClearButtonEnabled(true);
    return edit;
}

QLineEdit* makeAmount(const QString& name) {
    auto* edit = makeText(name, QString());
    // A sign, digits and at most two decimals: whatever the field holds is an amount or on its way.
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?\\d{0,15}(\\.\\d{0,2})?")), edit));
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(120);
    return edit;
}

} // namespace

InvoiceSearchBox::InvoiceSearchBox(const QDate& today, QWidget* parent)
    : QGroupBox(QStringLiteral("已开发票搜索条件"), parent), m_today(today) {
    setObjectName(QStringLiteral("Frame1"));
    // One single-shot timer serves every field: each change restarts it, and its timeout asks for
    // the list with whileTyping set.
    m_typing.setSingleShot(true);
    m_typing.setInterval(kTypingPauseMs);
    connect(&m_typing, &QTimer::timeout, this, [this] { emit queryWanted(true); });

    m_number = new QLineEdit;
    m_number->setObjectName(QStringLiteral("发票号"));
    m_number->setToolTip(QStringLiteral("发票号中含有的数字"));
    // Digits only, typed or pasted: a paste holding anything else is refused whole.
    m_number->setValidator(new DigitsValidator(m_number));
    m_number->setMaximumWidth(140);
    m_anyNumber = new QCheckBox(QStringLiteral("不限"));
    m_anyNumber->setObjectName(QStringLiteral("Check1"));
    m_anyNumber->setChecked(true);

    m_period = new QComboBox;
    m_period->setObjectName(QStringLiteral("日期范围"));
    for (DateRangePreset preset : kPresets)
        m_period->addItem(hemlun::dateRangePresetNames().at(int(preset)));
    m_start = makeDate(QStringLiteral("StartTime"));
    m_end = makeDate(QStringLiteral("OverTime"));
    m_anyDate = new QCheckBox(QStringLiteral("不限"));
    m_anyDate->setObjectName(QStringLiteral("Check2"));
    m_anyDate->setChecked(true);

    m_buyer = makeText(QStringLiteral("购货单位"), QStringLiteral("名称中含有的文字，空为不限"));
    m_seller = makeText(QStringLiteral("销货单位"), QStringLiteral("名称中含有的文字，空为不限"));
    m_totalFrom = makeAmount(QStringLiteral("总金额从"));
    m_totalTo = makeAmount(QStringLiteral("总金额至"));
    m_status = new QComboBox;
    m_status->setObjectName(QStringLiteral("状态"));
    m_status->setAccessibleName(QStringLiteral("状态"));
    for (const std::optional<InvoiceStatus>& status : kStatuses)
        m_status->addItem(status ? browsercolumns::statusText(*status) : QStringLiteral("全部"));
    m_kind = new QComboBox;
    m_kind->setObjectName(QStringLiteral("票种筛选"));
    m_kind->setAccessibleName(QStringLiteral("票种"));
    m_kind->addItem(kAnyKind);
    // Index 0 is kAnyKind; filter() sets the kind from the entry's text only for later entries.
    m_kind->addItems(invoicekinds::invoiceKinds());
    // Alt+K: the window's buttons hold S, D and R.
    auto* kindLabel = new QLabel(QStringLiteral("票种(&K)："));
    kindLabel->setBuddy(m_kind);

    auto* first = new QHBoxLayout;
    first->addWidget(new QLabel(QStringLiteral("发票号：")));
    first->addWidget(m_number, 1);
    first->addWidget(m_anyNumber);
    first->addSpacing(16);
    first->addWidget(new QLabel(QStringLiteral("开票日期：")));
    first->addWidget(m_period);
    first->addWidget(m_start);
    first->addWidget(new QLabel(QStringLiteral("至")));
    first->addWidget(m_end);
    first->addWidget(m_anyDate);
    first->addStretch();
    auto* second = new QHBoxLayout;
    second->addWidget(new QLabel(QStringLiteral("购货单位：")));
    second->addWidget(m_buyer, 2);
    second->addSpacing(16);
    second->addWidget(new QLabel(QStringLiteral("销货单位：")));
    second->addWidget(m_seller, 2);
    second->addSpacing(16);
    second->addWidget(new QLabel(QStringLiteral("总金额 从")));
    second->addWidget(m_totalFrom, 1);
    second->addWidget(new QLabel(QStringLiteral("至")));
    second->addWidget(m_totalTo, 1);
    second->addSpacing(16);
    second->addWidget(new QLabel(QStringLiteral("状态：")));
    second->addWidget(m_status);
    second->addSpacing(16);
    second->addWidget(kindLabel);
    second->addWidget(m_kind);
    auto* rows = new QVBoxLayout(this);
    rows->addLayout(first);
    rows->addLayout(second);

    // The pickers open on the current month: 本月 until another range is chosen.
    m_period->setCurrentIndex(indexOf(DateRangePreset::ThisMonth));
    // The initial state is applied before the connects below, so filling the dates and showing 不限
    // starts no timer. applyNumberCheck puts 不限 into the disabled field, and applyDateCheck
    // disables the range and both dates.
    presetChosen();
    applyNumberCheck();
    applyDateCheck();

    connect(m_anyNumber, &QCheckBox::toggled, this, [this] {
        applyNumberCheck();
        changed();
    });
    connect(m_anyDate, &QCheckBox::toggled, this, [this] {
        applyDateCheck();
        changed();
    });
    connect(m_status, &QComboBox::currentIndexChanged, this, &InvoiceSearchBox::changed);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &InvoiceSearchBox::changed);
    // Connected to activated, which fires only on the operator's choice, so the index datesEdited
    // sets does not feed back into presetChosen.
    connect(m_period, &QComboBox::activated, this, [this] {
        presetChosen();
        changed();
    });
    for (QDateEdit* date : {m_start, m_end}) {
        // dateChanged fires for hand edits and for presetChosen's setDate alike; m_settingDates is
        // what tells them apart.
        connect(date, &QDateEdit::dateChanged, this, &InvoiceSearchBox::datesEdited);
        // Enter in a date field queries as it does in the text fields.
        date->installEventFilter(this);
    }
    for (QLineEdit* text : {m_number, m_buyer, m_seller, m_totalFrom, m_totalTo}) {
        // textEdited, unlike textChanged, is not emitted by setText, so applyNumberCheck writing
        // 不限 or clearing the field adds no change of its own; the toggled handler calls changed()
        // itself.
        connect(text, &QLineEdit::textEdited, this, &InvoiceSearchBox::changed);
        connect(text, &QLineEdit::returnPressed, this, &InvoiceSearchBox::queryNow);
    }
}

InvoiceFilter InvoiceSearchBox::filter() const {
    InvoiceFilter f;
    if (!m_anyNumber->isChecked())
        f.numberContains = m_number->text(); // empty: any number
    if (!m_anyDate->isChecked()) {
        f.from = m_start->date();
        f.to = m_end->date();
    }
    f.buyerContains = m_buyer->text().trimmed();
    f.sellerContains = m_seller->text().trimmed();
    f.totalFromCents = listsummary::typedCents(m_totalFrom->text());
    f.totalToCents = listsummary::typedCents(m_totalTo->text());
    // qBound keeps the lookup inside kStatuses even when the combo reports -1 for no current
    // entry.
    f.status = kStatuses[qBound(0, m_status->currentIndex(), int(std::size(kStatuses)) - 1)];
    if (m_kind->currentIndex() > 0)
        f.kind = m_kind->currentText();
    return f;
}

void InvoiceSearchBox::applyNumberCheck() {
    const bool any = m_anyNumber->isChecked();
    m_number->setEnabled(!any);
    // Unchecking empties the field, removing 不限, and moves the focus there for typing; checking
    // shows 不限 in the disabled field.
    m_number->setText(any ? kAnyNumber : QString());
    if (!any)
        m_number->setFocus();
}

void InvoiceSearchBox::applyDateCheck() {
    const bool any = m_anyDate->isChecked();
    m_period->setEnabled(!any);
    m_start->setEnabled(!any);
    m_end->setEnabled(!any);
}

void InvoiceSearchBox::presetChosen() {
    const DateRangePreset preset =
        kPresets[qBound(0, m_period->currentIndex(), int(std::size(kPresets)) - 1)];
    if (preset == DateRangePreset::Custom)
        return; // the dates stay as they are, to be changed by hand
    const auto [first, last] = hemlun::dateRangeOf(preset, m_today);
    // The flag makes datesEdited return for both setDate calls. Otherwise the first would run
    // presetOf on the new start and the old end, and could set the combo to another range or 自定义
    // before the second date arrives.
    m_settingDates = true;
    m_start->setDate(first);
    m_end->setDate(last);
    m_settingDates = false;
}

void InvoiceSearchBox::datesEdited() {
    if (m_settingDates)
        return;
    // A hand edit moves the combo to the range the two dates form, or to 自定义 when that range is
    // not in kPresets; a query is asked for only while the dates filter.
    m_period->setCurrentIndex(indexOf(hemlun::presetOf(m_start->date(), m_end->date(), m_today)));
    if (!m_anyDate->isChecked())
        changed();
}

// With kTypingPauseMs at 100, keys 60 ms apart keep restarting the timer, and the list is read
// once, 100 ms after the last key.
void InvoiceSearchBox::changed() {
    m_typing.start(); // restarts: the list is read once the typing pauses
}

void InvoiceSearchBox::queryNow() {
    // Stopped first, so a pause still pending does not emit a second queryWanted after this one.
    m_typing.stop();
    emit queryWanted(false);
}

bool InvoiceSearchBox::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == m_start || watched == m_end) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            queryNow();
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}
