/*
 * Buyer list window, built on PartyListDialog with the buyer window set.
 */
#pragma once

#include "masterdata/partylistdialog.h"
#include "masterdata/partywindowkind.h"

class BuyerListDialog : public PartyListDialog { // 购货单位
    Q_OBJECT
public:
    explicit BuyerListDialog(const Database& db, QWidget* parent = nullptr)
        : PartyListDialog(db, buyerWindows(), parent) {}
};
