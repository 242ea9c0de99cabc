#include "report/fontresolver.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QStringList>

namespace report {
namespace {

// Paper and PDF take CJK faces whose character map gives every glyph one code point only. A PDF's
// text map is built from the font's character map, and a face that shares a glyph between an
// ideograph and its radical form (the Noto CJK faces: 月 and ⽉, 青 and ⻘) makes the copied or
// searched text read the radical. The faces below round-trip every GB2312 character.
const QStringList& serifCjk() {
    static const QStringList faces = {
        QStringLiteral("AR PL UMing CN"),      QStringLiteral("AR PL UKai CN"),
        QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei"),
        QStringLiteral("Droid Sans Fallback"), QStringLiteral("Noto Serif CJK SC")};
    return faces;
}

const QStringList& sansCjk() {
    static const QStringList faces = {QStringLiteral("WenQuanYi Micro Hei"),
                                      QStringLiteral("WenQuanYi Zen Hei"),
                                      QStringLiteral("Droid Sans Fallback"), QStringLiteral("AR PL UMing CN"),
                                      QStringLiteral("Noto Sans CJK SC")};
    return faces;
}

const QStringList& monoCjk() {
    static const QStringList faces = {
        QStringLiteral("WenQuanYi Micro Hei Mono"), QStringLiteral("WenQuanYi Zen Hei Mono"),
        QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Sans Mono CJK SC")};
    return faces;
}

// Installed faces that share glyphs between ideographs and radicals: a template naming one (the
// default templates did before) prints in the matching paper face instead. This is a choice, not
// a missing face, so the operator is not warned of it.
const QHash<QString, const QStringList*>& sharedGlyphFaces() {
    static const QHash<QString, const QStringList*> table = [] {
        QHash<QString, const QStringList*> t;
        for (const char* region : {"SC", "TC", "HK", "JP", "KR"}) {
            const QString r = QString::fromLatin1(region).toLower();
            t.insert(QStringLiteral("noto sans cjk ") + r, &sansCjk());
            t.insert(QStringLiteral("noto serif cjk ") + r, &serifCjk());
            t.insert(QStringLiteral("noto sans mono cjk ") + r, &monoCjk());
            t.insert(QStringLiteral("source han sans ") + r, &sansCjk());
            t.insert(QStringLiteral("source han serif ") + r, &serifCjk());
        }
        return t;
    }();
    return table;
}

// The number faces of the invoice stock are seldom installed. When one is not, the face chosen for
// its role prints instead: the first faces come with the program's own dependencies
// (fonts-urw-base35, fonts-dejavu-core), so this is the program's choice rather than a makeshift,
// and the operator is not warned of it on every job.
const QHash<QString, QStringList>& numberFaces() {
    static const QHash<QString, QStringList> table = [] {
        QHash<QString, QStringList> t;
        // 老版: a plain monospaced numeral.
        t.insert(QStringLiteral("quenmar-shuipiaohao"),
                 {QStringLiteral("Nimbus Mono PS"), QStringLiteral("DejaVu Sans Mono")});
        // 新版: a narrow numeral, as on the card face.
        t.insert(QStringLiteral("quenmar-kamian"),
                 {QStringLiteral("Nimbus Sans Narrow"), QStringLiteral("DejaVu Sans")});
        return t;
    }();
    return table;
}

// Look-alike faces, best first, keyed by the lower-case name a template may hold.
const QHash<QString, QStringList>& substitutes() {
    static const QHash<QString, QStringList> table = [] {
        QHash<QString, QStringList> t;
        t.insert(QStringLiteral("quenmar-sppp"), sansCjk());
        for (const char* name :
             {"宋体",     "新宋体",      "simsun",   "nsimsun",   "仿宋",    "仿宋_gb2312", "fangsong",
              "楷体",     "楷体_gb2312", "kaiti",    "stsong",    "stkaiti", "stfangsong",  "华文宋体",
              "华文楷体", "华文仿宋",    "方正书宋", "songti sc", "mingliu", "pmingliu"})
            t.insert(QString::fromUtf8(name), serifCjk());
        for (const char* name :
             {"黑体", "simhei", "微软雅黑", "microsoft yahei", "等线", "dengxian", "stheiti", "华文黑体",
              "pingfang sc", "hiragino sans gb", "wenquanyi micro hei"})
            t.insert(QString::fromUtf8(name), sansCjk());
        for (const char* name : {"courier new", "courier", "consolas", "lucida console", "ocr-b", "ocr b"})
            t.insert(QString::fromUtf8(name),
                     {QStringLiteral("Nimbus Mono PS"), QStringLiteral("DejaVu Sans Mono"),
                      QStringLiteral("Noto Sans Mono")});
        for (const char* name : {"arial", "helvetica", "tahoma", "verdana", "segoe ui"})
            t.insert(QString::fromUtf8(name), {QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
        for (const char* name : {"times new roman", "times"})
            t.insert(QString::fromUtf8(name),
                     {QStringLiteral("Nimbus Roman"), QStringLiteral("DejaVu Serif")});
        return t;
    }();
    return table;
}

QString firstInstalled(const QStringList& faces) {
    for (const QString& face : faces) {
        if (QFontDatabase::hasFamily(face))
            return face;
    }
    return {};
}

ResolvedFamily lookUp(const QString& requested) {
    if (requested.isEmpty())
        return {defaultFamily(), false};
    if (const QStringList* paperFaces = sharedGlyphFaces().value(requested.toLower())) {
        const QString face = firstInstalled(*paperFaces);
        return {face.isEmpty() ? defaultFamily() : face, false};
    }
    if (QFontDatabase::hasFamily(requested))
        return {requested, false};
    if (const QString face = firstInstalled(numberFaces().value(requested.toLower())); !face.isEmpty())
        return {face, false};
    QString face = firstInstalled(substitutes().value(requested.toLower()));
    if (face.isEmpty())
        face = defaultFamily();
    return {face, true};
}

} // namespace

QString defaultFamily() {
    static const QString face = [] {
        QStringList faces = sansCjk();
        faces.append(QStringLiteral("DejaVu Sans"));
        const QString found = firstInstalled(faces);
        return found.isEmpty() ? QFont().defaultFamily() : found;
    }();
    return face;
}

ResolvedFamily resolveFamily(const QString& requested) {
    // The font database is slow to ask and its answer does not change while the program runs.
    static QMutex mutex;
    static QHash<QString, ResolvedFamily> cache;
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(requested);
    if (it != cache.constEnd())
        return *it;
    const ResolvedFamily resolved = lookUp(requested);
    cache.insert(requested, resolved);
    return resolved;
}

QByteArray svgWithPaperFaces(const QByteArray& svg) {
    QString text = QString::fromUtf8(svg);
    bool changed = false;
    for (auto it = sharedGlyphFaces().constBegin(); it != sharedGlyphFaces().constEnd(); ++it) {
        if (!text.contains(it.key(), Qt::CaseInsensitive))
            continue;
        const QString face = firstInstalled(*it.value());
        if (face.isEmpty())
            continue;
        text.replace(it.key(), face, Qt::CaseInsensitive);
        changed = true;
    }
    return changed ? text.toUtf8() : svg;
}

QFont makeFont(const FontSpec& fontSpec, const QString& family, double pointSize) {
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(fontSpec.bold);
    font.setItalic(fontSpec.italic);
    if (fontSpec.letterSpacing != 100.0)
        font.setLetterSpacing(QFont::PercentageSpacing, fontSpec.letterSpacing);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Shaping swaps in alternate digit glyphs next to Latin letters, which a PDF then cannot map back
    // to text; Chinese and Latin print the same without it.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

} // namespace report
