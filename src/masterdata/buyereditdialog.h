#pragma once

#include "masterdata/partyeditdialog.h"
#include "masterdata/partywindowkind.h"

class BuyerEditDialog : public PartyEditDialog { // 购货单位修改
    Q_OBJECT
public:
    // Edits `buyer` (a row of the buyer list) or, without one, adds a new buyer.
    BuyerEditDialog(const Database& db, std::optional<Party> buyer, QWidget* parent = nullptr)
        : PartyEditDialog(db, buyerWindows(), std::move(buyer), parent) {}
};
