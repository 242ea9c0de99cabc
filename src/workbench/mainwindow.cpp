#include "workbench/mainwindow.h"

#include "codes/cipher.h"
#include "masterdata/buyerlistdialog.h"
#include "masterdata/goodslistdialog.h"
#include "masterdata/sellerlistdialog.h"
#include "pricing/reversecalculatordialog.h"
#include "pricing/taxratecalculatordialog.h"
#include "printing/printactions.h"
#include "printing/printoptionsdialog.h"
#include "ui/dialogs.h"
#include "workbench/linerows.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {
MainWindowUi builtUi(QMainWindow* window) {
    MainWindowUi ui;
    ui.setup(window);
    return ui;
}
} // namespace

MainWindow::MainWindow(const Database& db, hemlun::RandomSource& random, WorkbenchSetup setup,
                       QWidget* parent)
    : QMainWindow(parent), m_db(db), m_random(random), m_setup(std::move(setup)), m_ui(builtUi(this)),
      m_buyers(m_ui.buyerName), m_sellers(m_ui.sellerName) {
    connectActions();
    resize(1260, 760);
    reload();
}

MainWindow::~MainWindow() = default;

void MainWindow::connectActions() {
    // Watched fields: what the operator types there is a change to save.
    for (QLineEdit* watched : {m_ui.areaCode, m_ui.checkCode, m_ui.payee, m_ui.reviewer, m_ui.drawer,
                               m_ui.remarks[0], m_ui.remarks[1], m_ui.remarks[2], m_ui.remarks[3]})
        connect(watched, &QLineEdit::textEdited, this, [this] { m_changed = true; });
    // The date is stored with the invoice too; the program sets it with signals blocked.
    connect(m_ui.date, &QDateEdit::dateChanged, this, [this] { m_changed = true; });

    // `activated` comes from the operator only, never from the program's own selection.
    connect(m_ui.buyerName, &QComboBox::activated, this, &MainWindow::chooseBuyer);
    connect(m_ui.sellerName, &QComboBox::activated, this, &MainWindow::chooseSeller);

    connect(m_ui.newInvoice, &QPushButton::clicked, this, &MainWindow::startNewInvoice);
    connect(m_ui.cancelNew, &QPushButton::clicked, this, &MainWindow::cancelNewInvoice);
    connect(m_ui.saveInvoice, &QPushButton::clicked, this, &MainWindow::saveInvoice);
    connect(m_ui.deleteInvoice, &QPushButton::clicked, this, &MainWindow::deleteInvoice);
    connect(m_ui.previous, &QPushButton::clicked, this, &MainWindow::showPrevious);
    connect(m_ui.next, &QPushButton::clicked, this, &MainWindow::showNext);
    connect(m_ui.search, &QPushButton::clicked, this, &MainWindow::searchInvoice);
    connect(m_ui.searchNumber, &QLineEdit::returnPressed, this, &MainWindow::searchInvoice);

    connect(m_ui.write84, &QPushButton::clicked, this,
            [this] { generateCipher(hemlun::CipherVersion::V84); });
    connect(m_ui.write108, &QPushButton::clicked, this,
            [this] { generateCipher(hemlun::CipherVersion::V108); });
    connect(m_ui.makeCheckCode, &QPushButton::clicked, this, &MainWindow::generateCheckCode);

    connect(m_ui.addLine, &QPushButton::clicked, this, &MainWindow::addLine);
    connect(m_ui.deleteLine, &QPushButton::clicked, this, &MainWindow::deleteSelectedLine);

    // A press on a version option switches the version; the click into the search field empties
    // it; a double-click anywhere in the line list, rows or not, opens a line window.
    m_ui.version84->installEventFilter(this);
    m_ui.version108->installEventFilter(this);
    m_ui.searchNumber->installEventFilter(this);
    m_ui.lines->viewport()->installEventFilter(this);

    const QString fontHint = QStringLiteral("不同的区域使用不同的号码字体请视具体的情况来选择所需字体！");
    connect(m_ui.fontNew, &QRadioButton::clicked, this, [this, fontHint] { setHint(fontHint); });
    connect(m_ui.fontOld, &QRadioButton::clicked, this, [this, fontHint] { setHint(fontHint); });

    connect(m_ui.printOptions, &QAction::triggered, this, [this] {
        setHint(QStringLiteral("可设置某些项目是否打印"));
        PrintOptionsDialog options(m_db, m_setup.dataFolder, this);
        options.exec();
        m_templateFolder = options.selectedFolder();
    });

    // Master data: what they change may be on screen, so the window reloads when they close.
    auto openBuyers = [this] {
        BuyerListDialog buyers(m_db, this);
        openThenReload(buyers);
    };
    auto openSellers = [this] {
        SellerListDialog sellers(m_db, this);
        openThenReload(sellers);
    };
    connect(m_ui.newBuyer, &QPushButton::clicked, this, openBuyers);
    connect(m_ui.buyers, &QAction::triggered, this, openBuyers);
    connect(m_ui.newSeller, &QPushButton::clicked, this, openSellers);
    connect(m_ui.sellers, &QAction::triggered, this, openSellers);
    connect(m_ui.goods, &QAction::triggered, this, [this] {
        GoodsListDialog goods(m_db, this);
        openThenReload(goods);
    });
    connect(m_ui.taxRateCalculator, &QAction::triggered, this, [this] {
        TaxRateCalculatorDialog calculator(this);
        calculator.exec();
    });
    connect(m_ui.reverseCalculator, &QAction::triggered, this, [this] {
        ReverseCalculatorDialog calculator(this);
        calculator.exec();
    });

    // Windows that come with later work: present, not yet usable.
    for (QAction* later :
         {m_ui.userManagement, m_ui.issuedInvoices, m_ui.help, m_ui.newInvoiceTutorial, m_ui.templateTutorial,
          m_ui.agreement, m_ui.feedback, m_ui.updateNotes, m_ui.backup})
        later->setEnabled(false);
    for (QAction* edit : m_ui.templateEdits)
        edit->setEnabled(false);
    connectPrinting();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == m_ui.version84 || watched == m_ui.version108) {
            // The switch may save and show a message while the button is still held; the option
            // is selected here, so the press is not passed on to a button that would never see
            // its release.
            auto* option = static_cast<QRadioButton*>(watched);
            option->setFocus(Qt::MouseFocusReason);
            switchVersion(option == m_ui.version84 ? hemlun::CipherVersion::V84
                                                   : hemlun::CipherVersion::V108);
            return true;
        }
        if (watched == m_ui.searchNumber)
            m_ui.searchNumber->clear();
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == m_ui.lines->viewport()) {
        linesDoubleClicked();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_changed && !ask(QStringLiteral("有数据未保存，是否直接退出？"))) {
        event->ignore();
        return;
    }
    event->accept();
}

// The workbench's messages and questions name no title of their own: they carry the program's.
void MainWindow::tell(const QString& text) {
    Dialogs::current().message(this, Dialogs::Icon::None, kAppTitle, text);
}

bool MainWindow::ask(const QString& question) {
    return Dialogs::current().question(this, Dialogs::Icon::Question, kAppTitle, question);
}

void MainWindow::openThenReload(QDialog& window) {
    window.exec();
    reload();
}

void MainWindow::setHint(const QString& text) {
    m_hint = text;
    // The tips keep their blank lines as short gaps, so the longest still fits beside the cipher area.
    QString html;
    bool gap = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QString shown = line;
        if (shown.endsWith(QLatin1Char('\r')))
            shown.chop(1);
        if (shown.trimmed().isEmpty()) {
            gap = !html.isEmpty();
            continue;
        }
        html += QStringLiteral("<p style=\"margin-top:%1px; margin-bottom:0px\">").arg(gap ? 6 : 0) +
                shown.toHtmlEscaped() + QStringLiteral("</p>");
        gap = false;
    }
    m_ui.hint->setText(html);
}

QString MainWindow::hint() const {
    return m_hint;
}
