#pragma once

#include <QWidget>

namespace report {

class DesignDocument;

// The selected items' properties (several selected: the ones they share), each edit one undo step.
class DesignProperties : public QWidget {
    Q_OBJECT
public:
    explicit DesignProperties(DesignDocument& document, QWidget* parent = nullptr);
    ~DesignProperties() override;

private:
    DesignDocument& m_document;
};

} // namespace report
