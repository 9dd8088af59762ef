// One character's casting profile, edited field by field: casting category with the voice row,
// demographics with the gender suggestions, description with the on-device reads, notes to
// casting, and the scenes the character appears in. Every edit goes up as the whole new profile.
#pragma once

#include "app/cast/gender_suggestions.h"
#include "app/cast/voice_row.h"
#include "app/workspace/derived_data.h"
#include "core/cast_profile.h"
#include "grounding/character_brief.h"
#include "grounding/small_model_results.h"

#include <QScrollArea>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace tolvex {

class AuditionPlayer;
class CharacterReads;
class CollapsibleFormSection;

struct CastFormInputs
{
    QString name;
    CastProfile profile;
    std::vector<NameCount> characters;
    std::vector<CharacterSceneRef> scenes;
    VoiceRowInputs voice;   ///< name and profile are taken from above
    const CharacterReads *reads = nullptr;
    std::function<CharacterBrief()> brief;
    /// The suggestion for a character, or that it is still being worked out (see
    /// CastProfileForm::genderSuggestionLanded).
    std::function<GenderSuggestionLookup(const QString &)> inferGender;
};

class CastProfileForm : public QScrollArea
{
    Q_OBJECT

public:
    explicit CastProfileForm(AuditionPlayer *player, QWidget *parent = nullptr);

    void setInputs(const CastFormInputs &inputs);
    /// The voice row's inputs alone, for the same character: the rest of the form, a field
    /// being typed in included, is left as it is.
    void setVoiceInputs(const VoiceRowInputs &voice);
    [[nodiscard]] const QString &name() const { return m_inputs.name; }
    /// A suggestion worked out after the form was filled in; one for a character no longer
    /// shown, or not waited for, is dropped.
    void genderSuggestionLanded(const QString &name, const std::optional<GenderInference::Suggestion> &suggestion);
    /// The script was read again: the suggestion shown is looked up in it anew, so that it never
    /// quotes words the script no longer holds or stands for a character who no longer speaks.
    void scriptChanged();

    // The controls, for tests and for the tab.
    QLineEdit *performerField = nullptr;
    QComboBox *tierPicker = nullptr;
    QLineEdit *cohortField = nullptr;
    QComboBox *aliasPicker = nullptr;
    VoiceRow *voiceRow = nullptr;
    QLineEdit *ageMinField = nullptr;
    QLineEdit *ageMaxField = nullptr;
    QComboBox *genderPicker = nullptr;
    QWidget *genderSuggestionRow = nullptr;
    QLabel *genderSuggestionLabel = nullptr;
    QPushButton *applySuggestionButton = nullptr;
    QWidget *aiGenderRow = nullptr;
    QLineEdit *ethnicityField = nullptr;
    QPlainTextEdit *physicalField = nullptr;
    QPlainTextEdit *characterField = nullptr;
    QWidget *draftRow = nullptr;
    QPushButton *draftButton = nullptr;
    QWidget *voiceReadRow = nullptr;
    QLabel *voiceReadNotice = nullptr;
    QLineEdit *speaksField = nullptr;
    QPlainTextEdit *notesField = nullptr;
    QComboBox *unionPicker = nullptr;
    QComboBox *payingRolePicker = nullptr;
    QLabel *appearsInLine = nullptr;
    QLabel *noScenesLabel = nullptr;
    QListWidget *sceneList = nullptr;
    CollapsibleFormSection *descriptionSection = nullptr;
    CollapsibleFormSection *notesSection = nullptr;
    CollapsibleFormSection *appearsInSection = nullptr;

signals:
    /// The character's whole profile after one field changed.
    void profileEdited(const QString &name, const tolvex::CastProfile &profile);
    /// A drafted casting description for `name` (the character shown when it was asked for).
    void descriptionDrafted(const QString &name, const QString &description);

private:
    void build();
    void edit(const std::function<void(CastProfile &)> &change);
    void refresh();
    void refreshGenderRows();
    void refreshVoiceRead();
    void startDraft();
    void startVoiceRead();
    void startGenderGuess();

    AuditionPlayer *m_player = nullptr;
    CastFormInputs m_inputs;
    // View state of the form: kept while the tab shows it, partly reset per character.
    bool m_isDraftingDescription = false;
    bool m_isReadingVoice = false;
    std::optional<VoiceRead> m_voiceRead;
    bool m_voiceReadFailed = false;
    std::optional<GenderInference::Suggestion> m_genderSuggestion;
    bool m_genderSuggestionPending = false;
    std::optional<GenderGuess> m_aiGenderGuess;
    bool m_aiGenderRunning = false;

    QPushButton *m_voiceReadButton = nullptr;
    QLabel *m_voiceReadFailure = nullptr;
    QLabel *m_voiceReadCard = nullptr;
    QLabel *m_aiGenderText = nullptr;
    QPushButton *m_aiGenderInfer = nullptr;
    QPushButton *m_aiGenderApply = nullptr;
    QPushButton *m_aiGenderDismiss = nullptr;
};

} // namespace tolvex
