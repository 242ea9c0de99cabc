#include "masterdata/partydeletequestion.h"

#include "store/partystore.h"

QString partyDeleteQuestion(const PartyStore& store, qint64 id, const QString& kind) {
    QString question = QStringLiteral("确认删除第[%1]条%2信息吗?").arg(QString::number(id), kind);
    // Invoices keep only the party's key; its details are looked up when an invoice is shown.
    const Result<int> using_ = store.invoicesUsing(id);
    if (using_ && *using_ > 0)
        question += QStringLiteral("\n\n已有%1张发票使用该%2，删除后这些发票将不再显示它的信息。")
                        .arg(*using_)
                        .arg(kind);
    return question;
}
