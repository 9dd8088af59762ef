// The production tabs' edits written into the document: each correction, shot list, location
// grouping, schedule or department-notes edit becomes one undoable change of the document, so
// every window on it sees the change and Undo takes it back.
#pragma once

#include "document/shown_scenes.h"
#include "document/text_bundle_package.h"
#include "production/breakdown_override_data.h"
#include "production/consolidation_data.h"
#include "production/deleted_scene_records.h"
#include "production/schedule.h"
#include "production/shot_list.h"

#include <QObject>
#include <QPointer>

namespace tolvex {

class Document;
class UserPrompts;

class ProductionEdits : public QObject
{
    Q_OBJECT

public:
    /// Edits that grow the document are held to its limits; `prompts` tells the writer of a
    /// refusal.
    explicit ProductionEdits(Document *document, UserPrompts *prompts = nullptr, QObject *parent = nullptr);

    /// Stores the writer's list `wanted` under `category` of the scene `key` as what it changes
    /// against `scripted`, the list the script itself gives (`withListEdited`), in one undo
    /// step; an edit that changes nothing stores nothing. The key is stored as given, without
    /// checking it against the current script.
    void correctBreakdownList(const SceneKey &key, const QString &category, const QStringList &scripted,
                              const QStringList &wanted);
    void setShotList(const ShotList &shotList);
    void setConsolidation(const ConsolidationData &consolidation);
    void setScheduleDays(const QList<ShootDay> &days);
    /// The days the writer made of `shownDays`, the days a view showed with its scenes made
    /// from the script of `list`: the scenes they name are those the writer saw, followed through
    /// the keys since (Document::setValueAsShown).
    void setScheduleDays(const QList<ShootDay> &days, const QList<ShootDay> &shownDays, const ShownScenes &list);
    /// Days the Schedule tab worked out on its own (the default schedule, references brought in
    /// step with the script): written like an edit, but an unchanged document stays unchanged.
    void fillInScheduleDays(const QList<ShootDay> &days);
    void setDepartmentNotes(const DepartmentNotes &notes);
    /// Adds what the deleted scene `deleted` keeps (correction and shots) to the scene `scene`,
    /// shown as `shown`, and points the register links its deletion marked at the scene's
    /// register name `registerRef`, as one change of the document (`DeletedSceneRecords::reattach`,
    /// `ReattachedLinks::givenTo`).
    void reattachKeptRecords(const SceneKey &deleted, const SceneKey &scene, const SceneBreakdown &shown,
                             const QString &registerRef);
    /// Lets what the deleted scene `deleted` keeps go, as one change of the document.
    void discardKeptRecords(const SceneKey &deleted);

signals:
    /// An edit was refused and the document stays as it was: views showing the edit show the
    /// document again.
    void refused();

private:
    /// The document with `records` in place of its corrections, shots and schedule.
    [[nodiscard]] TolvexDocument withKeptRecords(const DeletedSceneRecords::Records &records) const;
    void setKeptRecords(const TolvexDocument &value, const QString &actionName);

    QPointer<Document> m_document;
    UserPrompts *m_prompts = nullptr;
};

} // namespace tolvex
