// Master data: the buyer, seller and goods lists, from the 基本信息 menu and from the form's
// 新增购货单位 / 新增销货单位. What they change may be on screen, so the form reloads when they close.
#include "masterdata/buyerlistdialog.h"
#include "masterdata/goodslistdialog.h"
#include "masterdata/sellerlistdialog.h"
#include "workbench/invoiceform.h"
#include "workbench/mainwindow.h"

#include <QAction>

void MainWindow::wireMasterData() {
    auto openBuyers = [this] {
        BuyerListDialog buyers(m_db, this);
        openThenReload(buyers);
    };
    auto openSellers = [this] {
        SellerListDialog sellers(m_db, this);
        openThenReload(sellers);
    };
    connect(m_menus.buyers, &QAction::triggered, this, openBuyers);
    connect(m_form, &InvoiceForm::buyersRequested, this, openBuyers);
    connect(m_menus.sellers, &QAction::triggered, this, openSellers);
    connect(m_form, &InvoiceForm::sellersRequested, this, openSellers);
    connect(m_menus.goods, &QAction::triggered, this, [this] {
        GoodsListDialog goods(m_db, this);
        openThenReload(goods);
    });
}
