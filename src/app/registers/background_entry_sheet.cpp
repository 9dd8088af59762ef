/*
 * Fills an editing sheet with a rail of detected candidates and confirmed buckets, a form for the
 * selected bucket, and footer controls for export. setData supplies both lists and triggers a
 * refresh, and the rail, form and footer all read from those two members. Committed form fields go
 * through editSelected, and announceEdit passes changed data to the outside as a signal. The form
 * is built and filled in separate steps that meet only through widget object names, so a name set
 * in buildForm must be the one refreshForm looks up.
 */
#include "app/registers/background_entry_sheet.h"

#include "app/kit/field_commit.h"
#include "production/background_breakdown_exporter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvex {

BackgroundEntrySheet::BackgroundEntrySheet(QWidget *parent)
    : BackgroundSheetBase({QStringLiteral("Background Breakdown"),
                           QStringLiteral("Confirm detected atmosphere, enter production facts, then export the casting sheet."),
                           QStringLiteral("Select or confirm a bucket"),
                           QStringLiteral("Confirm a detected look on the left, or add one manually, then enter its "
                                          "production facts here."),
                           QStringLiteral("No detections to confirm: add a bucket manually, then enter its production "
                                          "facts here."),
                           QStringLiteral("Select a bucket on the left, or add one manually, then enter its production "
                                          "facts here.")},
                          {280, 760, 560, 820}, QStringLiteral("Edit Background Bucket"), parent)
{
    setObjectName(QStringLiteral("backgroundEntrySheet"));
    m_groupByDay = new QCheckBox(QStringLiteral("Group by shoot day"), footer());
    m_groupByDay->setToolTip(QStringLiteral("List buckets under their entered shoot-day heading in the exported sheet"));
    m_export = new QPushButton(QStringLiteral("Export\u2026"), footer());
    m_export->setDefault(true);
    addFooterControl(m_groupByDay);
    addExportControl(m_export);
    // The checkbox is read when the button is clicked, so the signal carries the grouping choice
    // as it stands at that moment.
    connect(m_export, &QPushButton::clicked, this, [this] { emit exportRequested(m_groupByDay->isChecked()); });
    // Comes last because refreshFooter returns early while m_export is null; the summary and
    // enabled states need both footer controls to exist.
    refresh();
}

void BackgroundEntrySheet::setData(const BackgroundData &data, const QList<BackgroundCandidate> &candidates)
{
    // Both members are replaced before the refresh, because the rail weighs candidates against
    // buckets; refreshing in between would pair new buckets with old candidates.
    m_data = data;
    m_candidates = candidates;
    refresh();
}

QList<BackgroundCandidate> BackgroundEntrySheet::visibleCandidates() const
{
    // Worked out afresh from both members on each call, so no cached list has to be invalidated
    // when a bucket is added or a candidate dismissed.
    return undismissed(BackgroundCandidate::pending(m_candidates, m_data.buckets));
}

void BackgroundEntrySheet::buildRail(QVBoxLayout *rail)
{
    QWidget *content = railContent();
    // Held once for the whole build, so the detected section and the flag passed to
    // addConfirmedTitle below agree on whether there is anything to confirm.
    const QList<BackgroundCandidate> visible = visibleCandidates();
    if (!visible.isEmpty()) {
        addSectionTitle(rail, QStringLiteral("Detected atmosphere"));
        for (const BackgroundCandidate &candidate : visible) {
            auto *title = plainLabel(candidate.suggestedName(), content);
            title->setWordWrap(true);
            title->setFont(styledFont(FontStyle::subheadline, QFont::Medium, title->font()));
            // The closure copies the candidate: the loop variable refers into a local list that is
            // gone once buildRail returns, while the card can be clicked much later.
            rail->addWidget(candidateCard(
                content, title, QStringLiteral("sc. ") + candidate.sceneRef, candidate.sourcePhrase,
                palette().color(QPalette::Highlight), 0.5,
                [this, candidate] {
                    append(BackgroundBucket::fromCandidate(candidate), QStringLiteral("Confirm Background"));
                },
                candidate.id()));
        }
    }
    addConfirmedTitle(rail, QStringLiteral("Confirmed buckets"), m_data.buckets.isEmpty(), !visible.isEmpty());
    for (const BackgroundBucket &bucket : m_data.buckets) {
        auto *name = railNameLabel(bucket.name.isEmpty() ? QStringLiteral("(unnamed)") : bucket.name, content);
        // The test is whether a count is present, not whether it is nonzero: a stored 0 shows as
        // "0" in the muted colour, while a missing count shows a dash in gold.
        auto *count = plainLabel(bucket.count ? QString::number(*bucket.count) : QStringLiteral("\u2014"), content);
        count->setObjectName(QStringLiteral("bucketCount"));
        count->setFont(styledFont(FontStyle::caption, QFont::Medium, count->font()));
        QPalette colours = count->palette();
        colours.setColor(QPalette::WindowText, bucket.count ? colours.color(QPalette::PlaceholderText) : gold());
        count->setPalette(colours);
        rail->addWidget(confirmedRow(content, bucket.id, {name, nullptr, count}));
    }
    rail->addWidget(addButton(content, QStringLiteral("Add bucket"), [this] {
        BackgroundBucket bucket;
        bucket.name = QStringLiteral("New bucket");
        append(bucket, QStringLiteral("Add Background Bucket"));
    }));
}

