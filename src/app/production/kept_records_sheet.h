// The sheet that shows what is kept from deleted scenes, and gives each deleted scene's records
// to a scene the writer picks or discards them.
#pragma once

#include "production/deleted_scene_records.h"
#include "production/scene_key.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tolvex {

/// Writes nothing itself: Reattach and Discard go up as intents, and the owner hands the sheet
/// the records as they are after the edit (`setRecords`), so Undo shows here too.
class KeptRecordsSheet : public QDialog
{
    Q_OBJECT

public:
    /// A scene of the script the records can go to, with the text its choice shows.
    using SceneChoice = std::pair<SceneKey, QString>;

    KeptRecordsSheet(std::vector<DeletedSceneRecords::Kept> records, QList<SceneChoice> scenes,
                     QWidget *parent = nullptr);

    void setRecords(std::vector<DeletedSceneRecords::Kept> records, QList<SceneChoice> scenes);

    /// Per deleted scene, in the order listed: its title, its details, its scene picker and buttons.
    struct Card
    {
        SceneKey key;
        QLabel *title = nullptr;
        QLabel *details = nullptr;
        QComboBox *scenePicker = nullptr;   ///< first item "Choose a scene…", then the scenes
        QPushButton *reattachButton = nullptr;
        QPushButton *discardButton = nullptr;
    };
    [[nodiscard]] const QList<Card> &cards() const { return m_cards; }
    [[nodiscard]] QLabel *emptyNote() const { return m_emptyNote; }
    [[nodiscard]] QPushButton *closeButton() const { return m_closeButton; }

signals:
    void reattachRequested(const SceneKey &deleted, const SceneKey &scene);
    void discardRequested(const SceneKey &deleted);

private:
    void rebuild();

    std::vector<DeletedSceneRecords::Kept> m_records;
    QList<SceneChoice> m_scenes;
    QList<Card> m_cards;
    QWidget *m_cardsHolder = nullptr;
    QVBoxLayout *m_cardsLayout = nullptr;
    QLabel *m_emptyNote = nullptr;
    QPushButton *m_closeButton = nullptr;
};

} // namespace tolvex
