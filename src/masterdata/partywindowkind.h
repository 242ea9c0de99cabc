#pragma once

#include "store/partystore.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class PartyEditDialog;
class QWidget;

// What sets the buyer windows apart from the seller windows; all else they share.
struct PartyWindowKind {
    PartyStore::Kind store;
    // 购货单位 or 销货单位: the list's caption and the word the windows' messages name the party by.
    QString name;
    // The seller's payee, reviewer and drawer, which follow the bank in the list and in the form.
    bool signatories;

    // The list window.
    QStringList headers;
    QList<int> columnWidths;
    QStringList buttons;           // in the order they stand
    std::optional<QSize> listSize; // when the columns need more room than a list window has
    std::unique_ptr<PartyEditDialog> (*newEditor)(const Database& db, std::optional<Party> party,
                                                  QWidget* parent);

    // The add/edit window.
    QString editFrame;
    QString fieldPrefix; // of the fields' control names
    QString saveCaption;
    QString saveName;
    QString closeCaption;
    bool requiresName;     // only the seller window asks for a name, and in both modes
    QString modifiedTitle; // of the message that a modification is saved
};

const PartyWindowKind& buyerWindows();
const PartyWindowKind& sellerWindows();
