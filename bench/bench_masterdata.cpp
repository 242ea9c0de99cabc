// Times opening the windows that list a whole table: the line entry window with its goods choice
// (5,000 goods) and the buyer, seller and goods lists, each beside the whole table read bare on
// SQLite. The lists read their rows in pages as they scroll, so opening one costs a count and one
// page; "scrolled to the end" passes every row and reads every page, the work the whole table costs
// the list, beside the same pages read by key bare. The buyer picker is timed on 100,000 buyers of
// their own: three characters typed, until the first matches are in the list, beside the same
// query stepped bare.
#include "benchscroll.h"
#include "benchtiming.h"
#include "generator.h"

#include "masterdata/buyerlistdialog.h"
#include "masterdata/goodslistdialog.h"
#include "masterdata/sellerlistdialog.h"
#include "pricing/lineentrydialog.h"
#include "store/database.h"
#include "store/partystore.h"
#include "ui/searchpicker.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QElapsedTimer>
#include <QTreeView>
#include <cstdio>
#include <functional>
#include <iconv.h>
#include <sqlite3.h>
#include <vector>

using bench::millisPerOp;
using bench::readAll;
using bench::report;

namespace {

// A window is open when it has been shown and has painted once.
void openAndClose(QDialog& window) {
    window.show();
    QCoreApplication::processEvents();
    window.grab();
    window.close();
}

constexpr int kPickerBuyers = 100000;

// 100,000 buyers with names of a few thousand words and numbers of 18 characters, in a file of
// their own beside the generated database; made once.
QString pickerDatabase(const QString& folder) {
    const QString path = QDir(folder).filePath(QStringLiteral("pickers.mdb"));
    if (QFile::exists(path))
        return path;
    {
        Result<std::shared_ptr<Database>> made = Database::open(ConnectionDescription::sqliteFile(path));
        if (!made)
            return QString();
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO 购货单位(G_名称,G_识别号,G_地址电话,G_开户行) VALUES(?,?,?,?)", -1, &insert,
                       nullptr);
    const QStringList cities = QString::fromUtf8("广州 深圳 北京 上海 杭州 南京 成都 武汉 西安 重庆 天津 苏州 "
                                                 "长沙 郑州 青岛 厦门 福州 济南 合肥 昆明")
                                   .split(QLatin1Char(' '));
    const QString words = QString::fromUtf8("天河海珠南山宝安朝阳海淀浦东徐汇西湖滨江鼓楼玄武武侯锦江江汉"
                                            "洪山雁塔碑林渝中沙坪和平河西姑苏吴中岳麓芙蓉金水二七市南崂山"
                                            "思明湖里鼓楼仓山历下槐荫蜀山包河五华盘龙");
    const QStringList trades = QString::fromUtf8("贸易 科技 实业 建材 电子 物流 食品 服装 机械 化工 医药 "
                                                 "文化 传媒 餐饮 装饰 五金 家具 印刷 包装 电器")
                                   .split(QLatin1Char(' '));
    QRandomGenerator rng(20261214);
    for (int i = 1; i <= kPickerBuyers; ++i) {
        const int w = int(rng.bounded(words.size() / 2)) * 2;
        const QByteArray name = (cities[rng.bounded(cities.size())] + words.mid(w, 2) +
                                 trades[rng.bounded(trades.size())] + QStringLiteral("有限公司%1").arg(i))
                                    .toUtf8();
        const QByteArray taxId = QStringLiteral("9144%1%2")
                                     .arg(rng.bounded(1000000u), 6, 10, QLatin1Char('0'))
                                     .arg(i, 8, 10, QLatin1Char('0'))
                                     .toUtf8();
        sqlite3_bind_text(insert, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, taxId.constData(), int(taxId.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, "广州市 020-1", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, "工行 6222", -1, SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

// The first page of matches read bare: the statement the picker's store runs, its rows into QStrings.
qsizetype bareMatches(sqlite3* db, const QByteArray& typed) {
    return readAll(db,
                   "SELECT ID, G_名称, G_识别号 FROM 购货单位 WHERE +G_名称 IS NOT NULL AND "
                   "(instr(G_名称, ?1) > 0 OR instr(G_识别号, ?1) > 0) ORDER BY +G_名称, ID LIMIT 50",
                   typed);
}

// ---- Pinyin initials bare: GB 2312's first level is in pinyin order, so a character's initial is
// told by where its GB 2312 code falls among the first codes of each letter (iconv gives the code).

constexpr char32_t kFirstHan = 0x4E00, kLastHan = 0x9FFF;

std::vector<char> bareInitialTable() {
    static const struct {
        unsigned first;
        char letter;
    } starts[] = {{0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
                  {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
                  {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
                  {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'}, {0xD7FA, 0}};
    std::vector<char> table(kLastHan - kFirstHan + 1, 0);
    iconv_t cd = iconv_open("GB2312", "UTF-32LE");
    for (char32_t u = kFirstHan; u <= kLastHan; ++u) {
        char32_t in = u;
        unsigned char out[4];
        char* from = reinterpret_cast<char*>(&in);
        char* to = reinterpret_cast<char*>(out);
        size_t inLeft = sizeof in, outLeft = sizeof out;
        if (iconv(cd, &from, &inLeft, &to, &outLeft) == size_t(-1) || sizeof out - outLeft != 2)
            continue;
        const unsigned code = out[0] << 8 | out[1];
        for (size_t i = 0; i + 1 < std::size(starts); ++i)
            if (code >= starts[i].first && code < starts[i + 1].first)
                table[u - kFirstHan] = starts[i].letter;
    }
    iconv_close(cd);
    return table;
}

const std::vector<char>& bareInitials() {
    static const std::vector<char> table = bareInitialTable();
    return table;
}

char bareInitial(char32_t u) {
    if (u >= 'a' && u <= 'z')
        return char(u - 'a' + 'A');
    if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
        return char(u);
    if (u >= kFirstHan && u <= kLastHan)
        return bareInitials()[u - kFirstHan];
    if (u >= 0xFF10 && u <= 0xFF5A) // full-width letters and digits
        return bareInitial(u - 0xFEE0);
    return 0;
}

// bare_initials_begin(name, typed): whether the initials of `name` begin with `typed`, the name
// walked only as far as the typed letters reach.
void bareInitialsBegin(sqlite3_context* context, int, sqlite3_value** argv) {
    const auto* at = sqlite3_value_text(argv[0]);
    const auto* want = sqlite3_value_text(argv[1]);
    if (!at || !want) {
        sqlite3_result_int(context, 0);
        return;
    }
    const unsigned char* end = at + sqlite3_value_bytes(argv[0]);
    while (*want && at < end) {
        const unsigned char lead = *at++;
        int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        char32_t c = more == 3 ? lead & 0x07 : more == 2 ? lead & 0x0F : more == 1 ? lead & 0x1F : lead;
        for (; more > 0 && at < end; --more)
            c = (c << 6) | (*at++ & 0x3F);
        const char letter = bareInitial(c);
        if (letter == 0)
            continue;
        if (letter != char(*want)) {
            sqlite3_result_int(context, 0);
            return;
        }
        ++want;
    }
    sqlite3_result_int(context, *want == 0 ? 1 : 0);
}

void benchPicker(const QString& folder) {
    const QString path = pickerDatabase(folder);
    Result<std::shared_ptr<Database>> db = Database::open(ConnectionDescription::sqliteFile(path));
    if (!db)
        return;
    sqlite3* bare = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &bare, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_create_function_v2(bare, "bare_initials_begin", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               bareInitialsBegin, nullptr, nullptr, nullptr);
    bareInitials();
    SearchPicker picker;
    picker.setFind([&](const QString& typed, const std::optional<PickEntry>& after,
                       int limit) { return PartyStore(*db.value(), PartyStore::Kind::Buyer).search(typed, after, limit); },
                   {});
    picker.show();
    std::printf("buyer picker on %d buyers:\n", kPickerBuyers);
    // Typed until the list shows its first matches; in CPU time, the two sides taken in turn.
    auto typed = [&](const QString& text) {
        return [&picker, text] {
            picker.search(text);
            picker.matchList()->grab();
        };
    };
    for (auto [label, text] : {std::pair{"buyer picker, first matches (3 characters of a name)", "天河贸"},
                               std::pair{"buyer picker, first matches (3 digits of a number)", "305"},
                               std::pair{"buyer picker, first matches (found once: 有限公司99999)", "有限公司99999"}}) {
        const QByteArray typedText = QByteArray(text);
        bench::reportCpu(label,
                         bench::cpuMillisSideBySide(
                             9, typed(QString::fromUtf8(text)), [&] { bareMatches(bare, typedText); }),
                         "bare SQLite");
    }
    // Initials are tested inside the statement; beside them, the same statement with the same test
    // as a plain C function.
    for (auto [label, text] : {std::pair{"buyer picker, first matches (initials)", "gzth"},
                               std::pair{"buyer picker, first matches (initials found nowhere)", "qqq"}}) {
        const QByteArray typedText = QByteArray(text);
        bench::reportCpu(label,
                         bench::cpuMillisSideBySide(9, typed(QString::fromUtf8(text)),
                                                    [&] {
                                                        readAll(bare,
                                                                "SELECT ID, G_名称, G_识别号 FROM 购货单位 WHERE "
                                                                "+G_名称 IS NOT NULL AND (instr(G_名称, ?1) > 0 OR "
                                                                "instr(G_识别号, ?1) > 0 OR instr(G_识别号, upper(?1)) "
                                                                "> 0 OR instr(G_名称, upper(?1)) > 0 OR "
                                                                "bare_initials_begin(G_名称, upper(?1)) = 1) "
                                                                "ORDER BY +G_名称, ID LIMIT 50",
                                                                typedText);
                                                    }),
                         "bare SQLite, the same test in C");
    }
    picker.hidePopup();
    sqlite3_close(bare);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::temp().filePath(QStringLiteral("hemlun-bench"));
    const BenchSizes sizes;
    const QString path = generateBenchDatabase(folder, sizes);
    if (path.isEmpty())
        return 1;

    sqlite3* bare = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &bare, SQLITE_OPEN_READONLY, nullptr);
    Result<std::shared_ptr<Database>> db = Database::open(ConnectionDescription::sqliteFile(path));
    if (!db) {
        std::fprintf(stderr, "%s\n", qPrintable(db.error()));
        return 1;
    }
    std::printf("database: %s (%d goods, %d buyers, %d sellers)\n", qPrintable(path), sizes.goods,
                sizes.buyers, sizes.sellers);
    const QString invoice = benchInvoiceNumber(1);

    // In CPU time, the window and the bare read taken in turn: the machine may be busy.
    bench::reportCpu("line entry window (5,000 goods)",
                     bench::cpuMillisSideBySide(
                         15,
                         [&] {
                             LineEntryDialog w(*db.value(), invoice);
                             openAndClose(w);
                         },
                         [&] { readAll(bare, "SELECT * FROM 商品信息 ORDER BY ID"); }),
                     "bare SQLite");

    report("buyer list (10,000 buyers)",
           millisPerOp(10,
                       [&](int) {
                           BuyerListDialog w(*db.value());
                           openAndClose(w);
                       }),
           millisPerOp(10, [&](int) { readAll(bare, "SELECT * FROM 购货单位 ORDER BY ID"); }));

    report("seller list (10,000 sellers)",
           millisPerOp(10,
                       [&](int) {
                           SellerListDialog w(*db.value());
                           openAndClose(w);
                       }),
           millisPerOp(10, [&](int) { readAll(bare, "SELECT * FROM 销货单位 ORDER BY ID"); }));

    report("goods list (5,000 goods)",
           millisPerOp(10,
                       [&](int) {
                           GoodsListDialog w(*db.value());
                           openAndClose(w);
                       }),
           millisPerOp(10, [&](int) { readAll(bare, "SELECT * FROM 商品信息 ORDER BY ID"); }));

    // Every buyer's row passed on the way down, against every page read by key, bare.
    report("buyer list scrolled to the end",
           millisPerOp(10,
                       [&](int) {
                           BuyerListDialog w(*db.value());
                           w.show();
                           bench::scrollToTheEnd(w.list());
                           w.close();
                       }),
           millisPerOp(10, [&](int) {
               readAll(bare, "SELECT count(*) FROM 购货单位");
               bench::readAllByKey(bare, "SELECT *, ID FROM 购货单位 ORDER BY ID LIMIT ?1",
                                   "SELECT *, ID FROM 购货单位 WHERE ID > ?2 ORDER BY ID LIMIT ?3", 0, 0,
                                   256);
           }));

    sqlite3_close(bare);
    benchPicker(folder);
    return 0;
}
