#pragma once

#include <QByteArrayView>
#include <QString>

namespace hemlun {

// UTF-8 bytes as text, every character kept: QString::fromUtf8 drops a byte-order mark (U+FEFF) at
// the start, which in a stored or imported value is part of the operator's text.
QString utf8Text(QByteArrayView utf8);

} // namespace hemlun
