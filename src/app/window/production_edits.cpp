/*
 * Turns edits from the production tabs into new values of the document. A typical edit copies the
 * current value, replaces one part and hands the copy back with a name for the undo step. The
 * document is held by a guarded pointer, so an edit arriving after it is gone does nothing. Shot
 * lists can also be refused for their size, and the two operations on a deleted scene's records
 * share a pair of helpers that swap three parts of the document at once.
 */
#include "app/window/production_edits.h"

#include "app/document/document.h"
#include "app/document/document_growth.h"
#include "document/reattached_links.h"

namespace tolvex {

ProductionEdits::ProductionEdits(Document *document, UserPrompts *prompts, QObject *parent)
    : QObject(parent), m_document(document), m_prompts(prompts)
{
}

void ProductionEdits::correctBreakdownList(const SceneKey &key, const QString &category, const QStringList &scripted,
                                           const QStringList &wanted)
{
    if (!m_document)
        return;
    // The correction is made from the one the scene holds: one still waiting to follow its scene
    // would be another scene's.
    m_document->followAwaitedScenes();
    // Copied only after the awaited scenes were followed, since that may change the stored
    // corrections and an earlier copy would write the old ones back.
    TolvexDocument value = m_document->value();
    value.breakdownOverrides = withListEdited(value.breakdownOverrides, key, category, scripted, wanted);
    // Nothing else in the copy was touched, so comparing the corrections is enough to avoid an
    // empty undo step.
    if (value.breakdownOverrides == m_document->value().breakdownOverrides)
        return;
    m_document->setValue(value, tr("Correct Breakdown"));
}

void ProductionEdits::setShotList(const ShotList &shotList)
{
    if (!m_document)
        return;
    TolvexDocument value = m_document->value();
    value.shotList = shotList;
    // The shots are one file of the document: past its size the next open would set every shot
    // aside.
    if (!m_prompts) {
        // With no prompts there is no way to tell the writer of a refusal, so the value is set
        // directly and `refused` is not emitted on this path.
        m_document->setValue(value, tr("Edit Shots"));
        return;
    }
    // False means the new value was not taken, and the signal lets views that already show the
    // edit return to the document's shots.
    if (!DocumentGrowth::apply(*m_document, value, tr("Edit Shots"), *m_prompts,
                               QStringLiteral("The shots weren\u2019t changed")))
        emit refused();
}

void ProductionEdits::setConsolidation(const ConsolidationData &consolidation)
{
    if (!m_document)
        return;
    TolvexDocument value = m_document->value();
    value.consolidation = consolidation;
    m_document->setValue(value, tr("Group Locations"));
}

void ProductionEdits::setScheduleDays(const QList<ShootDay> &days)
{
    if (!m_document)
        return;
    TolvexDocument value = m_document->value();
    // Only the days are replaced; whatever else the schedule holds is carried over from the
    // current value.
    value.schedule.days = days;
    m_document->setValue(value, tr("Edit Schedule"));
}

void ProductionEdits::setScheduleDays(const QList<ShootDay> &days, const QList<ShootDay> &shownDays,
                                      const ShownScenes &list)
{
    if (!m_document)
        return;
    // `stood` is the current document with the days the view showed, and `value` is the same with
    // the writer's days. The two therefore differ only by what the writer did, even if the
    // document's own days have changed since the view was drawn.
    TolvexDocument stood = m_document->value();
    stood.schedule.days = shownDays;
    TolvexDocument value = stood;
    value.schedule.days = days;
    m_document->setValueAsShown(value, tr("Edit Schedule"), stood, list);
}

void ProductionEdits::fillInScheduleDays(const QList<ShootDay> &days)
{
    if (!m_document)
        return;
    TolvexDocument value = m_document->value();
    value.schedule.days = days;
    // Goes through `setFilledInValue` with no action name, because these days were worked out by
    // the tab and are not an edit of the writer's.
    m_document->setFilledInValue(value);
}

void ProductionEdits::setDepartmentNotes(const DepartmentNotes &notes)
{
    if (!m_document)
        return;
    TolvexDocument value = m_document->value();
    value.departmentNotes = notes;
    m_document->setValue(value, tr("Edit Department Notes"));
}

void ProductionEdits::reattachKeptRecords(const SceneKey &deleted, const SceneKey &scene, const SceneBreakdown &shown,
                                          const QString &registerRef)
{
    if (!m_document)
        return;
    // Records still waiting to follow their scene are settled first, so the three parts read below
    // are already under their current keys.
    m_document->followAwaitedScenes();
    const TolvexDocument &value = m_document->value();
    // The songs, groups and flags of the scene go where its correction, shots and slot go.
    setKeptRecords(ReattachedLinks::givenTo(withKeptRecords(DeletedSceneRecords::reattach(
                                                {value.breakdownOverrides, value.shotList, value.schedule}, deleted,
                                                scene, shown)),
                                            deleted, registerRef),
                   tr("Reattach Kept Records"));
}

void ProductionEdits::discardKeptRecords(const SceneKey &deleted)
{
    if (!m_document)
        return;
    m_document->followAwaitedScenes();
    const TolvexDocument &value = m_document->value();
    // The same path as reattaching but without the register step, so only corrections, shots and
    // schedule can change here.
    setKeptRecords(withKeptRecords(DeletedSceneRecords::discard({value.breakdownOverrides, value.shotList, value.schedule},
                                                                deleted)),
                   tr("Discard Kept Records"));
}

TolvexDocument ProductionEdits::withKeptRecords(const DeletedSceneRecords::Records &records) const
{
    // Starting from the current value keeps every other part of the document. The pointer is not
    // checked here, so callers must have done it.
    TolvexDocument value = m_document->value();
    value.breakdownOverrides = records.overrides;
    value.shotList = records.shots;
    value.schedule = records.schedule;
    return value;
}

void ProductionEdits::setKeptRecords(const TolvexDocument &value, const QString &actionName)
{
    // The whole value is compared, not just the three record parts, because reattaching may have
    // changed register links alone.
    if (value == m_document->value())
        return;
    // The correction, the shots, the slot and the register links move together: one Undo brings
    // them all back.
    m_document->setValue(value, actionName);
}

} // namespace tolvex
