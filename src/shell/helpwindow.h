#pragma once

#include <QDialog>
#include <QSet>

class QLabel;
class QLineEdit;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

// The help document Hemlun软件帮助.html of the data folder with its contents beside it and a search
// field above. Links to other sections stay inside the window; web links go to the desktop's
// browser through the link opener.
class HelpWindow : public QDialog // 帮助文档
{
    Q_OBJECT
public:
    explicit HelpWindow(const QString& helpFile, QWidget* parent = nullptr);

    // Scrolls to the section whose anchor is `section`; the start of the document when it is empty
    // or unknown.
    void showSection(const QString& section);
    // Finds the next place that holds `text`, from the start again after the last; false when the
    // document holds it nowhere.
    bool find(const QString& text);

private:
    void load();
    void fillContents();
    void contentsChosen(QTreeWidgetItem* item);
    void markSection(const QString& section);
    void searchTyped();

    QString m_helpFile;
    bool m_loaded = false;
    QSet<QString> m_anchors;
    QTextBrowser* m_text = nullptr;
    QTreeWidget* m_contents = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_searchState = nullptr;
};
