#pragma once

#include "report/report.h"

#include <QHash>
#include <QImage>
#include <memory>

class QPainter;

namespace report {

// Paints the pages of a report on whatever device the painter is working on — a preview, a printer,
// a PDF writer or an image — in that device's own units and with that device's text metrics, so
// that all of them show the same page. The painter's origin must be the paper's top-left corner
// (full-page mode, no margins).
class ReportRenderer {
public:
    explicit ReportRenderer(const Report& report);
    ~ReportRenderer();
    ReportRenderer(const ReportRenderer&) = delete;
    ReportRenderer& operator=(const ReportRenderer&) = delete;

    int pageCount() const { return m_report->pageCount(); }

    // Paints `report` from now on, keeping the artwork and pictures already read: the reports of one
    // batch share their templates, and each artwork is read once for all of them.
    void setReport(const Report& report) { m_report = &report; }

    // Paints page `page` (counted from 0).
    void paintPage(QPainter& painter, int page);

private:
    struct Scale;
    void paintItem(QPainter& painter, const Scale& scale, const ReportItem& item, int page);
    void paintDetail(QPainter& painter, const Scale& scale, int page);
    void paintPicture(QPainter& painter, const QRectF& rectPx, const ReportItem& item);
    struct Artwork;
    void paintArtwork(QPainter& painter, const QRectF& rectPx, Artwork& artwork);
    QString family(const QString& requested) const;

    const Report* m_report;
    // By the picture's own data, so that another report with the same template finds them.
    QHash<QByteArray, std::shared_ptr<Artwork>> m_artworks;
    QHash<QByteArray, QImage> m_images;
};

} // namespace report
