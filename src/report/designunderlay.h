#pragma once

#include "base/result.h"
#include "report/reporttemplate.h"

#include <QDialog>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <array>
#include <optional>

class QDoubleSpinBox;
class QLabel;

// The scan of the real stock shown behind the items while designing: read from a file, placed and
// scaled in millimetres. It is kept inside the template, so it travels with it and names no file.
namespace report {

// Encoded bytes of a scan a template keeps; larger scans are scaled down and stored as JPEG so that
// the template stays well inside the size a template file may have.
inline constexpr qint64 kMaxUnderlayBytes = 2 * 1024 * 1024;
// How large a file is read at all before it is scaled down.
inline constexpr qint64 kMaxUnderlayFileBytes = 64 * 1024 * 1024;

// A PNG or JPEG file as an underlay at the page's top-left corner: at the resolution the file
// names when it is a scanner's (100 dpi or more), else as wide as the page. A reason in Chinese
// when the file cannot be used.
Result<Underlay> underlayFromFile(const QString& path, const QSizeF& pageMm);

// The placement that moves where two marks of the scan show now (`shownA`, `shownB`) onto where
// they are on the form (`trueA`, `trueB`), by one scale and a shift; nothing when the two marks
// are the same point.
std::optional<QRectF> placeByTwoPoints(const QRectF& rectMm, QPointF shownA, QPointF trueA, QPointF shownB,
                                       QPointF trueB);

// Where the scan lies, its size (typed, or from its scan resolution, or from two marks), and how
// strongly it shows.
class UnderlayDialog : public QDialog // 底图位置和比例
{
    Q_OBJECT
public:
    // `shownMarks`: where the operator marked two marks of the scan on the page, if so.
    UnderlayDialog(const Underlay& underlay, const std::array<std::optional<QPointF>, 2>& shownMarks = {},
                   QWidget* parent = nullptr);

    // The underlay with the values shown.
    Underlay underlay() const;

private:
    QDoubleSpinBox* spin(const QString& objectName, double min, double max, int decimals,
                         const QString& suffix);
    void setSizeByResolution();
    void setSizeKeepingShape(bool byWidth);
    void placeByPoints();

    Underlay m_underlay;
    QSize m_pixels;
    QDoubleSpinBox* m_x = nullptr;
    QDoubleSpinBox* m_y = nullptr;
    QDoubleSpinBox* m_width = nullptr;
    QDoubleSpinBox* m_height = nullptr;
    QDoubleSpinBox* m_dpi = nullptr;
    QDoubleSpinBox* m_opacity = nullptr;
    QDoubleSpinBox* m_points[8] = {}; // shown A x y, true A x y, shown B x y, true B x y
    bool m_adjusting = false;
};

} // namespace report
