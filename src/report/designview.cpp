#include "report/designview.h"

#include "report/designdocument.h"

#include <QPainter>
#include <QScrollBar>

namespace report {

namespace {
constexpr int kPageMarginPx = 24; // grey space around the page
}

DesignView::DesignView(DesignDocument& document, QWidget* parent)
    : QAbstractScrollArea(parent), m_document(document) {
    setObjectName(QStringLiteral("designView"));
    setFocusPolicy(Qt::StrongFocus);
    connect(&m_document, &DesignDocument::templateReset, this, &DesignView::invalidatePage);
    connect(&m_document, &DesignDocument::itemChanged, this, &DesignView::invalidatePage);
    connect(&m_document, &DesignDocument::itemsChanged, this, &DesignView::invalidatePage);
    connect(&m_document, &DesignDocument::detailChanged, this, &DesignView::invalidatePage);
}

DesignView::~DesignView() = default;

double DesignView::pixelsPerMm() const {
    return logicalDpiX() / 25.4 * m_zoom;
}

void DesignView::setZoom(double zoom) {
    zoom = std::clamp(zoom, 0.1, 8.0);
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    m_zoom = zoom;
    invalidatePage();
    updateScrollBars();
    emit zoomChanged(m_zoom);
}

void DesignView::zoomToFit() {}

void DesignView::setGridMm(double mm) {
    m_gridMm = mm;
    viewport()->update();
}

void DesignView::setBackgroundShown(bool shown) {
    m_backgroundShown = shown;
    invalidatePage();
}

void DesignView::setSampleData(bool on, const QHash<QString, QString>& values) {
    m_sampleData = on;
    m_sampleValues = values;
    invalidatePage();
}

QPointF DesignView::pageOrigin() const {
    return QPointF(kPageMarginPx - horizontalScrollBar()->value(),
                   kPageMarginPx - verticalScrollBar()->value());
}

QPointF DesignView::viewToMm(const QPointF& viewPx) const {
    return (viewPx - pageOrigin()) / pixelsPerMm();
}

QPointF DesignView::mmToView(const QPointF& mm) const {
    return pageOrigin() + mm * pixelsPerMm();
}

void DesignView::invalidatePage() {
    m_pageCache = QImage();
    viewport()->update();
}

void DesignView::updateScrollBars() {}

void DesignView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().dark());
}

void DesignView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void DesignView::scrollContentsBy(int, int) {
    viewport()->update();
}

} // namespace report
