#include "app/document/document_change.h"

#include "app/document/text_edits.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace tolvex {

class DocumentChange::Record
{
public:
    explicit Record(int field) : m_field(field) {}
    virtual ~Record() = default;
    Record(const Record &) = delete;
    Record &operator=(const Record &) = delete;

    /// Which member of the value it holds; two records of one member compose.
    [[nodiscard]] int field() const { return m_field; }
    virtual void apply(TolvexDocument &value, bool after) const = 0;
    /// This record's value before and `later`'s after (`later` holds the same member).
    [[nodiscard]] virtual std::shared_ptr<const Record> followedBy(const Record &later) const = 0;
    [[nodiscard]] virtual qsizetype bytes() const = 0;

private:
    int m_field;
};

namespace {

/// At most this many unchanged characters between two runs of typing, and they are one.
constexpr qsizetype maxJoinedGap = 64;

template <auto Member>
using FieldType = std::remove_cvref_t<decltype(std::declval<TolvexDocument &>().*Member)>;

template <auto Member>
class FieldRecord final : public DocumentChange::Record
{
public:
    using Value = FieldType<Member>;

    FieldRecord(int field, Value before, Value after)
        : Record(field), m_before(std::move(before)), m_after(std::move(after))
    {
    }

    void apply(TolvexDocument &value, bool after) const override { value.*Member = after ? m_after : m_before; }

    std::shared_ptr<const Record> followedBy(const Record &later) const override
    {
        return std::make_shared<FieldRecord>(field(), m_before, static_cast<const FieldRecord &>(later).m_after);
    }

    // Most records share their data with the document's own (implicitly shared containers and
    // strings), so this counts what the record owns by itself, not what it points at.
    qsizetype bytes() const override
    {
        if constexpr (std::is_same_v<Value, QString>)
            return sizeof(*this) + 2 * (m_before.size() + m_after.size());
        else
            return sizeof(*this);
    }

private:
    Value m_before;
    Value m_after;
};

/// The records an edit can change, each by its member; the script is held as text changes and
/// the draft history is never part of an edit.
template <auto... Members>
struct RecordFields
{
    static void collect(const TolvexDocument &before, const TolvexDocument &after,
                        std::vector<std::shared_ptr<const DocumentChange::Record>> &records)
    {
        int field = 0;
        (add<Members>(field++, before, after, records), ...);
    }

    template <auto Member>
    static void add(int field, const TolvexDocument &before, const TolvexDocument &after,
                    std::vector<std::shared_ptr<const DocumentChange::Record>> &records)
    {
        if (!(before.*Member == after.*Member))
            records.push_back(std::make_shared<FieldRecord<Member>>(field, before.*Member, after.*Member));
    }
};

using Fields = RecordFields<&TolvexDocument::titlePage, &TolvexDocument::castProfiles,
                            &TolvexDocument::departmentNotes, &TolvexDocument::breakdownOverrides,
                            &TolvexDocument::schedule, &TolvexDocument::shotList,
                            &TolvexDocument::consolidation, &TolvexDocument::documentSettings,
                            &TolvexDocument::background, &TolvexDocument::musicCues,
                            &TolvexDocument::productionFlags, &TolvexDocument::storedCoverage,
                            &TolvexDocument::storedDeepCoverage, &TolvexDocument::storedAskTolvex,
                            &TolvexDocument::savedReports, &TolvexDocument::projectBrief,
                            &TolvexDocument::documentId, &TolvexDocument::createdAt,
                            &TolvexDocument::importedResources, &TolvexDocument::corruptResources,
                            &TolvexDocument::attachments, &TolvexDocument::comments, &TolvexDocument::markedLinks,
                            &TolvexDocument::assetFiles, &TolvexDocument::sourceLink,
                            &TolvexDocument::suggestedSaveName, &TolvexDocument::sidesHighlightColorHex,
                            &TolvexDocument::preservedEntries, &TolvexDocument::titleBlockAsRead>;

/// The whole value but its script and draft history, for a member the list above misses.
class RestRecord final : public DocumentChange::Record
{
public:
    RestRecord(TolvexDocument before, TolvexDocument after)
        : Record(-1), m_before(std::move(before)), m_after(std::move(after))
    {
    }

    void apply(TolvexDocument &value, bool after) const override
    {
        TolvexDocument rest = after ? m_after : m_before;
        rest.text = std::move(value.text);
        rest.draftHistory = std::move(value.draftHistory);
        value = std::move(rest);
    }

    std::shared_ptr<const Record> followedBy(const Record &later) const override
    {
        return std::make_shared<RestRecord>(m_before, static_cast<const RestRecord &>(later).m_after);
    }

