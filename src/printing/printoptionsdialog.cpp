/*
 * Builds the print options window and moves its state to and from the print settings store. load()
 * reads the option string into twelve check boxes and the template folder rows into the list.
 * saveOptions() checks the check-code boxes and writes the string back. The folder buttons add,
 * delete or select folders on disk and in the store, then reload or report. A hidden line edit
 * carries the last position to write from load to save, and every close waits on the calibration
 * panel.
 */
#include "printing/printoptionsdialog.h"

#include "printing/calibrationpanel.h"
#include "printing/printoptions.h"
#include "printing/templatefolders.h"
#include "store/database.h"
#include "store/printsettingsstore.h"
#include "store/schema.h"
#include "ui/dialogs.h"
#include "ui/namedwidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The captions are in PrintOption order: index n is the caption of box n and of position n in the
// option string.
const char* const kCaptions[printing::kPrintOptionCount] = {
    "发票号码",   "发票号码(小)", "地区代码",   "地区代码(小)", "校验码",     "开票日期",
    "购货单位列", "商品信息列",   "销货单位列", "二维码",       "一行校验码", "二行校验码"};

} // namespace

PrintOptionsDialog::PrintOptionsDialog(const Database& db, const QString& dataFolder, QWidget* parent,
                                       printing::PrinterAccess printers)
    : QDialog(parent), m_db(db), m_dataFolder(dataFolder) {
    setObjectName(QStringLiteral("打印选项设置"));
    setWindowTitle(QStringLiteral("打印选项设置"));

    auto* frame = new QGroupBox(QStringLiteral("打印选项"), this);
    auto* grid = new QGridLayout(frame);
    for (int i = 0; i < printing::kPrintOptionCount; ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(kCaptions[i]), frame);
        box->setObjectName(QStringLiteral("a%1").arg(i));
        // There are three boxes per row, in four rows; box 7 (商品信息列) lands at row 2, column 1.
        grid->addWidget(box, i / 3, i % 3);
        m_boxes.append(box);
    }

    // This edit stays hidden. It holds the last option position to write, set by load() and read
    // by saveOptions().
    m_all = new QLineEdit(this);
    m_all->setObjectName(QStringLiteral("all"));
    m_all->setVisible(false);

    m_folders = new QComboBox(this);
    m_folders->setObjectName(QStringLiteral("模板路径"));
    m_folders->setMinimumWidth(180);
    auto* folderLabel = new QLabel(QStringLiteral("模板路径选择："), this);
    folderLabel->setBuddy(m_folders);
    auto* add = named::button(QStringLiteral("AddTempUrl"), QStringLiteral("新增目录"), this);
    auto* del = named::button(QStringLiteral("DelTempUrl"), QStringLiteral("删除目录"), this);
    auto* choose = named::button(QStringLiteral("SaveTempUrl"), QStringLiteral("保存选择"), this);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folderLabel);
    folderRow->addWidget(m_folders, 1);
    folderRow->addWidget(add);
    folderRow->addWidget(del);
    folderRow->addWidget(choose);

    m_printerSet = new QLineEdit(this);
    m_printerSet->setObjectName(QStringLiteral("PrinterSet"));
    auto* printerLabel = new QLabel(QStringLiteral("打印机设置："), this);
    printerLabel->setBuddy(m_printerSet);
    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(printerLabel);
    printerRow->addWidget(m_printerSet, 1);
    m_calibration = new printing::CalibrationPanel(db, std::move(printers), this);

    auto* note = new QLabel(QStringLiteral("模板调用：如果不打校验码，系统默认调用二行校验码的模板！"), this);
    note->setWordWrap(true);

    auto* save = new QPushButton(QStringLiteral("保存&S"), this);
    save->setObjectName(QStringLiteral("Command1"));
    save->setDefault(true);
    auto* close = named::button(QStringLiteral("Command2"), QStringLiteral("关闭&C"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(folderRow);
    layout->addLayout(printerRow);
    layout->addWidget(m_calibration);
    layout->addWidget(note);
    layout->addLayout(buttons);

    connect(save, &QPushButton::clicked, this, &PrintOptionsDialog::saveOptions);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &PrintOptionsDialog::addFolder);
    connect(del, &QPushButton::clicked, this, &PrintOptionsDialog::deleteFolder);
    connect(choose, &QPushButton::clicked, this, &PrintOptionsDialog::saveFolderChoice);

    // load() is called last, once every widget it fills exists.
    load();
}

QString PrintOptionsDialog::selectedFolder() const {
    // This is the name the list shows, not the stored selection, so a folder picked without 保存选择
    // is still returned.
    return m_folders->currentText();
}

void PrintOptionsDialog::done(int result) {
    // When the panel does not settle its unsaved values, the close is dropped and the window stays
    // open. This holds for accept, reject and the window's own close alike.
    if (!m_calibration->settleUnsaved())
        return;
    QDialog::done(result);
}

void PrintOptionsDialog::load() {
    PrintSettingsStore store(m_db);
    Result<QString> stored = store.optionString();
    if (!stored) {
        // On this read error the boxes, the hidden count and the folder list all keep their
        // previous contents.
        showDatabaseError(this, stored.error());
        return;
    }
    const QVector<bool> flags = printing::parseOptionString(*stored);
    m_stored = flags;
    // Positions stored as 1 are checked; the others keep what the operator set.
    for (int i = 0; i < flags.size() && i < m_boxes.size(); ++i) {
        if (flags[i])
            m_boxes[i]->setChecked(true);
    }
    // The writer keeps the stored length, but never fewer positions than there are boxes.
    m_all->setText(QString::number(qMax(flags.size(), int(printing::kPrintOptionCount)) - 1));

    Result<QVector<TemplateFolder>> folders = store.folders();
    if (!folders) {
        showDatabaseError(this, folders.error());
        return;
    }
    // Without a row marked selected, the first folder is shown; an empty list shows none (index
    // -1).
    int selected = 0;
    QStringList names;
    for (int i = 0; i < folders->size(); ++i) {
        names << folders->at(i).name;
        if (folders->at(i).selected)
            selected = i;
    }
    m_folders->clear();
    m_folders->addItems(names);
    m_folders->setCurrentIndex(names.isEmpty() ? -1 : selected);
    // This is fixed advice text; it is not read from the store.
    m_printerSet->setText(QStringLiteral("型号：EPSON LQ630K/LQ635K 右偏移：-0.5 托板刻度：5MM"));
}

