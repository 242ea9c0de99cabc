#pragma once

#include <QTransform>

class QPaintDevice;

namespace report {

// Where a printer puts the page it is sent: shifted by an offset in millimetres (positive moves the
// print right and down) and stretched about the paper's top-left corner. Applied to the whole page
// before it is painted, so every item, ruler and detail row moves together.
struct PageTransform {
    double offsetXMm = 0;
    double offsetYMm = 0;
    double scaleX = 1; // 1.02 stretches the print by 2 % across
    double scaleY = 1;

    bool isIdentity() const { return offsetXMm == 0 && offsetYMm == 0 && scaleX == 1 && scaleY == 1; }
    // The transform in the device's own units: a point p in device dots lands on p * scale + offset.
    QTransform onDevice(const QPaintDevice& device) const;
};

} // namespace report
