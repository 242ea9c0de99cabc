#include "report/qrcode.h"

#include <QPainter>
#include <cmath>
#include <qrencode.h>

namespace report {

QrMatrix encodeQr(const QString& text, const QString& level) {
    QrMatrix matrix;
    if (text.isEmpty())
        return matrix;
    QRecLevel ecLevel = QR_ECLEVEL_M;
    if (level == QLatin1String("L"))
        ecLevel = QR_ECLEVEL_L;
    else if (level == QLatin1String("Q"))
        ecLevel = QR_ECLEVEL_Q;
    else if (level == QLatin1String("H"))
        ecLevel = QR_ECLEVEL_H;
    const QByteArray bytes = text.toUtf8();
    QRinput* input = QRinput_new2(0, ecLevel);
    if (!input)
        return matrix;
    // Readers take 8-bit data without a character set as Latin-1 or guess Shift JIS; beyond ASCII
    // the ECI designator for UTF-8 (26) tells them. Plain ASCII stays without it, as every reader
    // understands that.
    bool ascii = true;
    for (char c : bytes)
        ascii = ascii && uchar(c) < 0x80;
    const bool built = (ascii || QRinput_appendECIheader(input, 26) == 0) &&
                       QRinput_append(input, QR_MODE_8, int(bytes.size()),
                                      reinterpret_cast<const unsigned char*>(bytes.constData())) == 0;
    QRcode* code = built ? QRcode_encodeInput(input) : nullptr;
    QRinput_free(input);
    if (!code)
        return matrix;
    matrix.size = code->width;
    matrix.modules.resize(code->width * code->width);
    for (int i = 0; i < matrix.modules.size(); ++i)
        matrix.modules[i] = (code->data[i] & 1) != 0;
    QRcode_free(code);
    return matrix;
}

bool paintQr(QPainter& painter, const QrMatrix& qr, const QRectF& rectPx, const QColor& color) {
    if (qr.isEmpty())
        return true;
    const int span = qr.size + 2 * kQrQuietZone;
    const int dots = int(std::floor(std::min(rectPx.width(), rectPx.height()) / span));
    if (dots < 1)
        return false;
    const int side = dots * qr.size;
    // Start on a whole device dot so that every module covers the same dots.
    const int left = int(std::round(rectPx.center().x() - side / 2.0));
    const int top = int(std::round(rectPx.center().y() - side / 2.0));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int y = 0; y < qr.size; ++y) {
        int x = 0;
        while (x < qr.size) {
            if (!qr.dark(x, y)) {
                ++x;
                continue;
            }
            // One rectangle per run of dark modules keeps the output small.
            int end = x;
            while (end < qr.size && qr.dark(end, y))
                ++end;
            painter.fillRect(QRect(left + x * dots, top + y * dots, (end - x) * dots, dots), color);
            x = end;
        }
    }
    painter.restore();
    return true;
}

} // namespace report
