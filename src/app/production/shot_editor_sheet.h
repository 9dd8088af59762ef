// The sheet in which one scene's planned shots are added, edited, reordered and deleted.
#pragma once

#include "production/scene_key.h"
#include "production/shot_list.h"

#include <QDialog>
#include <QFrame>
#include <QHash>
#include <QUuid>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace tolvex {

/// Edits one shot in place. A choice or a click reports the whole shot at once when it differs
/// from the stored one; typing in the number or description is reported when it pauses or the
/// field is left. `setShot` refreshes the fields from a stored shot without reporting anything,
/// leaving a field whose typing is still waiting as it is.
class ShotRowEditor : public QFrame
{
    Q_OBJECT

public:
    ShotRowEditor(const Shot &shot, int positionIndex, int positionCount, QWidget *parent = nullptr);

    void setShot(const Shot &shot, int positionIndex, int positionCount);
    [[nodiscard]] const Shot &shot() const { return m_shot; }
    [[nodiscard]] QColor borderColor() const;

    QLineEdit *numberField = nullptr;
    QComboBox *sizePicker = nullptr;
    QLineEdit *descriptionField = nullptr;
    QComboBox *movePicker = nullptr;
    QCheckBox *mustHaveBox = nullptr;
    QToolButton *upButton = nullptr;
    QToolButton *downButton = nullptr;
    QToolButton *deleteButton = nullptr;

signals:
    void shotEdited(const Shot &shot);
    void moveUpRequested();
    void moveDownRequested();
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void syncDrafts();
    void commitDrafts();
    [[nodiscard]] Shot draftShot() const;

    Shot m_shot;
};

/// Every action reads the held shot list, applies one editing function for the scene and writes
/// the whole result back (also when it came back unchanged), so there is nothing to save or
/// cancel: a run of typing is one write, and typing still waiting is written before another
/// gesture and when the sheet closes. The owner stores each write in the document and may hand a newer list back.
class ShotEditorSheet : public QDialog
{
    Q_OBJECT

public:
    ShotEditorSheet(const SceneKey &scene, const QString &sceneHeading, const ShotList &shotList,
                    QWidget *parent = nullptr);

    [[nodiscard]] const ShotList &shotList() const { return m_shotList; }
    void setShotList(const ShotList &shotList);

    /// "Add Shot": a wide, unspecified-move shot with the scene's next number, at the end.
    void appendNewShot();

    /// The rows in stored order.
    [[nodiscard]] QList<ShotRowEditor *> rows() const;
    [[nodiscard]] bool showsEmptyState() const;

signals:
    void shotListEdited(const ShotList &shotList);

public slots:
    void done(int result) override;

private:
    void flushTyping();
    void write(const ShotList &shotList);
    void refreshRows();

    SceneKey m_scene;
    ShotList m_shotList;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QWidget *m_emptyState = nullptr;
    QHash<QUuid, ShotRowEditor *> m_rows;
    QList<ShotRowEditor *> m_orderedRows;
};

} // namespace tolvex
