/*
 * Collects one icon from 48 and 128 pixel bitmaps, each registered at its size, and the SVG with
 * no size.
 */
#include "shell/appicon.h"

QIcon appIcon() {
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/hemlun-48.png"), QSize(48, 48));
    icon.addFile(QStringLiteral(":/icons/hemlun-128.png"), QSize(128, 128));
    icon.addFile(QStringLiteral(":/icons/hemlun.svg"));
    return icon;
}
