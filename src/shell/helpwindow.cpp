/*
 * Shows the help document in a searchable browser beside a contents tree. load reads the HTML file
 * once at construction and, when it can be read, fillContents collects every anchor into m_anchors
 * and builds the tree from anchored h2 and h3 headings. showSection, used by the tree, by in-page
 * links and by callers, scrolls to a known anchor or to the top and marks the matching tree entry;
 * m_loaded keeps it from doing anything when the file could not be read. Search runs forward from
 * the cursor and wraps once to the top.
 */
#include "shell/helpwindow.h"

#include "shell/linkopener.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

HelpWindow::HelpWindow(const QString& helpFile, QWidget* parent) : QDialog(parent), m_helpFile(helpFile) {
    setObjectName(QStringLiteral("帮助文档"));
    setWindowTitle(QStringLiteral("Hemlun软件帮助"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("helpSearch"));
    m_search->setAccessibleName(QStringLiteral("查找"));
    m_search->setPlaceholderText(QStringLiteral("输入要查找的文字，按回车查找下一处"));
    m_search->setClearButtonEnabled(true);
    auto* findButton = new QPushButton(QStringLiteral("查找(&F)"), this);
    findButton->setObjectName(QStringLiteral("helpFind"));
    // Not auto-default, so Enter in the search field runs the search once through returnPressed
    // rather than also pressing this button.
    findButton->setAutoDefault(false);
    m_searchState = new QLabel(this);
    m_searchState->setObjectName(QStringLiteral("helpSearchState"));

    m_contents = new QTreeWidget(this);
    m_contents->setObjectName(QStringLiteral("helpContents"));
    m_contents->setAccessibleName(QStringLiteral("目录"));
    m_contents->setHeaderLabel(QStringLiteral("目录"));
    m_contents->header()->hide();

    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("helpText"));
    m_text->setAccessibleName(QStringLiteral("帮助内容"));
    // The browser follows no link itself; anchorClicked below decides where each one goes.
    m_text->setOpenLinks(false);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("查找："), this));
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(findButton);
    searchRow->addWidget(m_searchState);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_contents);
    splitter->addWidget(m_text);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 640});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(splitter, 1);
    resize(900, 620);

    connect(m_search, &QLineEdit::returnPressed, this, &HelpWindow::searchTyped);
    connect(findButton, &QPushButton::clicked, this, &HelpWindow::searchTyped);
    connect(m_contents, &QTreeWidget::itemClicked, this, &HelpWindow::contentsChosen);
    connect(m_contents, &QTreeWidget::itemActivated, this, &HelpWindow::contentsChosen);
    connect(m_text, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // A link that is only a fragment, such as #users, stays in this document; files and web
        // addresses go to LinkOpener.
        if (url.isRelative() && url.path().isEmpty())
            showSection(url.fragment());
        else
            LinkOpener::current().open(url);
    });

    load();
}

void HelpWindow::load() {
    const QFileInfo file(m_helpFile);
    // An unreadable file leaves a message in the browser and m_loaded false, so later showSection
    // calls do nothing.
    if (!file.isFile() || !file.isReadable()) {
        m_text->setPlainText(
            QStringLiteral("找不到帮助文件“%1”。\n\n请把帮助文件 Hemlun软件帮助.html 放回数据文件夹。")
                .arg(QDir::toNativeSeparators(m_helpFile)));
        return;
    }
    // The file's folder as search path, so pictures and relative links resolve beside the
    // document.
    m_text->setSearchPaths({file.absolutePath()});
    m_text->setSource(QUrl::fromLocalFile(file.absoluteFilePath()), QTextDocument::HtmlResource);
    m_loaded = true;
    fillContents();
}

void HelpWindow::fillContents() {
    // The contents are the document's h2 and h3 headings that carry an anchor.
    QTreeWidgetItem* chapter = nullptr;
    // Every block is scanned, and anchors anywhere in the text go into m_anchors, not only those
    // on headings, so showSection can reach any of them.
    for (QTextBlock block = m_text->document()->begin(); block.isValid(); block = block.next()) {
        QString anchor;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QStringList names = it.fragment().charFormat().anchorNames();
            for (const QString& name : names)
                m_anchors.insert(name);
            // The first anchor in a heading block is the one its tree entry jumps to.
            if (anchor.isEmpty() && !names.isEmpty())
                anchor = names.first();
        }
        const int level = block.blockFormat().headingLevel();
        if ((level != 2 && level != 3) || anchor.isEmpty())
            continue;
        QTreeWidgetItem* item =
            (level == 3 && chapter) ? new QTreeWidgetItem(chapter) : new QTreeWidgetItem(m_contents);
        item->setText(0, block.text().trimmed());
        item->setData(0, Qt::UserRole, anchor);
        if (level == 2)
            chapter = item;
    }
    m_contents->expandAll();
}

void HelpWindow::showSection(const QString& section) {
    if (!m_loaded)
        return;
    // An unknown section scrolls to the top instead; moving the cursor there also makes the next
    // search start from the beginning.
    if (m_anchors.contains(section)) {
        m_text->scrollToAnchor(section);
    } else {
        m_text->moveCursor(QTextCursor::Start);
        m_text->verticalScrollBar()->setValue(0);
    }
    markSection(section);
}

void HelpWindow::markSection(const QString& section) {
    // Cleared first, so a section without a tree entry leaves nothing selected.
    m_contents->setCurrentItem(nullptr);
    for (QTreeWidgetItemIterator it(m_contents); *it; ++it) {
        // The first match in tree order wins.
        if ((*it)->data(0, Qt::UserRole).toString() == section) {
            m_contents->setCurrentItem(*it);
            m_contents->scrollToItem(*it);
            return;
        }
    }
}

void HelpWindow::contentsChosen(QTreeWidgetItem* item) {
    if (item)
        showSection(item->data(0, Qt::UserRole).toString());
}

bool HelpWindow::find(const QString& text) {
    if (text.isEmpty())
        return false;
    // The browser's find searches forward from its cursor and selects the hit, so repeated calls
    // step through the matches.
    if (m_text->find(text))
        return true;
    // Past the last place: start again from the top.
    m_text->moveCursor(QTextCursor::Start);
    // False only when the text occurs nowhere in the document.
    return m_text->find(text);
}

void HelpWindow::searchTyped() {
    // Trimmed, so surrounding spaces are neither searched for nor shown in the not-found note.
    const QString text = m_search->text().trimmed();
    if (text.isEmpty()) {
        m_searchState->clear();
        return;
    }
    // A hit clears any earlier 未找到 note.
    m_searchState->setText(find(text) ? QString() : QStringLiteral("未找到“%1”").arg(text));
}
