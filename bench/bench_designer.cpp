// Designer speed: opening it on the 84 invoice template, and one repaint while an item is dragged,
// each beside rendering the same page to an image at the view's resolution. Pass a folder to keep
// pictures of the designer at 1280 × 800 (for looking at it).
#include "report/designdocument.h"
#include "report/designview.h"
#include "report/reportdesigner.h"
#include "report/reportoutput.h"
#include "resources/seedresources.h"

#include "benchtiming.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cstdio>

using namespace report;

namespace {

void sendMouse(QWidget* target, QEvent::Type type, const QPointF& pos, Qt::MouseButtons buttons) {
    QMouseEvent event(type, pos, target->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

bool loadSeed(Report& report, const QString& file) {
    const Status s = report.load(seedTemplateFolder() + QLatin1Char('/') + file);
    if (!s)
        std::fprintf(stderr, "%s\n", qPrintable(s.error()));
    return s.ok();
}

// Pictures of the designer on `file`: as opened, and with sample data and a selection.
void keepPictures(const QString& folder, const QString& file, const QString& select) {
    Report report;
    if (!loadSeed(report, file))
        return;
    ReportDesigner designer;
    designer.resize(1280, 800);
    designer.attach(&report);
    designer.show();
    QApplication::processEvents();
    designer.grab().save(folder + QLatin1Char('/') + file + QStringLiteral(".png"));
    designer.document().setSelection({select});
    designer.findChild<QAction*>(QStringLiteral("designSample"))->trigger();
    designer.findChild<QAction*>(QStringLiteral("designGrid5"))->trigger();
    QApplication::processEvents();
    designer.grab().save(folder + QLatin1Char('/') + file + QStringLiteral("-sample.png"));
    designer.findChild<QAction*>(QStringLiteral("designSample"))->trigger();
    designer.findChild<QAction*>(QStringLiteral("designZoom200"))->trigger();
    QApplication::processEvents();
    designer.grab().save(folder + QLatin1Char('/') + file + QStringLiteral("-200.png"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Report report;
    if (!loadSeed(report, QStringLiteral("84.grf")))
        return 1;

    const double open = bench::millisPerOp(10, [&](int) {
        ReportDesigner designer;
        designer.resize(1280, 800);
        designer.attach(&report);
        designer.show();
        QApplication::processEvents(); // shown and laid out: the page is painted
        designer.view()->viewport()->repaint();
    });

    ReportDesigner designer;
    designer.resize(1280, 800);
    designer.attach(&report);
    designer.show();
    QApplication::processEvents();
    DesignView* view = designer.view();
    view->setZoom(1.0);
    const double dpi = view->pixelsPerMm() * 25.4;
    const double image = bench::millisPerOp(10, [&](int) { renderPageImage(report, 0, dpi); });

    // Press on the invoice number and drag it a pixel at a time.
    const ReportItem* item = report.findItem(QStringLiteral("发票号"));
    const QPointF start = view->mmToView(item->rectMm.center());
    QWidget* viewport = view->viewport();
    sendMouse(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, start + QPointF(10, 10), Qt::LeftButton);
    viewport->repaint();
    const double drag = bench::millisPerOp(50, [&](int i) {
        sendMouse(viewport, QEvent::MouseMove, start + QPointF(10 + i % 20, 10 + i % 7), Qt::LeftButton);
        viewport->repaint();
    });
    sendMouse(viewport, QEvent::MouseButtonRelease, start + QPointF(10, 10), Qt::NoButton);
    if (designer.document().undoStack()->count() != 1) {
        std::fprintf(stderr, "the drag did not move the item\n");
        return 1;
    }

    // Holding an arrow key down at 200 %: each press moves the selection and repaints.
    view->setZoom(2.0);
    viewport->repaint();
    const double image200 = bench::millisPerOp(5, [&](int) { renderPageImage(report, 0, dpi * 2); });
    const double nudge = bench::millisPerOp(50, [&](int i) {
        QKeyEvent press(QEvent::KeyPress, i % 2 ? Qt::Key_Left : Qt::Key_Right, Qt::ControlModifier);
        QApplication::sendEvent(view, &press);
        viewport->repaint();
    });

    std::printf("page 84 to an image at %.0f dpi: %8.2f ms\n", dpi, image);
    std::printf("%-36s %8.2f ms/op   page to image %8.2f ms/op   ratio %6.2f\n", "open designer on 84.grf",
                open, image, open / image);
    std::printf("%-36s %8.2f ms/op   page to image %8.2f ms/op   ratio %6.2f\n",
                "repaint while dragging an item", drag, image, drag / image);
    std::printf("%-36s %8.2f ms/op   page to image %8.2f ms/op   ratio %6.2f\n",
                "arrow-key nudge at 200 %, repaint", nudge, image200, nudge / image200);

    if (argc > 1) {
        const QString folder = QString::fromLocal8Bit(argv[1]);
        keepPictures(folder, QStringLiteral("84.grf"), QStringLiteral("G_名称"));
        keepPictures(folder, QStringLiteral("B_GuangZhou.grf"), QStringLiteral("购货单位"));
    }
    return 0;
}
