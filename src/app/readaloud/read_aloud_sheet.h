// The sheet in which a reading is set up before it starts: how much of the script, whether one
// role is muted for a self-tape (its lines become silent gaps), a cue tone before each gap, and
// whether action lines stay. It reads and exports nothing itself: Play, Export and Cancel hand
// the choices to the window, which closes the sheet.
#pragma once

#include "production/export_scope.h"
#include "speech/scene_scope_selector.h"

#include <QDialog>
#include <QStringList>

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace tolvex {

class SceneScopeSelectorWidget;

/// What Play and Export hand to the window.
struct ReadAloudRequest
{
    ExportSelection selection;
    std::optional<QString> mutedRole;   ///< none when everyone is voiced
    bool dropAction = false;
    bool cueTone = false;

    friend bool operator==(const ReadAloudRequest &, const ReadAloudRequest &) = default;
};

class ReadAloudSheet : public QDialog
{
    Q_OBJECT

public:
    ReadAloudSheet(QStringList characters, std::vector<SceneRow> sceneRows, std::optional<int> currentSceneIndex,
                   QString runtimeText, QWidget *parent = nullptr);

    [[nodiscard]] ExportSelection selection() const;
    [[nodiscard]] bool canProceed() const;
    [[nodiscard]] int selectedSceneCount() const;
    [[nodiscard]] QString summaryText() const;
    [[nodiscard]] ReadAloudRequest request() const;

    [[nodiscard]] SceneScopeSelectorWidget *scopeSelector() const { return m_selector; }
    [[nodiscard]] QComboBox *mutePicker() const { return m_mute; }
    [[nodiscard]] QCheckBox *cueToneToggle() const { return m_cueTone; }
    [[nodiscard]] QCheckBox *keepActionToggle() const { return m_keepAction; }
    [[nodiscard]] QLabel *summaryLabel() const { return m_summary; }
    [[nodiscard]] QLabel *footerLabel() const { return m_footer; }
    [[nodiscard]] QPushButton *playButton() const { return m_play; }
    [[nodiscard]] QPushButton *exportButton() const { return m_export; }
    [[nodiscard]] QPushButton *cancelButton() const { return m_cancel; }

signals:
    void playRequested(const tolvex::ReadAloudRequest &request);
    void exportRequested(const tolvex::ReadAloudRequest &request);
    void cancelRequested();

public slots:
    /// Escape asks the window to cancel; the sheet never closes itself.
    void reject() override;

private:
    void refresh();
    [[nodiscard]] QString muted() const;

    QStringList m_characters;
    std::vector<SceneRow> m_rows;
    std::optional<int> m_currentSceneIndex;
    QString m_runtimeText;

    SceneScopeSelectorWidget *m_selector = nullptr;
    QLabel *m_summary = nullptr;
    QComboBox *m_mute = nullptr;
    QCheckBox *m_cueTone = nullptr;
    QCheckBox *m_keepAction = nullptr;
    QLabel *m_footer = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_play = nullptr;
};

} // namespace tolvex

Q_DECLARE_METATYPE(tolvex::ReadAloudRequest)
