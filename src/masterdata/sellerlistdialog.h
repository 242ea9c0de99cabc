/*
 * The seller list window: PartyListDialog configured with sellerWindows().
 */
#pragma once

#include "masterdata/partylistdialog.h"
#include "masterdata/partywindowkind.h"

class SellerListDialog : public PartyListDialog { // 销货单位
    Q_OBJECT
public:
    explicit SellerListDialog(const Database& db, QWidget* parent = nullptr)
        : PartyListDialog(db, sellerWindows(), parent) {}
};
