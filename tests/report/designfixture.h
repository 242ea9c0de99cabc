// What the designer's tests share: a small form and a designer shown on it.
#pragma once

#include "report/designdocument.h"
#include "report/designview.h"
#include "report/reportdesigner.h"

#include <QtTest>
#include <cmath>

using namespace report;

namespace {

ReportItem item(const QString& name, ItemKind kind, const QRectF& rectMm) {
    ReportItem i;
    i.name = name;
    i.kind = kind;
    i.rectMm = rectMm;
    return i;
}

// A 240 × 140 mm form: artwork over the whole page, two values a job fills, a caption and a line.
ReportTemplate form() {
    ReportTemplate tpl;
    tpl.title = QStringLiteral("测试发票");
    tpl.pageSizeMm = QSizeF(240, 140);
    ReportItem background = item(QStringLiteral("背景"), ItemKind::Picture, QRectF(0, 0, 240, 140));
    background.pictureFormat = QStringLiteral("svg");
    background.pictureData = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 240 140'>"
                             "<rect x='5' y='5' width='230' height='130' fill='none' stroke='#a52'/></svg>";
    tpl.items = {background, item(QStringLiteral("发票号"), ItemKind::Text, QRectF(170, 5, 40, 8)),
                 item(QStringLiteral("购方名称"), ItemKind::Text, QRectF(30, 40, 100, 6)),
                 item(QStringLiteral("标题"), ItemKind::Label, QRectF(80, 10, 80, 10)),
                 item(QStringLiteral("分隔线"), ItemKind::Line, QRectF(20, 100, 200, 0))};
    tpl.items[3].text = QStringLiteral("增值税普通发票");
    return tpl;
}

QRectF rectOf(DesignDocument& doc, const QString& name) {
    return doc.reportTemplate().items.at(doc.reportTemplate().indexOf(name)).rectMm;
}

// Rectangles equal to the micrometre: positions are typed and stored in tenths.
bool sameRect(const QRectF& a, const QRectF& b) {
    return std::abs(a.x() - b.x()) < 1e-6 && std::abs(a.y() - b.y()) < 1e-6 &&
           std::abs(a.width() - b.width()) < 1e-6 && std::abs(a.height() - b.height()) < 1e-6;
}

#define COMPARE_RECT(actual, expected)                                                                       \
    QVERIFY2(sameRect(actual, expected), qPrintable(QStringLiteral("%1,%2 %3×%4")                            \
                                                        .arg(actual.x())                                     \
                                                        .arg(actual.y())                                     \
                                                        .arg(actual.width())                                 \
                                                        .arg(actual.height())))

// A designer on the form, shown at 1280 × 800 with its view at true size.
struct Shown {
    Report report{form()};
    ReportDesigner designer;
    DesignView* view;
    QWidget* viewport;

    Shown() : view(designer.view()), viewport(designer.view()->viewport()) {
        designer.resize(1280, 800);
        designer.attach(&report);
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        view->setZoom(1.0);
    }
    DesignDocument& doc() { return designer.document(); }
    QPoint at(const QPointF& mm) const { return view->mmToView(mm).toPoint(); }
    QPoint centreOf(const QString& name) { return at(rectOf(doc(), name).center()); }
    template <typename T> T* child(const QString& name) {
        T* w = designer.findChild<T*>(name);
        if (!w)
            qFatal("no %s", qPrintable(name));
        return w;
    }
    void drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mousePress(viewport, Qt::LeftButton, mods, from);
        // In steps, as a hand moves: past the drag threshold first.
        QTest::mouseMove(viewport, from + (to - from) / 2);
        QTest::mouseMove(viewport, to);
        QTest::mouseRelease(viewport, Qt::LeftButton, mods, to);
    }
};

} // namespace
