#pragma once

#include "store/partystore.h"

#include <QVector>
#include <optional>

class QComboBox;
class QStringListModel;

// The name list of one kind of party on the main window. The names sit in a string-list model of
// their own, so ten thousand of them load in one step; their keys are kept beside them, so every
// entry stands for its own party even when two share a name.
class PartyList {
public:
    explicit PartyList(QComboBox* combo);

    // Replaces the names; nothing is selected afterwards.
    void fill(PartyNames parties);
    // The entry whose key, written as text, is `keyText`; -1 when none is.
    int indexOfKey(const QString& keyText) const;
    int indexOfId(qint64 id) const;
    std::optional<qint64> idAt(int index) const;
    std::optional<qint64> selectedId() const;
    // Selects entry `index` (-1: none) without telling anyone: the program's own selection is not
    // the operator's choice.
    void select(int index);

private:
    QComboBox* m_combo;
    QStringListModel* m_model;
    QVector<qint64> m_ids;
};
