// One review note in the comments panel: its resolve switch, and either the note as read back
// from a review copy or the fields of a note written by hand (body, reviewer, scene, delete).
#pragma once

#include "app/comments/comment_groups.h"

#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace tolvex {

class CommentRow : public QWidget
{
    Q_OBJECT

public:
    explicit CommentRow(QWidget *parent = nullptr);

    /// Shows `comment`; a field that holds typing not yet sent up keeps it. The scene menu is
    /// rebuilt only when `scenes` differ from the last ones.
    void setComment(const ReviewComment &comment, const QList<ReviewScene> &scenes,
                    const QHash<SceneKey, QString> &labelByKey);
    [[nodiscard]] const ReviewComment &comment() const { return m_comment; }
    /// Sends up typing that is still waiting for its pause.
    void flushEdits();

    [[nodiscard]] QToolButton *resolveButton() const { return m_resolve; }
    [[nodiscard]] QLabel *promptLabel() const { return m_prompt; }
    [[nodiscard]] QLabel *bodyLabel() const { return m_bodyLabel; }
    [[nodiscard]] QLabel *reviewerLabel() const { return m_reviewerLabel; }
    [[nodiscard]] QPlainTextEdit *bodyField() const { return m_bodyField; }
    [[nodiscard]] QLineEdit *reviewerField() const { return m_reviewerField; }
    [[nodiscard]] QToolButton *sceneButton() const { return m_sceneButton; }
    [[nodiscard]] QToolButton *deleteButton() const { return m_delete; }
    /// 0.55 while the note is resolved, 1 otherwise.
    [[nodiscard]] qreal opacity() const;

signals:
    void resolveToggled();
    void bodyEdited(const QString &body);
    void reviewerEdited(const QString &reviewer);
    /// Nothing: the note is about the whole script.
    void sceneChosen(const std::optional<tolvex::SceneKey> &key);
    void deleteRequested();
    /// The row was clicked outside its controls.
    void selected();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// The quiet texts and the resolve mark in colours of the current palette.
    void applyColors();
    void rebuildSceneMenu(const QList<ReviewScene> &scenes);
    void fitBodyHeight();

    ReviewComment m_comment;
    QList<ReviewScene> m_scenes;
    bool m_menuBuilt = false;
    bool m_bodyEditable = false;
    QGraphicsOpacityEffect *m_dimming = nullptr;
    QToolButton *m_resolve = nullptr;
    QLabel *m_prompt = nullptr;
    QWidget *m_imported = nullptr;
    QLabel *m_bodyLabel = nullptr;
    QLabel *m_reviewerLabel = nullptr;
    QWidget *m_manual = nullptr;
    QPlainTextEdit *m_bodyField = nullptr;
    QLineEdit *m_reviewerField = nullptr;
    QToolButton *m_sceneButton = nullptr;
    QToolButton *m_delete = nullptr;
};

} // namespace tolvex
