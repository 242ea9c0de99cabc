#pragma once

#include <QString>

class PartyStore;

// "确认删除第[ID]条<kind>信息吗?" and, when invoices name this party, how many do and that they will
// no longer show its details once it is gone.
QString partyDeleteQuestion(const PartyStore& store, qint64 id, const QString& kind);
