#pragma once

#include "report/reporttemplate.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace report {

class DesignDocument;

// The selected items' properties; with several selected, the ones they share (a field whose values
// differ shows blank until it is set). Every edit is one undo step.
class DesignProperties : public QWidget {
    Q_OBJECT
public:
    explicit DesignProperties(DesignDocument& document, QWidget* parent = nullptr);
    ~DesignProperties() override;

private:
    void buildItemFields(QFormLayout* form);
    QGroupBox* buildDetailGroup();
    // A choice of three alignments along one direction (`mask`), each edit one undo step.
    QComboBox* alignChoice(const QString& objectName, const QStringList& texts,
                           const Qt::Alignment (&choices)[3], Qt::Alignment mask);
    void refresh();
    void refreshDetail();
    // Applies `edit` to every selected item as one undo step.
    void editSelected(const std::function<void(ReportItem&)>& edit, const QString& text);
    void renameSelected();
    // A check box that sets `flag` of every selected item, each change one undo step.
    QCheckBox* flagBox(const QString& objectName, const QString& text, const QString& step,
                       const std::function<bool&(ReportItem&)>& flag);
    void editGeometry(int which, double value);
    void editFont(const QString& family);
    void editDetailColumn(int row, int column);
    void editDetailBand();

    DesignDocument& m_document;
    bool m_refreshing = false;
    QLineEdit* m_name = nullptr;
    QLabel* m_kind = nullptr;
    QDoubleSpinBox* m_geometry[4] = {};
    QLineEdit* m_text = nullptr;
    QComboBox* m_font = nullptr;
    QLabel* m_fontWarning = nullptr;
    QDoubleSpinBox* m_fontSize = nullptr;
    QCheckBox* m_bold = nullptr;
    QCheckBox* m_italic = nullptr;
    QDoubleSpinBox* m_letterSpacing = nullptr;
    QCheckBox* m_shrink = nullptr;
    QComboBox* m_align = nullptr;
    QComboBox* m_valign = nullptr;
    QCheckBox* m_visible = nullptr;
    QCheckBox* m_locked = nullptr;
    QGroupBox* m_detailGroup = nullptr;
    QDoubleSpinBox* m_detailTop = nullptr;
    QDoubleSpinBox* m_detailBottom = nullptr;
    QDoubleSpinBox* m_rowHeight = nullptr;
    QTableWidget* m_columns = nullptr;
};

} // namespace report
