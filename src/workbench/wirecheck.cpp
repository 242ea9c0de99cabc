// 数据检查 (帮助工具 menu). The check window stands beside the main window rather than blocking it,
// so that the operator can open a finding's invoice in the form, mend it there and come back to the
// list. A finding's party or goods opens in its edit window over the check. What a repair or an
// edit changes is shown anew by the form, and the check runs again after an edit.
#include "check/datacheckwindow.h"
#include "masterdata/buyereditdialog.h"
#include "masterdata/goodseditdialog.h"
#include "masterdata/sellereditdialog.h"
#include "ui/dialogs.h"
#include "workbench/invoiceform.h"
#include "workbench/mainwindow.h"

#include <QAction>
#include <QPointer>
#include <QStandardPaths>

namespace {

// Opens `edit` over the check and, when it saved, checks again.
void editThenCheck(QDialog& edit, DataCheckWindow* check, InvoiceForm* form) {
    if (edit.exec() != QDialog::Accepted)
        return;
    form->reload();
    check->runCheck();
}

} // namespace

void MainWindow::wireCheck() {
    auto open = std::make_shared<QPointer<DataCheckWindow>>();
    connect(m_menus.dataCheck, &QAction::triggered, this, [this, open] {
        if (DataCheckWindow* shown = *open) {
            shown->raise();
            shown->activateWindow();
            return;
        }
        auto* check =
            new DataCheckWindow(m_db, m_setup.dataFolder,
                                QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), this);
        check->setAttribute(Qt::WA_DeleteOnClose);
        *open = check;

        connect(check, &DataCheckWindow::invoiceRequested, this, [this, check](const QString& number) {
            if (!m_form->mayLeaveInvoice())
                return;
            if (!m_form->viewInvoice(number)) {
                showInfo(check, QStringLiteral("发票“%1”已不存在。").arg(number));
                return;
            }
            m_form->setChanged(false);
            activateWindow();
        });
        connect(check, &DataCheckWindow::partyRequested, this,
                [this, check](PartyStore::Kind kind, qint64 id) {
                    const Result<std::optional<Party>> party = PartyStore(m_db, kind).byId(id);
                    if (!party) {
                        showDatabaseError(check, party.error());
                    } else if (!*party) {
                        showInfo(check, QStringLiteral("该单位已不存在。"));
                    } else if (kind == PartyStore::Kind::Buyer) {
                        BuyerEditDialog edit(m_db, **party, check);
                        editThenCheck(edit, check, m_form);
                    } else {
                        SellerEditDialog edit(m_db, **party, check);
                        editThenCheck(edit, check, m_form);
                    }
                });
        connect(check, &DataCheckWindow::goodsRequested, this, [this, check](qint64 id) {
            const Result<std::optional<Goods>> goods = GoodsStore(m_db).byId(id);
            if (!goods) {
                showDatabaseError(check, goods.error());
            } else if (!*goods) {
                showInfo(check, QStringLiteral("该商品已不存在。"));
            } else {
                GoodsEditDialog edit(m_db, **goods, check);
                editThenCheck(edit, check, m_form);
            }
        });
        connect(check, &DataCheckWindow::dataRepaired, m_form, &InvoiceForm::reload);
        check->show();
    });
}
