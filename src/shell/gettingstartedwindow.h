#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;

// What each step of 开始使用 opens; the main window supplies them.
struct GettingStartedSteps {
    std::function<void()> newSeller;  // the seller list, to add the own company
    std::function<void()> newBuyer;   // the buyer list, to add the customers
    std::function<void()> newInvoice; // a new invoice on the main window
};

// 开始使用: the three steps to a first printed invoice, each a button that opens its window, and
// where the data lives, with a button that opens that folder in the file manager. It comes up at
// every start until the operator ticks 下次不再显示, and from 帮助工具 at any time.
class GettingStartedWindow : public QDialog // 开始使用
{
    Q_OBJECT
public:
    GettingStartedWindow(const QString& dataFolder, const QString& settingsFile, GettingStartedSteps steps,
                         QWidget* parent = nullptr);

    // The data is kept on the server `server` (host:port/name): said beside the folder, which then
    // holds only this workstation's templates and settings.
    void showServer(const QString& server);

    // Whether the start is to show the window: 下次不再显示 has not been ticked.
    static bool wantedAtStart(const QString& settingsFile);

private:
    QString m_settingsFile;
    GettingStartedSteps m_steps;
    QLabel* m_whereNote = nullptr;
};