void PrintOptionsDialog::saveOptions() {
    auto checked = [this](int i) { return m_boxes[i]->isChecked(); };
    // Check code on needs exactly one of one line and two lines. Having neither chosen stops here;
    // having both chosen stops below.
    if (checked(printing::OptCheckCode) && !checked(printing::OptCheckCodeOneLine) &&
        !checked(printing::OptCheckCodeTwoLines)) {
        showInfo(this, QStringLiteral("选择了打印校验码必须选择打印一行还是打印二行校验码！"));
        m_boxes[printing::OptCheckCodeOneLine]->setFocus();
        return;
    }
    // With check code off, both line boxes are cleared before the both-checked test, so that test
    // cannot fire for them.
    if (!checked(printing::OptCheckCode)) {
        m_boxes[printing::OptCheckCodeOneLine]->setChecked(false);
        m_boxes[printing::OptCheckCodeTwoLines]->setChecked(false);
    }
    if (checked(printing::OptCheckCodeOneLine) && checked(printing::OptCheckCodeTwoLines)) {
        showInfo(this, QStringLiteral("校验码打印行数只能选择一项！"));
        m_boxes[printing::OptCheckCodeOneLine]->setFocus();
        return;
    }
    QVector<bool> flags;
    // Positions 0 to last are written. The boxes give the first twelve and m_stored gives the
    // rest; a position past both comes out off.
    const int last = m_all->text().toInt();
    for (int i = 0; i <= last; ++i)
        flags.append(i < m_boxes.size() ? checked(i) : printing::isOn(m_stored, i));
    if (Status s = PrintSettingsStore(m_db).setOptionString(printing::optionStringOf(flags)); !s) {
        showDatabaseError(this, s.error());
        return;
    }
    showInfo(this, QStringLiteral("打印选项设置完成！"));
    // accept() goes through done(), so unsaved calibration is settled before the window closes.
    accept();
}

void PrintOptionsDialog::addFolder() {
    const std::optional<QString> answer =
        Dialogs::current().input(this, kSoftwareHint, QStringLiteral("请输入要添加的文件夹名"));
    // Cancel and an empty answer both do nothing.
    if (!answer || answer->isEmpty())
        return;
    const QString name = *answer;
    // A rejected name stops here, before the disk or the store is touched.
    if (Status named = templatefolders::checkName(name); !named) {
        showInfo(this, named.error());
        return;
    }
    if (m_folders->findText(name) >= 0) {
        showInfo(this, QStringLiteral("模板文件夹“%1”已经存在！").arg(name));
        return;
    }
    // The new folder is created with the shown folder as its source, or with the default folder
    // when the list is empty.
    const QString from =
        m_folders->currentText().isEmpty() ? schema::kDefaultTemplateFolder : m_folders->currentText();
    if (Status s = templatefolders::create(m_dataFolder, name, from); !s) {
        showInfo(this, s.error());
        return;
    }
    // The store row is added only after the folder has been created on disk.
    if (Status s = PrintSettingsStore(m_db).addFolder(name); !s) {
        showDatabaseError(this, s.error());
        return;
    }
    showInfo(this, QStringLiteral("模板文件夹路径新增成功！"));
    // Reloading adds the new folder to the list; the selection follows the stored selected row,
    // not the new name.
    load();
}

void PrintOptionsDialog::deleteFolder() {
    const QString name = m_folders->currentText();
    if (name.isEmpty())
        return;
    // The default folder can never be deleted from this window.
    if (name == schema::kDefaultTemplateFolder) {
        showInfo(this, QStringLiteral("默认模板路径禁止删除！"));
        return;
    }
    // A name stored before names were checked could point outside the data folder: never trash it.
    if (Status named = templatefolders::checkName(name); !named) {
        showInfo(this, named.error());
        return;
    }
    // Moving to the trash asks first, as the desktop's own delete does; No leaves folder and list alone.
    if (!askYesNo(this, QStringLiteral("确定要删除模板文件夹“%1”吗？文件夹将移到回收站。").arg(name),
                  Dialogs::Default::No))
        return;
    // The store row goes first. A failed move to the trash is only reported, and the row stays
    // removed.
    if (Status s = PrintSettingsStore(m_db).removeFolder(name, schema::kDefaultTemplateFolder); !s) {
        showDatabaseError(this, s.error());
        return;
    }
    if (Status s = templatefolders::moveToTrash(m_dataFolder, name); !s)
        showInfo(this, s.error());
    else
        showInfo(this, QStringLiteral("模板文件夹删除成功！"));
    // Reloading shows the list without the removed folder, with whatever row the store now marks
    // as selected.
    load();
}

void PrintOptionsDialog::saveFolderChoice() {
    const QString name = m_folders->currentText();
    // An empty list has nothing to select.
    if (name.isEmpty())
        return;
    if (Status s = PrintSettingsStore(m_db).selectFolder(name); !s) {
        showDatabaseError(this, s.error());
        return;
    }
    showInfo(this, QStringLiteral("模板文件夹路径选择保存成功！"));
}