    qsizetype bytes() const override { return sizeof(*this); }

private:
    TolvexDocument m_before;
    TolvexDocument m_after;
};

TolvexDocument withoutScript(TolvexDocument value)
{
    value.text.clear();
    value.draftHistory = {};
    return value;
}

} // namespace

DocumentChange DocumentChange::between(const TolvexDocument &before, const TolvexDocument &after)
{
    return between(before, after, TextEdits::between(before.text, after.text));
}

DocumentChange DocumentChange::between(const TolvexDocument &before, const TolvexDocument &after,
                                       const std::vector<TextEdit> &scriptEdits)
{
    DocumentChange change;
    for (const TextEdit &edit : scriptEdits)
        change.m_script.push_back({edit.from, before.text.mid(edit.from, edit.removed), edit.inserted});
    Fields::collect(before, after, change.m_records);
    // A member added to the value but not to the list above still comes back with undo. Only the
    // records are put in again to see it: the script's edits are `after`'s by their making, and a
    // script made again would be a second copy of a long script, the fresh memory of which alone
    // holds the window for tens of milliseconds; shared with `after` it compares by identity.
    TolvexDocument rebuilt = before;
    rebuilt.text = after.text;
    change.applyRecords(rebuilt, true);
    rebuilt.draftHistory = after.draftHistory;
    if (!(rebuilt == after)) {
        change.m_records.clear();
        change.m_records.push_back(std::make_shared<RestRecord>(withoutScript(before), withoutScript(after)));
    }
    return change;
}

DocumentChange DocumentChange::ofText(const QString &before, const QString &after)
{
    DocumentChange change;
    const auto [prefix, suffix] = TextEdits::sharedEnds(before, after);
    if (prefix == before.size() && prefix == after.size())
        return change;
    change.m_script.push_back({prefix, before.mid(prefix, before.size() - prefix - suffix),
                               after.mid(prefix, after.size() - prefix - suffix)});
    return change;
}

DocumentChange DocumentChange::ofEdit(const QString &before, const TextEdit &edit)
{
    // The text after the edit is read through the edit rather than made: the script up to
    // `from`, then what the edit puts in, then the script after what it takes out. Both texts
    // agree up to `from` and over the script's end beyond the edit; ofText's shared ends are
    // found by going on from there for as long as they still agree, which is around the edit.
    const qsizetype from = std::clamp<qsizetype>(edit.from, 0, before.size());
    const qsizetype removed = std::clamp<qsizetype>(edit.removed, 0, before.size() - from);
    const QString &inserted = edit.inserted;
    const qsizetype afterSize = before.size() - removed + inserted.size();
    const auto afterAt = [&](qsizetype at) {
        if (at < from)
            return before.at(at);
        if (at < from + inserted.size())
            return inserted.at(at - from);
        return before.at(at - inserted.size() + removed);
    };
    const qsizetype shorter = std::min(before.size(), afterSize);
    qsizetype prefix = from;
    while (prefix < shorter && before.at(prefix) == afterAt(prefix))
        ++prefix;
    const qsizetype room = shorter - prefix;
    qsizetype suffix = std::min(before.size() - from - removed, room);
    while (suffix < room && before.at(before.size() - 1 - suffix) == afterAt(afterSize - 1 - suffix))
        ++suffix;
    DocumentChange change;
    if (prefix == before.size() && prefix == afterSize)
        return change;
    QString put;
    put.reserve(afterSize - prefix - suffix);
    for (qsizetype at = prefix; at < afterSize - suffix; ++at)
        put += afterAt(at);
    change.m_script.push_back({prefix, before.mid(prefix, before.size() - prefix - suffix), std::move(put)});
    return change;
}

namespace {

/// `text` with each change's stretch swapped for its other side, in one pass: a change spread over
/// the script (scene numbers on every heading) would otherwise move the rest of the script once
/// per stretch. `forward` puts the inserted text in for the removed, as the edit did.
QString swapped(const QString &text, const std::vector<ScriptChange> &changes, bool forward, QString room)
{
    const auto oldSide = [forward](const ScriptChange &c) -> const QString & { return forward ? c.removed : c.inserted; };
    const auto newSide = [forward](const ScriptChange &c) -> const QString & { return forward ? c.inserted : c.removed; };
    qsizetype grows = 0;
    for (const ScriptChange &change : changes)
        grows += newSide(change).size() - oldSide(change).size();
    // Put together in `room`'s memory where it is its own and large enough: pages written before
    // cost nothing, where a fresh block of a long script's size takes tens of milliseconds to touch.
    QString result;
    if (room.isDetached() && room.capacity() >= text.size() + grows) {
        result = std::move(room);
        result.resize(0);
    } else {
        result.reserve(text.size() + grows);
    }
    qsizetype from = 0;
    qsizetype shift = 0;   // where the text read stands against the offsets of the old text
    for (const ScriptChange &change : changes) {
        const qsizetype at = change.from + shift;
        result += QStringView(text).sliced(from, at - from);
        result += newSide(change);
        from = at + oldSide(change).size();
        shift += oldSide(change).size() - change.removed.size();
    }
    result += QStringView(text).sliced(from);
    return result;
}

} // namespace

