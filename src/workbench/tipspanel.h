#pragma once

#include <QLabel>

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
