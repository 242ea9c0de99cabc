#pragma once

// The VAT return done bare a second way: the invoice parts (each invoice's lines summed per 税率类型
// and rate) read by one statement through the sqlite3 C API, then grouped in plain C++ with the
// standard library's ordered map and hash sets, so that each invoice is counted once per row, per
// seller and in the 合计. The rows come out in the program's order, as plain strings and integers.

#include <sqlite3.h>

#include <array>
#include <map>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

namespace barevat {

// A row of the return: 纳税人识别号, 销货单位, 票种, 税率类型 and the rate as its fraction ("" for the
// 小计, 合计 and an unreadable rate), then 张数, 金额, 税额 and 价税合计 (cents) normal, red-letter, netted.
struct Row {
    std::array<std::string, 5> texts;
    std::array<long long, 12> numbers{};
};

struct Sides {
    std::unordered_set<long long> invoices[3];
    long long net[3] = {}, tax[3] = {};

    void add(long long id, bool red, long long n, long long t) {
        for (int side : {red ? 1 : 0, 2}) {
            invoices[side].insert(id);
            net[side] += n;
            tax[side] += t;
        }
    }
    void fill(Row& row) const {
        for (int side = 0; side < 3; ++side) {
            row.numbers[side * 4] = (long long)invoices[side].size();
            row.numbers[side * 4 + 1] = net[side];
            row.numbers[side * 4 + 2] = tax[side];
            row.numbers[side * 4 + 3] = net[side] + tax[side];
        }
    }
};

struct Key {
    bool unknown = false;
    std::string taxId, name;
    int kindOrder = 0;
    std::string kind;
    int rateKindOrder = 0;
    std::string rateKind;
    bool unreadableRate = false;
    double negativeRate = 0;
    std::string rate;
    bool operator<(const Key& o) const {
        return std::tie(unknown, taxId, name, kindOrder, kind, rateKindOrder, unreadableRate, negativeRate,
                        rate) < std::tie(o.unknown, o.taxId, o.name, o.kindOrder, o.kind, o.rateKindOrder,
                                         o.unreadableRate, o.negativeRate, o.rate);
    }
};

inline std::string text(sqlite3_stmt* stmt, int column) {
    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return value ? std::string(value, size_t(sqlite3_column_bytes(stmt, column))) : std::string();
}

inline std::string trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r\n");
    return first == std::string::npos ? std::string()
                                      : s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// `dateCondition` narrows the invoices ("AND h.开票日期 >= …"), or is empty.
inline std::vector<Row> compute(sqlite3* db, const std::string& dateCondition) {
    const std::string sql = "SELECT x.id, s.ID IS NULL, s.X_识别号, s.X_名称, x.kind, x.rate_kind, x.rate, "
                            "EXISTS (SELECT 1 FROM 红字发票 r WHERE r.发票号 = x.number), x.net, x.tax "
                            "FROM (SELECT h.ID AS id, h.发票号 AS number, h.销货ID AS seller, h.票种 AS "
                            "kind, l.税率类型 AS rate_kind, "
                            "hemlun_rate(l.税率) AS rate, coalesce(sum(hemlun_cents(l.金额)), 0) AS net, "
                            "coalesce(sum(hemlun_cents(l.税额)), 0) AS tax FROM 开出商品明细 l JOIN 主信息 h "
                            "ON h.发票号 = l.发票号 "
                            "WHERE NOT EXISTS (SELECT 1 FROM 作废发票 v WHERE v.发票号 = h.发票号) " +
                            dateCondition +
                            " GROUP BY h.ID, h.发票号, h.销货ID, h.票种, l.税率类型, l.税率) x "
                            "LEFT JOIN 销货单位 s ON s.ID = hemlun_key(x.seller)";
    static const std::string kinds[] = {"专用发票", "普通发票"};
    static const std::string rateKinds[] = {"税率", "征收率", "免税", "零税率"};
    std::map<Key, Sides> rows;
    std::map<std::pair<std::string, std::string>, Sides> sellers;
    Sides total;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        Key k;
        k.unknown = sqlite3_column_int(stmt, 1) != 0;
        k.taxId = k.unknown ? std::string() : text(stmt, 2);
        k.name = k.unknown ? std::string("销货单位不存在") : text(stmt, 3);
        k.kind = trimmed(text(stmt, 4));
        if (k.kind.empty())
            k.kind = kinds[0];
        k.kindOrder = k.kind == kinds[0] ? 0 : k.kind == kinds[1] ? 1 : 2;
        const bool rateNull = sqlite3_column_type(stmt, 6) == SQLITE_NULL;
        const double rate = sqlite3_column_double(stmt, 6);
        k.rateKind = trimmed(text(stmt, 5));
        k.rateKindOrder = 4;
        for (int i = 0; i < 4; ++i)
            if (k.rateKind == rateKinds[i])
                k.rateKindOrder = i;
        if (k.rateKindOrder == 4) {
            k.rateKindOrder = !rateNull && rate > 0 ? 0 : 3;
            k.rateKind = rateKinds[k.rateKindOrder];
        }
        k.unreadableRate = rateNull;
        k.negativeRate = rateNull ? 0 : -rate;
        k.rate = rateNull ? std::string() : text(stmt, 6);
        const long long id = sqlite3_column_int64(stmt, 0);
        const bool red = sqlite3_column_int(stmt, 7) != 0;
        const long long net = sqlite3_column_int64(stmt, 8), tax = sqlite3_column_int64(stmt, 9);
        rows[k].add(id, red, net, tax);
        sellers[{k.taxId, k.name}].add(id, red, net, tax);
        total.add(id, red, net, tax);
    }
    sqlite3_finalize(stmt);

    std::vector<Row> out;
    out.reserve(rows.size() + sellers.size() + 1);
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        const Key& k = it->first;
        Row row;
        row.texts = {k.taxId, k.name, k.kind, k.rateKind, k.rate};
        it->second.fill(row);
        out.push_back(row);
        const auto next = std::next(it);
        if (sellers.size() > 1 &&
            (next == rows.end() || next->first.taxId != k.taxId || next->first.name != k.name)) {
            Row subtotal;
            subtotal.texts = {k.taxId, k.name, "小计", "", ""};
            sellers[{k.taxId, k.name}].fill(subtotal);
            out.push_back(subtotal);
        }
    }
    Row last;
    last.texts = {"合计", "", "", "", ""};
    total.fill(last);
    out.push_back(last);
    return out;
}

} // namespace barevat
