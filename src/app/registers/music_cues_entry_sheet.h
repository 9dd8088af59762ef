// The sheet in which the music the script calls for becomes the music cue register: detected and
// (where an on-device model exists) AI-found lyric cues are confirmed or dismissed, cues added by
// hand and their clearance facts entered, and the cue sheet exported as PDF or CSV.
#pragma once

#include "app/registers/lyric_assist.h"
#include "app/registers/register_items_sheet.h"
#include "core/fountain_element.h"
#include "production/music_cue_data.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace tolvex {

enum class MusicCueExportFormat { pdf, csv };

using MusicCuesSheetBase = RegisterItemsSheet<MusicCueData, MusicCue, &MusicCueData::cues>;

class MusicCuesEntrySheet : public MusicCuesSheetBase
{
    Q_OBJECT

public:
    /// `backends` gives the on-device model; without one the AI lyric controls are absent.
    explicit MusicCuesEntrySheet(LyricAssistRun::BackendFactory backends, QWidget *parent = nullptr);

    void setData(const MusicCueData &data, const QList<MusicCueCandidate> &candidates, const ParsedFountain &parsed);
    /// Detector findings, then the last AI pass's, less those the register holds or the user dismissed.
    [[nodiscard]] QList<MusicCueCandidate> visibleCandidates() const;

    [[nodiscard]] QToolButton *exportMenuButton() const { return m_export; }
    [[nodiscard]] QPushButton *findLyricsButton() const { return m_findLyrics; }
    [[nodiscard]] bool isAIRunning() const { return m_aiRunning; }

    static QColor aiPurple() { return QColor(0x8A, 0x5C, 0xC0); }

signals:
    void edited(const tolvex::MusicCueData &data, const QString &actionName);
    void exportRequested(tolvex::MusicCueExportFormat format);

protected:
    void buildRail(QVBoxLayout *rail) override;
    void buildForm(QWidget *form) override;
    void refreshForm() override;
    void refreshFooter() override;
    void announceEdit(const MusicCueData &data, const QString &actionName) override;

private:
    void startAIPass();
    void refreshAIControls();

    QList<MusicCueCandidate> m_candidates;
    ParsedFountain m_parsed;
    QList<MusicCueCandidate> m_aiCandidates;
    bool m_aiRunning = false;
    std::optional<std::pair<int, int>> m_aiProgress;
    LyricAssistRun *m_run = nullptr;
    bool m_aiAvailable = false;

    QWidget *m_aiControls = nullptr;
    QPushButton *m_findLyrics = nullptr;
    QWidget *m_aiRunningRow = nullptr;
    QLabel *m_aiProgressLabel = nullptr;
    QToolButton *m_export = nullptr;
};

} // namespace tolvex
