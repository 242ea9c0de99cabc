/*
 * Lets the operator pick an installed printer, edit its horizontal and vertical offsets and
 * scales, save them per printer through CalibrationStore, and print a calibration page with the
 * values shown. m_shownIndex says which printer the boxes' values belong to, and m_loaded holds
 * those values as last loaded or saved; comparing shown() with m_loaded tells unsaved edits.
 * Switching printers goes through settleUnsaved before load, and both save and printPage pass the
 * values through refuseOutOfLimits first.
 */
#include "printing/calibrationpanel.h"

#include "printing/calibrationpage.h"
#include "printing/printercalibration.h"
#include "store/calibrationstore.h"
#include "ui/dialogs.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace printing {
namespace {

// Enter in a value box takes the typed value and nothing more: passed on, it would press the
// window's default button and save and close the print options.
class ValueBox : public QDoubleSpinBox {
public:
    using QDoubleSpinBox::QDoubleSpinBox;

protected:
    // The spin box handles the key first, so the typed text becomes the value; accepting
    // afterwards only stops the key from travelling on to the window.
    void keyPressEvent(QKeyEvent* event) override {
        QDoubleSpinBox::keyPressEvent(event);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            event->accept();
    }
};

// Every value box edits tenths: one decimal with 0.1 steps, and holding an arrow speeds the steps
// up. The object name given here is what refuseOutOfLimits searches for to put the cursor on a bad
// value.
QDoubleSpinBox* valueBox(const QString& name, double low, double high, const QString& suffix,
                         QWidget* parent) {
    auto* box = new ValueBox(parent);
    box->setObjectName(name);
    box->setDecimals(1);
    box->setSingleStep(0.1);
    box->setRange(low, high);
    box->setSuffix(suffix);
    box->setAccelerated(true);
    return box;
}

// The boxes take more than the limits, so that a value typed past them stays as typed and is
// refused with a message on saving or printing, never cut back without a word.
constexpr double kTypingLimit = 999.9;

const QString kAdvice = QStringLiteral("正值使打印内容向右、向下移动；缩放以纸张左上角为基准。"
                                       "先打印校准页，量出十字线的位置再填写。");

} // namespace

CalibrationPanel::CalibrationPanel(const Database& db, PrinterAccess printers, QWidget* parent)
    : QGroupBox(QStringLiteral("打印机校准"), parent), m_db(db), m_printers(std::move(printers)) {
    setObjectName(QStringLiteral("打印机校准"));

    m_printer = new QComboBox(this);
    m_printer->setObjectName(QStringLiteral("校准打印机"));
    m_printer->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_printer->setMinimumContentsLength(24);
    const QString mm = QStringLiteral(" 毫米");
    const QString percent = QStringLiteral(" %");
    // Offsets may go either way and scales only from zero upward; the real limits are checked by
    // outOfLimits on saving or printing.
    m_offsetX = valueBox(QStringLiteral("左右偏移"), -kTypingLimit, kTypingLimit, mm, this);
    m_offsetY = valueBox(QStringLiteral("上下偏移"), -kTypingLimit, kTypingLimit, mm, this);
    m_scaleX = valueBox(QStringLiteral("横向缩放"), 0, kTypingLimit, percent, this);
    m_scaleY = valueBox(QStringLiteral("纵向缩放"), 0, kTypingLimit, percent, this);
    m_note = new QLabel(kAdvice, this);
    m_note->setObjectName(QStringLiteral("校准说明"));
    m_note->setWordWrap(true);
    m_save = new QPushButton(QStringLiteral("保存校准"), this);
    m_save->setObjectName(QStringLiteral("保存校准"));
    // Without autoDefault a focused button does not become the default one, so Enter in the window
    // never presses save or print.
    m_save->setAutoDefault(false);
    m_print = new QPushButton(QStringLiteral("打印校准页"), this);
    m_print->setObjectName(QStringLiteral("打印校准页"));
    m_print->setAutoDefault(false);

    // Four columns: captions in 0 and 2, fields in 1 and 3, the two field columns sharing the
    // spare width; the printer choice spans columns 1 to 3.
    auto* grid = new QGridLayout(this);
    auto addLabelled = [&](const QString& caption, QWidget* field, int row, int column, int span = 1) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        grid->addWidget(label, row, column);
        grid->addWidget(field, row, column + 1, 1, span);
    };
    addLabelled(QStringLiteral("打印机："), m_printer, 0, 0, 3);
    addLabelled(QStringLiteral("左右偏移："), m_offsetX, 1, 0);
    addLabelled(QStringLiteral("上下偏移："), m_offsetY, 1, 2);
    addLabelled(QStringLiteral("横向缩放："), m_scaleX, 2, 0);
    addLabelled(QStringLiteral("纵向缩放："), m_scaleY, 2, 2);
    grid->addWidget(m_note, 3, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_print);
    grid->addLayout(buttons, 4, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    const QStringList installed = m_printers.installedPrinters();
    m_printer->addItems(installed);
    // With no printer every control is disabled and m_shownIndex stays -1, which makes
    // settleUnsaved answer true at once.
    if (installed.isEmpty()) {
        m_note->setText(QStringLiteral("本机没有安装打印机，无法校准。安装打印机后再打开本窗口。"));
        fill(uncalibrated(QString()));
        for (QWidget* w : std::initializer_list<QWidget*>{m_printer, m_offsetX, m_offsetY, m_scaleX, m_scaleY,
                                                          m_save, m_print})
            w->setEnabled(false);
    } else {
        // Set before load, because load records shown(), which names the printer at m_shownIndex.
        m_shownIndex = 0;
        load(installed.first());
    }

    // Connected only after the list is filled, so the first entry becoming current does not run
    // choosePrinter.
    connect(m_printer, &QComboBox::currentIndexChanged, this, &CalibrationPanel::choosePrinter);
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (save())
            showInfo(this, QStringLiteral("打印机“%1”的校准已保存！").arg(m_loaded.printer));
    });
    connect(m_print, &QPushButton::clicked, this, &CalibrationPanel::printPage);
}

