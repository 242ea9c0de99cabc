#pragma once

#include "masterdata/partyeditdialog.h"
#include "masterdata/partywindowkind.h"

class SellerEditDialog : public PartyEditDialog { // 销货单位修改
    Q_OBJECT
public:
    // Edits `seller` (a row of the seller list) or, without one, adds a new seller.
    SellerEditDialog(const Database& db, std::optional<Party> seller, QWidget* parent = nullptr)
        : PartyEditDialog(db, sellerWindows(), std::move(seller), parent) {}
};
