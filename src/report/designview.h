#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace report {

class DesignDocument;

// The page at true scale, painted by the print renderer, with the items' frames and the selection
// on top. Takes the keyboard: arrows move the selection 1 mm, Ctrl+arrows 0.1 mm, Shift+arrows
// resize it 0.1 mm.
class DesignView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit DesignView(DesignDocument& document, QWidget* parent = nullptr);
    ~DesignView() override;

    DesignDocument& document() const { return m_document; }

    // 1.0 is true size on the screen.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    void zoomToFit();
    // Screen pixels per millimetre at the current zoom.
    double pixelsPerMm() const;

    // Grid spacing in mm; 0 hides the grid. Snapping rounds drags and handles to the grid.
    double gridMm() const { return m_gridMm; }
    void setGridMm(double mm);
    bool snapToGrid() const { return m_snap; }
    void setSnapToGrid(bool on) { m_snap = on; }

    bool backgroundShown() const { return m_backgroundShown; }
    void setBackgroundShown(bool shown);
    // Fills text items with `values` by name (their name when missing) instead of their own text.
    void setSampleData(bool on, const QHash<QString, QString>& values);

    // Between the viewport's pixels and the page's millimetres.
    QPointF viewToMm(const QPointF& viewPx) const;
    QPointF mmToView(const QPointF& mm) const;

signals:
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollBars();
    void invalidatePage();
    QPointF pageOrigin() const;

    DesignDocument& m_document;
    double m_zoom = 1.0;
    double m_gridMm = 0;
    bool m_snap = false;
    bool m_backgroundShown = true;
    bool m_sampleData = false;
    QHash<QString, QString> m_sampleValues;
    QImage m_pageCache;
};

} // namespace report
