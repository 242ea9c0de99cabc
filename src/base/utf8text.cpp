/*
 * Decodes UTF-8 into a QString, keeping a leading byte-order mark as a character instead of
 * dropping it.
 */
#include "base/utf8text.h"

#include <QStringDecoder>

namespace hemlun {

QString utf8Text(QByteArrayView utf8) {
    if (!utf8.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(utf8);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

} // namespace hemlun
