#pragma once

#include <QWidget>

namespace report {

class DesignView;

// A millimetre ruler along the top or the left of the page view, following its scroll and zoom, with
// the selection's extent shaded.
class DesignRuler : public QWidget {
    Q_OBJECT
public:
    static constexpr int kThickness = 22;

    DesignRuler(Qt::Orientation orientation, DesignView& view, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation m_orientation;
    DesignView& m_view;
};

} // namespace report
