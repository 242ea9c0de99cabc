#include "base/pinyininitials.h"

#include <QList>
#include <QStringEncoder>
#include <array>
#include <mutex>

namespace hemlun {
namespace {

// The first 3755 characters of GB 2312 stand in the order of their readings; each letter's block
// begins at the code below (I, U and V begin no reading).
struct LetterStart {
    unsigned short code;
    char letter;
};
constexpr LetterStart kLetterStarts[] = {
    {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'}};
constexpr unsigned short kOrderedEnd = 0xD7FA;

// Characters beyond that ordered block (sorted by radical) that company and goods names use often.
constexpr std::pair<char16_t, char> kFrequentOthers[] = {
    {u'鑫', 'X'}, {u'昊', 'H'}, {u'晟', 'S'}, {u'琪', 'Q'}, {u'淼', 'M'}, {u'焱', 'Y'}, {u'嵘', 'R'},
    {u'珂', 'K'}, {u'璟', 'J'}, {u'钰', 'Y'}, {u'玺', 'X'}, {u'泓', 'H'}, {u'滢', 'Y'}, {u'炜', 'W'},
    {u'熠', 'Y'}, {u'煜', 'Y'}, {u'沣', 'F'}, {u'灏', 'H'}, {u'睿', 'R'}, {u'壹', 'Y'}, {u'贰', 'E'},
    {u'懋', 'M'}, {u'彧', 'Y'}, {u'琦', 'Q'}, {u'瑾', 'J'}, {u'蓓', 'B'}, {u'馨', 'X'}, {u'骐', 'Q'},
    {u'骥', 'J'}, {u'皓', 'H'}, {u'奕', 'Y'}, {u'霖', 'L'}, {u'岚', 'L'}, {u'琛', 'C'}, {u'珑', 'L'},
    {u'铖', 'C'}, {u'锦', 'J'}, {u'瀚', 'H'}, {u'逸', 'Y'}, {u'旻', 'M'}, {u'昶', 'C'}, {u'祺', 'Q'},
    {u'钜', 'J'}, {u'赟', 'Y'}, {u'喆', 'Z'}, {u'犇', 'B'}, {u'垚', 'Y'}, {u'淞', 'S'}, {u'漯', 'L'},
    {u'濮', 'P'}, {u'亳', 'B'}, {u'衢', 'Q'}, {u'婺', 'W'}, {u'邯', 'H'}, {u'郸', 'D'}, {u'邢', 'X'},
    {u'圳', 'Z'}, {u'莞', 'G'}, {u'闵', 'M'}, {u'淄', 'Z'}, {u'柘', 'Z'}, {u'蓟', 'J'}, {u'滁', 'C'},
    {u'濠', 'H'}, {u'崂', 'L'}, {u'岱', 'D'}, {u'邕', 'Y'}, {u'沅', 'Y'}, {u'澧', 'L'}, {u'莆', 'P'}, {u'泸', 'L'}, {u'涪', 'F'}, {u'茌', 'C'}, {u'琼', 'Q'}, {u'黔', 'Q'}};

constexpr char32_t kFirstHan = 0x4E00;
constexpr char32_t kLastHan = 0x9FFF;

// One letter (or 0) per character of the common block, made once from the GB 2312 codes.
const std::array<char, kLastHan - kFirstHan + 1>& letterTable() {
    static std::array<char, kLastHan - kFirstHan + 1> table{};
    static std::once_flag made;
    std::call_once(made, [] {
        QStringEncoder toGb("GB2312");
        for (char32_t c = kFirstHan; c <= kLastHan; ++c) {
            if (!toGb.isValid())
                break;
            const QByteArray gb = toGb.encode(QString(QChar(char16_t(c))));
            toGb.resetState();
            if (gb.size() != 2)
                continue;
            const unsigned short code = (uchar(gb[0]) << 8) | uchar(gb[1]);
            if (code < kLetterStarts[0].code || code >= kOrderedEnd)
                continue;
            char letter = 0;
            for (const LetterStart& start : kLetterStarts) {
                if (code < start.code)
                    break;
                letter = start.letter;
            }
            table[c - kFirstHan] = letter;
        }
        for (auto [c, letter] : kFrequentOthers)
            table[c - kFirstHan] = letter;
    });
    return table;
}

} // namespace

char pinyinInitial(char32_t u) {
    if (u < 0x80) {
        const char c = char(u);
        if (c >= 'a' && c <= 'z')
            return char(c - 'a' + 'A');
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : 0;
    }
    if (u >= kFirstHan && u <= kLastHan)
        return letterTable()[u - kFirstHan];
    // Full-width letters and digits, as an input method in full-width mode types them.
    if (u >= 0xFF10 && u <= 0xFF5A)
        return pinyinInitial(u - 0xFEE0);
    return 0;
}

QString pinyinInitials(const QString& name) {
    QString initials;
    initials.reserve(name.size());
    for (const char32_t c : name.toUcs4()) {
        if (const char letter = pinyinInitial(c))
            initials.append(QLatin1Char(letter));
    }
    return initials;
}

} // namespace hemlun
