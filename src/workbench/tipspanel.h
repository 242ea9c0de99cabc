#pragma once

#include <QLabel>

// How far the operator has come: what the welcome tip counts to say what to do next.
struct StartProgress {
    qint64 sellers = 0;
    qint64 buyers = 0;
    qint64 invoices = 0;
};

// The welcome tip: the greeting; while no seller, buyer or invoice has been entered yet, the next
// of those three steps and where to take it; then the maker's address when there is one.
QString welcomeTip(const StartProgress& progress, const QString& homepage);

// The tips area 小贴士: a short instruction that the invoice form's actions and the frame's menus
// replace. Blank lines of a tip become short gaps, so the longest tip still fits beside the cipher
// area.
class TipsPanel : public QLabel {
    Q_OBJECT
public:
    explicit TipsPanel(QWidget* parent = nullptr);

    void setHint(const QString& text);
    // The text as set, before it is laid out.
    const QString& hint() const { return m_hint; }

private:
    QString m_hint;
};
