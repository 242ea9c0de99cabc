// Master data: the buyer, seller and goods lists, from the 基本信息 menu and from the form's
// 新增购货单位 / 新增销货单位. What they change may be on screen, so the form reloads when they close.
// Each list's import button opens the workbook import that fills it.
#include "exchange/importdialog.h"
#include "masterdata/buyerlistdialog.h"
#include "masterdata/goodslistdialog.h"
#include "masterdata/sellerlistdialog.h"
#include "workbench/invoiceform.h"
#include "workbench/mainwindow.h"

#include <QAction>

void MainWindow::wireMasterData() {
    const auto importer = [this](exchange::ImportKind kind) {
        return [this, kind](QWidget* parent) { return openImportWindow(kind, m_db, dataFolder(), parent); };
    };
    auto openBuyers = [this, importer] {
        BuyerListDialog buyers(m_db, this);
        buyers.setImporter(importer(exchange::ImportKind::Buyers));
        openThenReload(buyers);
    };
    auto openSellers = [this, importer] {
        SellerListDialog sellers(m_db, this);
        sellers.setImporter(importer(exchange::ImportKind::Sellers));
        openThenReload(sellers);
    };
    connect(m_menus.buyers, &QAction::triggered, this, openBuyers);
    connect(m_form, &InvoiceForm::buyersRequested, this, openBuyers);
    connect(m_menus.sellers, &QAction::triggered, this, openSellers);
    connect(m_form, &InvoiceForm::sellersRequested, this, openSellers);
    connect(m_menus.goods, &QAction::triggered, this, [this, importer] {
        GoodsListDialog goods(m_db, this);
        goods.setImporter(importer(exchange::ImportKind::Goods));
        openThenReload(goods);
    });
}
