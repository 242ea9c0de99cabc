/*
 * Provides equality for the template model and the one figure derived from it, the number of
 * detail rows that fit on a page. Each equality operator compares every field of its type,
 * including design-only ones such as locked and the underlay, so two templates that print alike
 * can still compare unequal.
 */
#include "report/reporttemplate.h"

#include <cmath>

namespace report {

bool ReportItem::operator==(const ReportItem& o) const {
    return name == o.name && shows == o.shows && kind == o.kind && rectMm == o.rectMm && text == o.text && font == o.font &&
           alignment == o.alignment && color == o.color && visible == o.visible &&
           shrinkToFit == o.shrinkToFit && glyphs == o.glyphs && lineWidthMm == o.lineWidthMm &&
           fillColor == o.fillColor && pictureData == o.pictureData && pictureFormat == o.pictureFormat &&
           barcodeLevel == o.barcodeLevel && locked == o.locked;
}

// Example: top 50, bottom 100, row height 5 gives 10. If the subtraction comes out as 9.9999999,
// the added 1e-6 still gives 10. A zero or negative row height gives 0, and a bottom above the top
// gives a negative count, which paintDetail treats as no rows.
int DetailBand::rowsPerPage() const {
    if (rowHeightMm <= 0)
        return 0;
    // A small tolerance keeps a band drawn to an exact multiple of the row height from losing a row
    // to rounding.
    return int(std::floor((bottomMm - topMm) / rowHeightMm + 1e-6));
}

bool DetailBand::operator==(const DetailBand& o) const {
    return topMm == o.topMm && bottomMm == o.bottomMm && rowHeightMm == o.rowHeightMm &&
           paddingMm == o.paddingMm && grid == o.grid && lineWidthMm == o.lineWidthMm &&
           lineColor == o.lineColor && color == o.color && columns == o.columns;
}

// Returns the first item with this exact name, or −1 when there is none. checkTemplate refuses
// duplicate names, so in a checked template at most one item matches.
int ReportTemplate::indexOf(const QString& name) const {
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).name == name)
            return i;
    }
    return -1;
}

bool ReportTemplate::operator==(const ReportTemplate& o) const {
    return title == o.title && pageSizeMm == o.pageSizeMm && items == o.items && detail == o.detail &&
           underlay == o.underlay;
}

} // namespace report