void BackgroundEntrySheet::buildForm(QWidget *form)
{
    QVBoxLayout *layout = formColumn(form);
    // One helper serves every plain text field by taking a pointer to the bucket member it writes.
    // The inner closures capture that pointer and the text by value, since they run after
    // buildForm has returned. The bucket is looked up by editSelected at commit time, not fixed
    // here.
    const auto textRow = [this](QFormLayout *rows, const QString &label, const QString &placeholder, const char *name,
                                QString BackgroundBucket::*member) {
        rows->addRow(label, textField(placeholder, name, [this, member](const QString &text) {
                         editSelected([member, text](BackgroundBucket &bucket) { bucket.*member = text; });
                     }));
    };

    auto *nameBox = new QGroupBox(form);
    auto *nameRows = new QFormLayout(nameBox);
    textRow(nameRows, QStringLiteral("Name / look"), QStringLiteral("e.g. 1950s diner patrons"), "nameField",
            &BackgroundBucket::name);
    layout->addWidget(nameBox);

    auto *details = new QGroupBox(QStringLiteral("Casting details"), form);
    auto *rows = new QFormLayout(details);
    // Built by hand instead of through textRow because its text must be parsed and can be refused,
    // which needs a message label beneath it.
    auto *count = new QLineEdit;
    count->setObjectName(QStringLiteral("countField"));
    count->setPlaceholderText(QStringLiteral("\u2014 enter count"));
    count->setMaximumWidth(180);
    auto *countProblem = plainLabel(QString(), details);
    countProblem->setObjectName(QStringLiteral("countProblem"));
    countProblem->setWordWrap(true);
    countProblem->setFont(styledFont(FontStyle::caption, QFont::Normal, countProblem->font()));
    QPalette warning = countProblem->palette();
    warning.setColor(QPalette::WindowText, gold());
    countProblem->setPalette(warning);
    countProblem->hide();
    FieldCommit::attach(count, [this, countProblem](const QString &text) {
        const HeadCountReading reading = readHeadCount(text, BackgroundBucket::maxCount);
        // Set on every commit, not only on refusal, so an acceptable number entered after a
        // refused one also hides the message.
        countProblem->setVisible(reading.tooLarge);
        if (reading.tooLarge) {
            // Refused: the register file could not give such a count back; the stored one stays.
            countProblem->setText(QStringLiteral("Too large to keep: a head count can be at most %L1.")
                                      .arg(BackgroundBucket::maxCount));
            return;
        }
        editSelected([reading](BackgroundBucket &bucket) { bucket.count = reading.count; });
    });
    auto *countColumn = new QWidget(details);
    auto *countLayout = new QVBoxLayout(countColumn);
    countLayout->setContentsMargins(0, 0, 0, 0);
    // The field was made without a parent; adding it to this layout puts it under countColumn,
    // which then owns it.
    countLayout->addWidget(count);
    countLayout->addWidget(countProblem);
    rows->addRow(QStringLiteral("Count"), countColumn);
    textRow(rows, QStringLiteral("Era / Period"), QStringLiteral("e.g. 1950s"), "eraField", &BackgroundBucket::era);
    textRow(rows, QStringLiteral("Wardrobe"), QStringLiteral("e.g. period formal"), "wardrobeField",
            &BackgroundBucket::wardrobe);
    textRow(rows, QStringLiteral("Special skills"), QStringLiteral("e.g. ballroom dance"), "skillsField",
            &BackgroundBucket::specialSkills);
    textRow(rows, QStringLiteral("Shoot day(s)"), QStringLiteral("e.g. Day 3"), "shootDaysField",
            &BackgroundBucket::shootDays);
    textRow(rows, QStringLiteral("Rate"), QStringLiteral("e.g. SAG scale"), "rateField", &BackgroundBucket::rate);
    auto *unionPicker = new QComboBox;
    unionPicker->setObjectName(QStringLiteral("unionPicker"));
    // The dash stands for no status. Its item data is the same QString() that refreshForm searches
    // for when the bucket has none, so the two must stay in step.
    unionPicker->addItem(QStringLiteral("\u2014"), QString());
    unionPicker->addItem(label(UnionStatus::union_), rawValue(UnionStatus::union_));
    unionPicker->addItem(label(UnionStatus::nonUnion), rawValue(UnionStatus::nonUnion));
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so filling
    // the form does not come back as an edit.
    connect(unionPicker, &QComboBox::activated, this, [this, unionPicker](int index) {
        const auto status = unionStatusFromRaw(unionPicker->itemData(index).toString());
        editSelected([status](BackgroundBucket &bucket) { bucket.unionStatus = status; });
    });
    rows->addRow(QStringLiteral("Union"), unionPicker);
    layout->addWidget(details);

    // Null when nothing is selected, in which case the section gets an empty source phrase. The
    // pointer is used only during the build and is not captured by the closure.
    const BackgroundBucket *bucket = selected();
    addScenesSection(
        layout, QStringLiteral("e.g. 12, 13, 40"),
        [this](const QStringList &refs) { editSelected([refs](BackgroundBucket &b) { b.sceneRefs = refs; }); },
        bucket ? bucket->sourcePhrase : QString());
    addDeleteButton(layout, QStringLiteral("Delete bucket"), [this] {
        deleteSelected(QStringLiteral("Delete Background Bucket"));
    });
}

