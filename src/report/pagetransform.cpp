/*
 * Turns the millimetre offset into device dots from the device's logical resolution; the scale
 * factors need no conversion.
 */
#include "report/pagetransform.h"

#include <QPaintDevice>

namespace report {

QTransform PageTransform::onDevice(const QPaintDevice& device) const {
    const double dotsPerMmX = device.logicalDpiX() / 25.4;
    const double dotsPerMmY = device.logicalDpiY() / 25.4;
    return QTransform(scaleX, 0, 0, scaleY, offsetXMm * dotsPerMmX, offsetYMm * dotsPerMmY);
}

} // namespace report
