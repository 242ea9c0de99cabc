/*
 * Builds the 开始使用 dialog from a table of three steps, each a label, a text and a button that calls
 * the matching function in m_steps, followed by the data-folder row and the 下次不再显示 box. The box
 * writes its tick to the settings file on every toggle, and wantedAtStart reads the same key, so
 * the choice holds whether or not the dialog is accepted. showServer only rewrites the note under
 * the folder and may be called any time after construction.
 */
#include "shell/gettingstartedwindow.h"

#include "shell/linkopener.h"
#include "ui/namedwidgets.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Where hemlun.ini keeps the tick of 下次不再显示.
const QString kHiddenKey = QStringLiteral("start/hideGettingStarted");

QLabel* makeText(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

} // namespace

GettingStartedWindow::GettingStartedWindow(const QString& dataFolder, const QString& settingsFile,
                                           GettingStartedSteps steps, QWidget* parent)
    : QDialog(parent), m_settingsFile(settingsFile), m_steps(std::move(steps)) {
    setObjectName(QStringLiteral("开始使用"));
    setWindowTitle(QStringLiteral("开始使用"));

    auto* intro = makeText(QStringLiteral("按下面三步即可开出并打印第一张发票："));
    // Each row points into m_steps instead of copying it; m_steps lives as long as the dialog, and
    // the connections below use this as context, so no lambda outlives the functions it calls.
    const struct {
        const char* name;
        QString step;
        QString text;
        const std::function<void()>* open;
    } rows[] = {
        {"新增销货单位", QStringLiteral("第一步"),
         QStringLiteral("登记本单位（销货单位）的名称、识别号、地址电话和开户行。"), &m_steps.newSeller},
        {"新增购货单位", QStringLiteral("第二步"), QStringLiteral("登记客户（购货单位）的开票信息。"),
         &m_steps.newBuyer},
        {"新增发票", QStringLiteral("第三步"),
         QStringLiteral("在主界面新增发票，选择购货单位和销货单位，添加商品明细后保存并打印。"),
         &m_steps.newInvoice},
    };
    auto* grid = new QGridLayout;
    int at = 0;
    for (const auto& row : rows) {
        // The row holds a UTF-8 char pointer, so the name is converted before it serves as object
        // name and text.
        const QString name = QString::fromUtf8(row.name);
        QPushButton* button = named::button(name, name);
        grid->addWidget(new QLabel(row.step + QStringLiteral("：")), at, 0, Qt::AlignTop);
        grid->addWidget(makeText(row.text), at, 1);
        grid->addWidget(button, at, 2, Qt::AlignTop);
        const std::function<void()>* open = row.open;
        connect(button, &QPushButton::clicked, this, [open] {
            // A step left empty by the caller makes its button do nothing rather than call an
            // empty std::function.
            if (*open)
                (*open)();
        });
        ++at;
    }
    // Only the text column stretches, so step labels and buttons keep their natural width.
    grid->setColumnStretch(1, 1);

    auto* folder = new QLabel(QDir::toNativeSeparators(dataFolder));
    folder->setObjectName(QStringLiteral("数据文件夹"));
    // Selectable so the operator can copy the path.
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    folder->setWordWrap(true);
    QPushButton* openFolder = named::button(QStringLiteral("打开数据文件夹"), QStringLiteral("打开文件夹"));
    connect(openFolder, &QPushButton::clicked, this,
            [dataFolder] { LinkOpener::current().open(QUrl::fromLocalFile(dataFolder)); });
    auto* where = new QHBoxLayout;
    where->addWidget(new QLabel(QStringLiteral("数据文件夹位置：")));
    where->addWidget(folder, 1);
    where->addWidget(openFolder);
    m_whereNote = makeText(QStringLiteral("数据库、打印模板和设置都保存在此文件夹中，备份时请一并保存。"));
    m_whereNote->setObjectName(QStringLiteral("数据位置说明"));

    auto* hide = new QCheckBox(QStringLiteral("下次不再显示"));
    hide->setObjectName(QStringLiteral("下次不再显示"));
    // The tick is the inverse of wantedAtStart: ticked when the key already says hidden.
    hide->setChecked(!wantedAtStart(m_settingsFile));
    connect(hide, &QCheckBox::toggled, this, [this](bool hidden) {
        // The temporary QSettings is destroyed at the end of the statement, which writes the value
        // to the file at once rather than when the dialog closes.
        QSettings(m_settingsFile, QSettings::IniFormat).setValue(kHiddenKey, hidden);
    });
    QPushButton* close = named::button(QStringLiteral("关闭"), QStringLiteral("关闭"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(hide);
    bottom->addStretch();
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(where);
    layout->addWidget(m_whereNote);
    layout->addStretch();
    layout->addLayout(bottom);
    resize(560, 320);
}

// Replaces the local-data note: with a server the shared data lives there and the folder keeps
// only templates and settings. Calling it again keeps only the last server given.
void GettingStartedWindow::showServer(const QString& server) {
    m_whereNote->setText(
        QStringLiteral("发票、购销单位、商品和用户等数据保存在数据库服务器 %1 上，由各工作站共用；"
                       "此文件夹中保存本工作站的打印模板和设置。")
            .arg(server));
}

bool GettingStartedWindow::wantedAtStart(const QString& settingsFile) {
    // A missing key reads as false, so a fresh settings file shows the window; a stored true hides
    // it.
    return !QSettings(settingsFile, QSettings::IniFormat).value(kHiddenKey, false).toBool();
}