void BackgroundEntrySheet::refreshForm()
{
    const BackgroundBucket *bucket = selected();
    if (!bucket || !form())
        return;
    // findChild gives null for an unknown name, so renaming a field in buildForm means changing it
    // here as well.
    const auto field = [this](const char *name) { return form()->findChild<QLineEdit *>(QLatin1String(name)); };
    FieldCommit::show(field("nameField"), bucket->name);
    FieldCommit::show(field("eraField"), bucket->era);
    FieldCommit::show(field("wardrobeField"), bucket->wardrobe);
    FieldCommit::show(field("skillsField"), bucket->specialSkills);
    FieldCommit::show(field("shootDaysField"), bucket->shootDays);
    FieldCommit::show(field("rateField"), bucket->rate);
    const std::optional<qint64> count = bucket->count;
    QLineEdit *countField = field("countField");
    // The predicate compares readings, not strings: with 12 stored, any text that reads as 12
    // answers true and text that reads as 15 answers false. Text over the limit also answers true,
    // since the commit handler refused it and left the stored count alone. The count is captured
    // as a copy, so the closure does not depend on the bucket pointer.
    FieldCommit::show(countField, count ? QString::number(*count) : QString(), [count](const QString &text) {
        const HeadCountReading reading = readHeadCount(text, BackgroundBucket::maxCount);
        return reading.tooLarge || reading.count == count;
    });
    QPalette colours = countField->palette();
    // The normal colour comes from the sheet's palette, because the field's own may still hold the
    // gold of an earlier refresh.
    colours.setColor(QPalette::Text, count ? palette().color(QPalette::Text) : gold());
    countField->setPalette(colours);
    showSceneRefs(bucket->sceneRefs);
    if (auto *unionPicker = form()->findChild<QComboBox *>(QStringLiteral("unionPicker"))) {
        // Silences the picker until the end of this block, so selecting the stored status in code
        // does not look like a change to listeners.
        const QSignalBlocker blocker(unionPicker);
        // findData returns -1 when no item matches, which leaves the picker with no current item.
        unionPicker->setCurrentIndex(
            unionPicker->findData(bucket->unionStatus ? rawValue(*bucket->unionStatus) : QString()));
    }
}

void BackgroundEntrySheet::refreshFooter()
{
    // m_groupByDay is created before m_export, so this one check covers both controls used below.
    if (!m_export)
        return;
    setSummary(BackgroundBreakdownExporter::headcountSummary(m_data.buckets));
    // With no buckets there is nothing to export or group, so both controls are disabled together;
    // the summary is still set from the empty list.
    const bool any = !m_data.buckets.isEmpty();
    m_groupByDay->setEnabled(any);
    m_export->setEnabled(any);
}

void BackgroundEntrySheet::announceEdit(const BackgroundData &data, const QString &actionName)
{
    // Only emits: it neither assigns m_data nor refreshes. In this class setData does both, so a
    // receiver that accepts the edit hands the new data back through it.
    emit edited(data, actionName);
}

} // namespace tolvex
