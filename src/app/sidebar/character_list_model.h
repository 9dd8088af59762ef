// The sidebar's Cast list as rows of one list: a model of the script's characters, each followed
// by its scenes while unfolded, and a delegate that paints them, so that a character in thousands
// of scenes unfolds without a widget per scene.
#pragma once

#include "app/sidebar/value_list_model.h"
#include "app/workspace/derived_data.h"

#include <QMap>
#include <QSet>
#include <QStyledItemDelegate>

#include <vector>

namespace tolvex {

/// One row of the Cast list: a character, one of an unfolded character's scenes, or the line
/// that says an unfolded character has none.
struct CastRow
{
    enum class Kind { character, scene, noScenes };
    Kind kind = Kind::character;
    QString name;            ///< the character, on every row of its block
    int sceneCount = 0;      ///< a character row's number: the length of its scene list
    bool expanded = false;   ///< a character row's fold
    CharacterSceneRef scene; ///< a scene row's scene
    friend bool operator==(const CastRow &, const CastRow &) = default;
};

class CharacterListModel : public sidebar::ValueListModel<CastRow>
{
    Q_OBJECT

public:
    enum Role {
        KindRole = Qt::UserRole,   ///< CastRow::Kind as an int
        NameRole,                  ///< the character
        MarkerRole,                ///< the scene count of a character, the number of a scene
        ExpandedRole,
        SceneIndexRole,            ///< a scene row's scene index; -1 on other rows
    };

    using ValueListModel::ValueListModel;

    /// The characters in the given order; unfolded names stay unfolded while they are listed.
    void setCharacters(const std::vector<NameCount> &characters,
                       const QMap<QString, std::vector<CharacterSceneRef>> &sceneIndex);
    void setExpanded(const QString &name, bool expanded);
    [[nodiscard]] const QSet<QString> &expandedNames() const { return m_expanded; }
    /// Whether these are the characters and scenes shown.
    [[nodiscard]] bool shows(const std::vector<NameCount> &characters,
                             const QMap<QString, std::vector<CharacterSceneRef>> &sceneIndex) const;
    /// The row of the character `name`, or -1.
    [[nodiscard]] int rowOfCharacter(const QString &name) const;

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;

private:
    /// The rows for the characters, scenes and folds held.
    void showRows();

    std::vector<NameCount> m_characters;
    QMap<QString, std::vector<CharacterSceneRef>> m_sceneIndex;
    QSet<QString> m_expanded;
};

/// Paints a row of the Cast list: a character's fold chevron, name and scene count, or an
/// unfolded character's scene as its number beside its heading, or "No scenes detected".
class CastRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace tolvex
