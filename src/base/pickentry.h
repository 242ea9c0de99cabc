#pragma once

#include <QString>

// One entry of a picker: a party or goods found by what the operator typed.
struct PickEntry {
    qint64 id = 0;
    QString name;   // the party's or the goods' name
    QString detail; // what tells entries of one name apart: the 纳税人识别号, or the 规格型号
};