void DocumentChange::apply(TolvexDocument &value, bool forward, QString room) const
{
    if (m_script.size() == 1) {
        // In place: a keystroke's step moves the script after it, and copies none of it.
        const ScriptChange &change = m_script.front();
        value.text.replace(change.from, (forward ? change.removed : change.inserted).size(),
                           forward ? change.inserted : change.removed);
    } else if (!m_script.empty()) {
        value.text = swapped(value.text, m_script, forward, std::move(room));
    }
    applyRecords(value, forward);
}

std::vector<TextEdit> DocumentChange::scriptEdits(bool forward) const
{
    std::vector<TextEdit> edits;
    edits.reserve(m_script.size());
    qsizetype shift = 0;   // undo reads the offsets of the text after the change
    for (const ScriptChange &change : m_script) {
        const QString &oldSide = forward ? change.removed : change.inserted;
        const QString &newSide = forward ? change.inserted : change.removed;
        edits.push_back({change.from + shift, oldSide.size(), newSide});
        if (!forward)
            shift += change.inserted.size() - change.removed.size();
    }
    return edits;
}

void DocumentChange::applyRecords(TolvexDocument &value, bool forward) const
{
    for (const auto &record : m_records)
        record->apply(value, forward);
}

void DocumentChange::redo(TolvexDocument &value, QString room) const
{
    apply(value, true, std::move(room));
}

void DocumentChange::undo(TolvexDocument &value, QString room) const
{
    apply(value, false, std::move(room));
}

std::optional<DocumentChange> DocumentChange::followedBy(const DocumentChange &later, const QString &textAfter) const
{
    if (m_script.size() > 1 || later.m_script.size() > 1)
        return std::nullopt;
    DocumentChange joined;
    if (m_script.empty() || later.m_script.empty()) {
        joined.m_script = m_script.empty() ? later.m_script : m_script;
    } else {
        // `later` is in the offsets of the text this change left.
        ScriptChange a = m_script.front();
        const ScriptChange &b = later.m_script.front();
        const qsizetype bEnd = b.from + b.removed.size();
        // A key typed next to a run of the same character is found at the run's far end: the
        // characters between the two changes, unchanged by both, join them.
        if (const qsizetype gap = b.from - (a.from + a.inserted.size()); gap > 0) {
            if (gap > maxJoinedGap)
                return std::nullopt;
            const QString between = textAfter.mid(a.from + a.inserted.size(), gap);
            a.removed += between;
            a.inserted += between;
        } else if (const qsizetype gapBefore = a.from - bEnd; gapBefore > 0) {
            if (gapBefore > maxJoinedGap)
                return std::nullopt;
            const QString between = textAfter.mid(bEnd + b.inserted.size() - b.removed.size(), gapBefore);
            a.from = bEnd;
            a.removed.prepend(between);
            a.inserted.prepend(between);
        }
        const qsizetype aEnd = a.from + a.inserted.size();
        ScriptChange both;
        both.from = std::min(a.from, b.from);
        // Before both: what `later` took away around this change's text, and this change's own.
        if (b.from < a.from)
            both.removed += QStringView(b.removed).first(a.from - b.from);
        both.removed += a.removed;
        if (bEnd > aEnd)
            both.removed += QStringView(b.removed).sliced(aEnd - b.from);
        // After both: this change's text with `later`'s put over it.
        if (b.from > a.from)
            both.inserted += QStringView(a.inserted).first(b.from - a.from);
        both.inserted += b.inserted;
        if (aEnd > bEnd)
            both.inserted += QStringView(a.inserted).sliced(bEnd - a.from);
        joined.m_script.push_back(std::move(both));
    }
    joined.m_records = m_records;
    for (const auto &record : later.m_records) {
        const auto same = std::find_if(joined.m_records.begin(), joined.m_records.end(),
                                       [&record](const auto &held) { return held->field() == record->field(); });
        if (same == joined.m_records.end())
            joined.m_records.push_back(record);
        else
            *same = (*same)->followedBy(*record);
    }
    return joined;
}

qsizetype DocumentChange::bytes() const
{
    qsizetype total = sizeof(*this);
    for (const ScriptChange &change : m_script)
        total += qsizetype(sizeof(change)) + 2 * (change.removed.capacity() + change.inserted.capacity());
    for (const auto &record : m_records)
        total += record->bytes();
    return total;
}

} // namespace tolvex
