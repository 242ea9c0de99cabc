/*
 * Keeps a combo box's names in a string-list model and the parties' keys in a parallel vector, so
 * a row index maps to its key. fill and select change the combo with its signals blocked.
 */
#include "workbench/partylist.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStringListModel>

PartyList::PartyList(QComboBox* combo) : m_combo(combo), m_model(new QStringListModel(combo)) {
    m_combo->setModel(m_model);
}

void PartyList::fill(PartyNames parties) {
    const QSignalBlocker quiet(m_combo);
    m_ids = std::move(parties.ids);
    m_model->setStringList(parties.names);
    // No entry is current after new names arrive.
    m_combo->setCurrentIndex(-1);
}

int PartyList::indexOfKey(const QString& keyText) const {
    bool ok = false;
    const qint64 id = keyText.toLongLong(&ok);
    // Keys are compared as text: "07" or " 7" name no party.
    if (!ok || QString::number(id) != keyText)
        return -1;
    return indexOfId(id);
}

int PartyList::indexOfId(qint64 id) const {
    // Gives -1 for an absent key. If a key repeats, the first entry is returned.
    return int(m_ids.indexOf(id));
}

std::optional<qint64> PartyList::idAt(int index) const {
    // An index out of range, including -1 for no selection, gives nullopt.
    if (index < 0 || index >= m_ids.size())
        return std::nullopt;
    return m_ids[index];
}

std::optional<qint64> PartyList::selectedId() const {
    return idAt(m_combo->currentIndex());
}

void PartyList::select(int index) {
    const QSignalBlocker quiet(m_combo);
    m_combo->setCurrentIndex(index);
}
