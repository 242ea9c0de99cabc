#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QVector>

class QPainter;

namespace report {

// The modules of a QR code, size × size, row by row; true is dark.
struct QrMatrix {
    int size = 0;
    QVector<bool> modules;
    bool isEmpty() const { return size == 0; }
    bool dark(int x, int y) const { return modules.at(y * size + x); }
};

// Quiet zone around the symbol, in modules, as the standard asks for reliable scanning.
inline constexpr int kQrQuietZone = 4;

// Encodes the UTF-8 bytes of `text` in 8-bit mode (so Chinese survives) at error correction level
// L, M, Q or H. Empty for empty text or text too long for a QR code.
QrMatrix encodeQr(const QString& text, const QString& level);

// Paints the code centred in `rectPx` (device pixels) with its quiet zone, every module a whole
// number of device dots so that no module prints thinner than its neighbours. Returns false when
// the box is too small for one dot per module.
bool paintQr(QPainter& painter, const QrMatrix& qr, const QRectF& rectPx, const QColor& color);

} // namespace report
