#include "report/designproperties.h"

#include "report/designdocument.h"

namespace report {

DesignProperties::DesignProperties(DesignDocument& document, QWidget* parent)
    : QWidget(parent), m_document(document) {
    setObjectName(QStringLiteral("designProperties"));
}

DesignProperties::~DesignProperties() = default;

} // namespace report
