// The cast tab: the script's speaking characters by tier and prominence with a filter and a tier
// picker, the stored profiles of characters no longer in the script, and the chosen character's
// header, Export menu and profile form. Edits go up as signals; the tab keeps no data.
#pragma once

#include "app/cast/cast_mark.h"
#include "app/cast/cast_profile_form.h"
#include "app/workspace/derived_data.h"
#include "core/cast_profile.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace tolvex {

class AuditionPlayer;
class CastViewModel;
class UnmarkedSpeakersNote;
class CharacterReads;
class GenderSuggestions;

/// What the tab draws from: the window's derived character data and the document's profiles.
struct CastViewInputs
{
    std::vector<NameCount> characters;
    QMap<QString, std::vector<CharacterSceneRef>> characterSceneIndex;
    /// Shared with the window's caches, never copied: a long script's parse is megabytes, and
    /// the tab is given its inputs at every visit and rebuild. Never null.
    std::shared_ptr<const ParsedFountain> parse = std::make_shared<const ParsedFountain>();
    CastProfiles storedProfiles;
    /// Who speaks in some scene as the script has it, before the Breakdown's changes: a speaker
    /// on no paper who is not here was never in a scene (a cue above the first heading, a script
    /// without headings), rather than taken out of them.
    QSet<QString> speakersInScenes;
};

class CastView : public QWidget
{
    Q_OBJECT

public:
    /// `voiceInputs` gives, for a character and its effective profiles, the voice row's inputs;
    /// `canExport` tells whether the window carries out an export command.
    CastView(CastViewModel *viewModel, AuditionPlayer *player, const CharacterReads *reads,
             std::function<VoiceRowInputs(const QString &, const CastProfiles &)> voiceInputs,
             std::function<bool(const QString &)> canExport, QWidget *parent = nullptr);

    void setInputs(const CastViewInputs &inputs);
    /// Asks the voice row's inputs again for the character shown: what they are made from
    /// changed (the system voices were listed), the rest of the form did not.
    void refreshVoiceRow();
    [[nodiscard]] const CastViewInputs &inputs() const { return m_inputs; }

    /// The stored profiles plus an empty one for every listed character without one.
    [[nodiscard]] static CastProfiles effectiveProfiles(const CastViewInputs &inputs);
    /// Stored profiles of names not in the script that differ from the empty profile, sorted.
    [[nodiscard]] static QStringList orphanProfileNames(const CastViewInputs &inputs);
    /// The selected character when it is known, else the first row of the filtered list.
    [[nodiscard]] std::optional<QString> effectiveSelection() const;

    [[nodiscard]] QLineEdit *filterField() const { return m_filter; }
    [[nodiscard]] QComboBox *tierPicker() const { return m_tier; }
    [[nodiscard]] QListWidget *list() const { return m_list; }
    [[nodiscard]] QLabel *headerName() const { return m_headerName; }
    [[nodiscard]] QLabel *headerScenes() const { return m_headerScenes; }
    [[nodiscard]] QToolButton *exportButton() const { return m_export; }
    [[nodiscard]] CastProfileForm *form() const { return m_form; }
    [[nodiscard]] QLabel *placeholder() const { return m_placeholder; }
    [[nodiscard]] GenderSuggestions *genderSuggestions() const { return m_genderSuggestions; }
    /// Says why the list is empty in a script without capitals whose names are unmarked.
    [[nodiscard]] UnmarkedSpeakersNote *unmarkedSpeakersNote() const { return m_unmarkedSpeakers; }

    /// The list rows' roles: the character name, and whether the row is an orphan profile.
    static constexpr int nameRole = Qt::UserRole + 1;
    static constexpr int orphanRole = Qt::UserRole + 2;

    /// Whether some rows of the list still wait for their widget: a long list is drawn over
    /// several turns of the event loop, the rows in sight first.
    [[nodiscard]] bool rowsPending() const;

signals:
    void profileEdited(const QString &name, const tolvex::CastProfile &profile);
    void descriptionDrafted(const QString &name, const QString &description);
    void profileRemoved(const QString &name);
    /// An item of the Export menu: the "tolvex." command to run.
    void exportRequested(const QString &command);

private:
    /// What one row of the list shows. A row that shows the same as before keeps its widget.
    struct ListRow
    {
        enum class Kind { character, orphanHeader, orphan };
        Kind kind = Kind::character;
        QString name;   ///< the section's title for the header
        std::optional<CastMarkKind> mark;
        QString count;
        QString detail;
        friend bool operator==(const ListRow &, const ListRow &) = default;
    };

    void refresh();
    void refreshList();
    [[nodiscard]] std::vector<ListRow> listRows() const;
    void applyRows(std::vector<ListRow> rows);
    void showRow(int at);
    [[nodiscard]] int rowHeight();
    void buildPendingRows();
    void markCurrentRow(const std::optional<QString> &selected);
    void refreshDetail();
    void showListMenu(const QPoint &position);

    CastViewModel *m_viewModel = nullptr;
    const CharacterReads *m_reads = nullptr;
    std::function<VoiceRowInputs(const QString &, const CastProfiles &)> m_voiceInputs;
    std::function<bool(const QString &)> m_canExport;
    CastViewInputs m_inputs;
    bool m_refreshingList = false;
    /// The rows the list holds, in its order: each item's widget shows the row at its place.
    std::vector<ListRow> m_rows;
    /// Rows whose widget is still to be built, drawn at later turns.
    QTimer *m_rowBuilder = nullptr;
    /// The room a row waiting for its widget is given: a row's height as the last one built had it.
    int m_rowHeight = 0;

    QLineEdit *m_filter = nullptr;
    QComboBox *m_tier = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_headerName = nullptr;
    QLabel *m_headerScenes = nullptr;
    QToolButton *m_export = nullptr;
    QStackedWidget *m_detail = nullptr;
    CastProfileForm *m_form = nullptr;
    QLabel *m_placeholder = nullptr;
    UnmarkedSpeakersNote *m_unmarkedSpeakers = nullptr;
    GenderSuggestions *m_genderSuggestions = nullptr;
};

} // namespace tolvex
