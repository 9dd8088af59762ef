// The sheet in which detected specialty and risk elements become production flags, flags are added
// by hand with what each element is and how it is handled, and the stunt/VFX breakdown or the risk
// register is exported as PDF or CSV.
#pragma once

#include "app/registers/register_items_sheet.h"
#include "production/production_flag_data.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace tolvex {

enum class ProductionFlagExportTarget { stuntVFXPDF, stuntVFXCSV, riskPDF, riskCSV };

using ProductionFlagsSheetBase = RegisterItemsSheet<ProductionFlagData, ProductionFlag, &ProductionFlagData::flags>;

class ProductionFlagsEntrySheet : public ProductionFlagsSheetBase
{
    Q_OBJECT

public:
    explicit ProductionFlagsEntrySheet(QWidget *parent = nullptr);

    void setData(const ProductionFlagData &data, const QList<ProductionFlagCandidate> &candidates);
    /// Pending, undismissed candidates, higher burden first, then by category title.
    [[nodiscard]] QList<ProductionFlagCandidate> visibleCandidates() const;
    /// "No flags yet", "3 flags · 2 high-burden".
    [[nodiscard]] static QString summary(const QList<ProductionFlag> &flags);

    [[nodiscard]] QToolButton *exportMenuButton() const { return m_export; }

    static QColor highBurden() { return QColor(0xD0, 0x8A, 0x2C); }

signals:
    void edited(const tolvex::ProductionFlagData &data, const QString &actionName);
    void exportRequested(tolvex::ProductionFlagExportTarget target);

protected:
    void buildRail(QVBoxLayout *rail) override;
    void buildForm(QWidget *form) override;
    void refreshForm() override;
    void refreshFooter() override;
    void announceEdit(const ProductionFlagData &data, const QString &actionName) override;

private:
    [[nodiscard]] QColor tint(SpecialtyBurden burden) const;

    QList<ProductionFlagCandidate> m_candidates;
    QToolButton *m_export = nullptr;
};

} // namespace tolvex
