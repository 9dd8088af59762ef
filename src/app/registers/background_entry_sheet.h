// The sheet in which detected background (extras) mentions become confirmed buckets, buckets are
// added by hand and their production facts entered, and the background breakdown is exported.
#pragma once

#include "app/registers/register_items_sheet.h"
#include "production/background_data.h"

class QCheckBox;
class QPushButton;

namespace tolvex {

using BackgroundSheetBase = RegisterItemsSheet<BackgroundData, BackgroundBucket, &BackgroundData::buckets>;

class BackgroundEntrySheet : public BackgroundSheetBase
{
    Q_OBJECT

public:
    explicit BackgroundEntrySheet(QWidget *parent = nullptr);

    /// The register as stored and the detector's findings for the current script.
    void setData(const BackgroundData &data, const QList<BackgroundCandidate> &candidates);

    /// The detected mentions still to confirm: not covered by a bucket, not dismissed.
    [[nodiscard]] QList<BackgroundCandidate> visibleCandidates() const;

    [[nodiscard]] QCheckBox *groupByDayBox() const { return m_groupByDay; }
    [[nodiscard]] QPushButton *exportButton() const { return m_export; }

    /// The colour of a bucket whose head count is still missing.
    static QColor gold() { return QColor(0xA9, 0x78, 0x1F); }

signals:
    /// The whole register after one change, with the undo step's name.
    void edited(const tolvex::BackgroundData &data, const QString &actionName);
    void exportRequested(bool groupByDay);

protected:
    void buildRail(QVBoxLayout *rail) override;
    void buildForm(QWidget *form) override;
    void refreshForm() override;
    void refreshFooter() override;
    void announceEdit(const BackgroundData &data, const QString &actionName) override;

private:

    QList<BackgroundCandidate> m_candidates;
    QCheckBox *m_groupByDay = nullptr;
    QPushButton *m_export = nullptr;
};

} // namespace tolvex