// Names the printer by m_shownIndex, not by the combo's current index: while choosePrinter runs,
// the combo already shows the new printer but the boxes still hold the previous one's values.
PrinterCalibration CalibrationPanel::shown() const {
    return PrinterCalibration{m_printer->itemText(m_shownIndex), m_offsetX->value(), m_offsetY->value(),
                              m_scaleX->value(), m_scaleY->value()};
}

void CalibrationPanel::fill(const PrinterCalibration& c) {
    m_offsetX->setValue(c.offsetXMm);
    m_offsetY->setValue(c.offsetYMm);
    m_scaleX->setValue(c.scaleXPercent);
    m_scaleY->setValue(c.scaleYPercent);
}

void CalibrationPanel::load(const QString& printer) {
    // A stored record fills the boxes; no record, or a database error after its message, falls
    // back to the uncalibrated values for this printer.
    Result<std::optional<PrinterCalibration>> stored = CalibrationStore(m_db).find(printer);
    if (!stored)
        showDatabaseError(this, stored.error());
    fill(stored ? stored->value_or(uncalibrated(printer)) : uncalibrated(printer));
    // As the boxes show it, so that a stored value finer than a tenth does not count as an edit.
    m_loaded = shown();
}

void CalibrationPanel::choosePrinter(int index) {
    if (index == m_shownIndex)
        return;
    // The values shown still belong to the printer chosen before.
    const int previous = m_shownIndex;
    if (!settleUnsaved()) {
        // Signals are blocked while the combo goes back, so the revert does not call choosePrinter
        // again.
        const QSignalBlocker blocker(m_printer);
        m_printer->setCurrentIndex(previous);
        return;
    }
    // Moved only once the previous printer's values are settled; load then replaces them and
    // resets m_loaded.
    m_shownIndex = index;
    load(m_printer->itemText(index));
}

bool CalibrationPanel::settleUnsaved() {
    if (m_shownIndex < 0 || shown() == m_loaded)
        return true;
    // Choosing save returns whatever save returns, so a refused or failed save keeps the window or
    // the printer choice as it was.
    switch (Dialogs::current().saveQuestion(
        this, kSoftwareHint, QStringLiteral("打印机“%1”的校准已修改，是否保存？").arg(m_loaded.printer))) {
    case Dialogs::SaveChoice::Save:
        return save();
    case Dialogs::SaveChoice::Discard:
        // Puts the last loaded or saved values back, so shown() equals m_loaded again.
        fill(m_loaded);
        return true;
    case Dialogs::SaveChoice::Cancel:
        break;
    }
    return false;
}

bool CalibrationPanel::refuseOutOfLimits(const PrinterCalibration& calibration) {
    const std::optional<OutOfLimits> problem = outOfLimits(calibration);
    if (!problem)
        return false;
    Dialogs::current().message(this, Dialogs::Icon::Warning, kSoftwareHint, problem->message);
    // The box is found by the object name valueBox gave it; a field that matches no box leaves
    // just the message.
    if (auto* box = findChild<QDoubleSpinBox*>(problem->field)) {
        box->setFocus();
        box->selectAll();
    }
    return true;
}

bool CalibrationPanel::save() {
    const PrinterCalibration calibration = shown();
    if (refuseOutOfLimits(calibration))
        return false;
    if (Status s = CalibrationStore(m_db).save(calibration); !s) {
        showDatabaseError(this, s.error());
        return false;
    }
    // Updated only after the store accepts, so a refused or failed save still counts as unsaved.
    m_loaded = calibration;
    return true;
}

void CalibrationPanel::printPage() {
    // The values shown, saved or not: the operator may try a correction on paper before keeping it,
    // and the page states what it was printed with.
    const PrinterCalibration calibration = shown();
    if (refuseOutOfLimits(calibration))
        return;
    // The page is drawn as designed and the same transform goes with it to the printer, so the
    // crosshairs land where this calibration puts them.
    const report::PageTransform transform = pageTransformOf(calibration);
    const report::Report page = calibrationPage(calibration.printer, transform);
    if (Status s = m_printers.print(page, calibration.printer, transform); !s) {
        showInfo(this, s.error());
        return;
    }
    showInfo(this, QStringLiteral("校准页已送往打印机“%1”。").arg(calibration.printer));
}

} // namespace printing
