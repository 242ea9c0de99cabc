#pragma once

#include <QComboBox>

// A choice whose list, when it drops down, shows every entry it shows whole, up to the width of the
// screen, while the field itself keeps a fixed width. Only the rows in view are measured, when the
// list opens and as it scrolls, so a choice of thousands of entries opens as fast as one of twenty.
class WholeEntryCombo : public QComboBox {
    Q_OBJECT
public:
    explicit WholeEntryCombo(QWidget* parent = nullptr);

    void showPopup() override;

private:
    // Widens the open list for the rows from `first` to `last`; it never narrows while open.
    void widenFor(int first, int last);
    void widenForRowsInView();
};
