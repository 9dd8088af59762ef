/*
 * Shows a script's slugs as suggested groups, confirmed groups and ungrouped rows, and turns
 * clicks and typing into edits of the location groups. The breakdowns and scene lengths become
 * m_entries, and these together with the groups in m_consolidation become m_view, from which
 * rebuild() draws everything below the header. An edit copies the group list, changes the copy and
 * passes it to write(), which stores it and emits consolidationEdited; the view is refreshed after
 * that. Renaming is the exception to redrawing: it refreshes m_view but leaves the widgets alone,
 * so the field keeps its caret. Rebuilding commits any pending name first, so it must do so before
 * it derives the view.
 */
#include "app/production/location_consolidation_pane.h"

#include "app/kit/field_commit.h"
#include "app/kit/menu_text.h"

#include "app/production/flow_layout.h"
#include "production/consolidation_engine.h"
#include "production/location_list.h"
#include "production/page_eighths.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvex {
namespace {

// Scales the widget's own point size: at 12 points a scale of 0.75 gives 9.
QFont scaledFont(const QWidget *widget, qreal scale, QFont::Weight weight = QFont::Normal)
{
    QFont font = widget->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    font.setWeight(weight);
    return font;
}

// Adds a plain "s" for every count but 1, so 0 gives "0 scenes" and 1 gives "1 scene". It suits
// only words with a regular plural.
QString plural(qsizetype count, const QString &word)
{
    return QString::number(count) + u' ' + word + (count == 1 ? QString() : u"s"_qs);
}

/// A rounded surface in the control background colour.
class Card : public QWidget
{
public:
    Card(qreal radius, QWidget *parent)
        : QWidget(parent)
        , m_radius(radius)
    {
    }

protected:
    // The colour is read from the palette at each paint, so a palette change needs no extra
    // handling.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRoundedRect(rect(), m_radius, m_radius);
    }

private:
    qreal m_radius;
};

/// A small capsule holding one slug name.
class Capsule : public QLabel
{
public:
    Capsule(const QString &text, QWidget *parent)
        : QLabel(text, parent)
    {
        setTextFormat(Qt::PlainText);
        setContentsMargins(7, 3, 7, 3);
        setFont(scaledFont(parent, 0.75));
    }

protected:
    // The inner block ends the painter before QLabel paints, because a widget can have only one
    // active painter at a time. The background must also come first, or it would cover the text.
    void paintEvent(QPaintEvent *event) override
    {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(palette().color(QPalette::Window));
            // Half the height as radius makes the ends full half circles whatever the font size.
            const qreal radius = height() / 2.0;
            painter.drawRoundedRect(rect(), radius, radius);
        }
        QLabel::paintEvent(event);
    }
};

// A valid colour is set as the text colour. An invalid one, such as QColor(), selects the muted
// placeholder role instead.
QLabel *sectionTitle(const QString &text, const QColor &color, QWidget *parent)
{
    auto *title = new QLabel(text, parent);
    title->setTextFormat(Qt::PlainText);
    title->setFont(scaledFont(parent, 0.95, QFont::DemiBold));
    if (color.isValid()) {
        QPalette palette = title->palette();
        palette.setColor(QPalette::WindowText, color);
        title->setPalette(palette);
    } else {
        title->setForegroundRole(QPalette::PlaceholderText);
    }
    return title;
}

} // namespace

// Measures the scene lengths from the parse, then hands over to the constructor below. The parse
// is used only for this and is not stored by the pane.
LocationConsolidationPane::LocationConsolidationPane(std::vector<SceneBreakdown> breakdowns,
                                                     const ParsedFountain &parsed,
                                                     const ConsolidationData &consolidation, QWidget *parent)
    : LocationConsolidationPane(std::move(breakdowns), std::make_shared<const PageEighthsCalculator>(parsed),
                                consolidation, parent)
{
}

// Builds the header and the scrolling column once. The part that changes with the data is m_body,
// which rebuild() creates and places between the header and the final stretch.
LocationConsolidationPane::LocationConsolidationPane(std::vector<SceneBreakdown> breakdowns,
                                                     std::shared_ptr<const PageEighthsCalculator> lengths,
                                                     const ConsolidationData &consolidation, QWidget *parent)
    : QWidget(parent)
    , m_breakdowns(std::move(breakdowns))
    , m_lengths(std::move(lengths))
    , m_consolidation(consolidation)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    auto *centring = new QHBoxLayout(content);
    centring->setContentsMargins(24, 24, 24, 24);
    auto *columnHost = new QWidget(content);
    // Stops the cards from growing ever wider in a large window.
    columnHost->setMaximumWidth(1100);
    centring->addWidget(columnHost);
    m_column = new QVBoxLayout(columnHost);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);

    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = new QLabel(u"Locations"_qs, columnHost);
    title->setFont(scaledFont(this, 1.3, QFont::DemiBold));
    m_summary = new QLabel(columnHost);
    m_summary->setObjectName(u"summary"_qs);
    // summaryText() marks the number of locations with bold tags, so this label has to read rich
    // text.
    m_summary->setTextFormat(Qt::RichText);
    m_summary->setFont(scaledFont(this, 0.85));
    m_summary->setForegroundRole(QPalette::PlaceholderText);
    auto *explanation = new QLabel(u"Group the script's slugs into the real places you'll shoot. Only <b>confirmed</b> "
                                   u"groups count; suggestions are Tolvex's guess."_qs,
                                   columnHost);
    explanation->setTextFormat(Qt::RichText);
    explanation->setFont(scaledFont(this, 0.75));
    explanation->setForegroundRole(QPalette::PlaceholderText);
    titles->addWidget(title);
    titles->addWidget(m_summary);
    titles->addWidget(explanation);
    header->addLayout(titles);
    header->addStretch(1);
    auto *find = new QPushButton(u"Find groupings"_qs, columnHost);
    find->setObjectName(u"findGroupings"_qs);
    find->setFont(scaledFont(this, 0.85));
    find->setToolTip(u"Propose groupings for the un-grouped slugs (slugs sharing a base name). You confirm each one."_qs);
    connect(find, &QPushButton::clicked, this, &LocationConsolidationPane::findGroupings);
    header->addWidget(find, 0, Qt::AlignTop);
    m_column->addLayout(header);
    // Holds the content at the top. With the header at index 0 and this stretch after it, the body
    // can be inserted at index 1.
    m_column->addStretch(1);
    scroll->setWidget(content);

    // The parameters are taken by value, so passing the members hands over copies that are then
    // moved back in. This derives the entries and draws the first body.
    setInputs(m_breakdowns, m_lengths);
}

// Always derives and redraws, with no check for equal input. The lengths are dereferenced at once
// and so must not be null; the groups stay as they are.
void LocationConsolidationPane::setInputs(std::vector<SceneBreakdown> breakdowns,
                                          std::shared_ptr<const PageEighthsCalculator> lengths)
{
    m_breakdowns = std::move(breakdowns);
    m_lengths = std::move(lengths);
    m_entries = LocationListBuilder::build(m_breakdowns, *m_lengths).entries;
    rebuild();
}

// An equal value returns early. write() stores the new value before it emits, so an owner that
// answers by handing the same value back causes no redraw, and a name field in use keeps its focus
// and caret.
void LocationConsolidationPane::setConsolidation(const ConsolidationData &consolidation)
{
    if (consolidation == m_consolidation)
        return;
    m_consolidation = consolidation;
    rebuild();
}

// Replaces only the location groups and emits the whole value. The member is updated before the
// signal, so a listener that reads consolidation() sees the new state. m_view is still the old one
// at this point, so each caller has to refresh it afterwards.
void LocationConsolidationPane::write(const QList<LocationGroup> &groups)
{
    m_consolidation.locations.groups = groups;
    emit consolidationEdited(m_consolidation);
}

// Starts from the confirmed groups alone, which drops the earlier proposals, and appends fresh
// ones. Confirmed groups keep their ids, names and members.
void LocationConsolidationPane::findGroupings()
{
    QList<LocationGroup> groups =
        ConsolidationEngine::groupsOfOrigin(m_consolidation.locations.groups, GroupOrigin::confirmed);
    // A temporary map with only the confirmed groups, so that slugs held by nothing but an old
    // proposal count as ungrouped again. If A is in a confirmed group and B and C only in a
    // proposal, B and C both go to suggest(). Building from m_consolidation would hide them from
    // it.
    ConsolidationMap<LocationMeta> kept;
    kept.groups = groups;
    const LocationConsolidationView withoutProposals = LocationConsolidationBuilder::build(m_entries, kept);
    groups += ConsolidationEngine::suggest(withoutProposals.unmapped);
    // One write for the whole gesture, so one undo takes the fresh proposals back.
    write(groups);
    rebuild();
}

// Changes the origin of the first group with this id and leaves its name and members alone. An
// unknown id writes nothing and redraws nothing.
void LocationConsolidationPane::confirmGroup(const QUuid &id)
{
    QList<LocationGroup> groups = m_consolidation.locations.groups;
    for (LocationGroup &group : groups) {
        if (group.id != id)
            continue;
        // The origin is what findGroupings() goes by, so from here on the group survives a new
        // search.
        group.origin = GroupOrigin::confirmed;
        write(groups);
        rebuild();
        return;
    }
}

// Removes only the grouping. The slugs live in m_entries, so those no other group claims come back
// as ungrouped rows when the body is redrawn.
void LocationConsolidationPane::removeGroup(const QUuid &id)
{
    QList<LocationGroup> groups = m_consolidation.locations.groups;
    groups.removeIf([&id](const LocationGroup &group) { return group.id == id; });
    write(groups);
    rebuild();
}

// Called by the name field's commit, which rebuild() can also trigger for a field about to go. If
// the group was removed just before, no id matches and the late name is dropped without a write.
void LocationConsolidationPane::renameGroup(const QUuid &id, const QString &name)
{
    QList<LocationGroup> groups = m_consolidation.locations.groups;
    for (LocationGroup &group : groups) {
        if (group.id != id)
            continue;
        group.displayName = name;
        // No rebuild: the field being typed in keeps its caret, and menus read names when opened.
        write(groups);
        // Keeps m_view in step although nothing is redrawn, because the "Group" menus and
        // groupMenuTexts() read the names from it.
        m_view = LocationConsolidationBuilder::build(m_entries, m_consolidation.locations);
        return;
    }
}

// Members are stored as upper-case keys, so "Kitchen" is compared and added as "KITCHEN". The slug
// is not taken out of other groups; the menu that calls this belongs to rows of slugs that are
// ungrouped. An unknown id does nothing.
void LocationConsolidationPane::addSlugToGroup(const QString &slugName, const QUuid &id)
{
    const QString key = slugName.toUpper();
    QList<LocationGroup> groups = m_consolidation.locations.groups;
    for (LocationGroup &group : groups) {
        if (group.id != id)
            continue;
        if (!group.memberKeys.contains(key))
            group.memberKeys.append(key);
        // Written even if the key was there already, so choosing the group always ends in one edit
        // and a redraw.
        write(groups);
        rebuild();
        return;
    }
}

// The group starts out confirmed because the user asked for it, so it skips the suggestions and is
// offered as a target in the other rows' menus. The name keeps readable capitals while the member
// key is upper case.
void LocationConsolidationPane::createGroupFromSlug(const QString &slugName)
{
    LocationGroup group;
    group.displayName = ConsolidationEngine::capitalized(slugName);
    group.memberKeys = {slugName.toUpper()};
    group.origin = GroupOrigin::confirmed;
    write(m_consolidation.locations.groups + QList<LocationGroup>{group});
    rebuild();
}

// Reads m_view, so it is only current once the view has been derived. Five slugs in three
// locations, two of them confirmed, give "5 slug-locations → <b>3</b> production locations · 2
// confirmed"; the suggested part is added only when there are suggestions.
QString LocationConsolidationPane::summaryText() const
{
    const qsizetype slugs = m_view.slugCount;
    const qsizetype locations = m_view.productionLocationCount();
    QString text = QString::number(slugs) + u" slug-location"_qs + (slugs == 1 ? QString() : u"s"_qs)
        + u" \u2192 <b>"_qs + QString::number(locations) + u"</b> production location"_qs
        + (locations == 1 ? QString() : u"s"_qs) + u" \u00B7 "_qs + QString::number(m_view.confirmed.size())
        + u" confirmed"_qs;
    if (m_view.suggestedCount() > 0)
        text += u" \u00B7 "_qs + QString::number(m_view.suggestedCount()) + u" suggested"_qs;
    return text;
}

// The length arrives as finished text and is not recalculated: 1 and "2 3/8" give "1 scene · 2 3/8
// pp".
QString LocationConsolidationPane::countText(qsizetype scenes, const QString &eighthsDisplay)
{
    return plural(scenes, u"scene"_qs) + u" \u00B7 "_qs + eighthsDisplay + u" pp"_qs;
}

// Lists the same choices as the menu filled in slugRow(), so the two have to be changed together.
// Names appear here as stored, while the menu passes them through menuText().
QStringList LocationConsolidationPane::groupMenuTexts() const
{
    QStringList texts{u"New production location"_qs};
    for (const ProductionLocationGroup &group : m_view.confirmed)
        texts << u"Add to "_qs + group.displayName;
    return texts;
}

QStringList LocationConsolidationPane::ungroupedNames() const
{
    QStringList names;
    for (const LocationListEntry &entry : m_view.unmapped)
        names << entry.name;
    return names;
}

// Derives the view again and replaces the whole body, so the widgets never have to be matched to
// changed groups one by one. The header stays, and only its summary text changes.
void LocationConsolidationPane::rebuild()
{
    // A name still being typed is written before its field goes.
    if (m_body)
        FieldCommit::flushWithin(m_body);
    // Has to follow the flush above, which can rename a group and so change m_consolidation.
    // Derived earlier, the view would still carry the old name.
    m_view = LocationConsolidationBuilder::build(m_entries, m_consolidation.locations);
    m_summary->setText(summaryText());
    // The fields belong to the body being replaced, so their pointers must not outlive it here.
    // groupCard() fills the hash again.
    m_nameFields.clear();
    if (m_body) {
        m_column->removeWidget(m_body);
        m_body->hide();
        // Most rebuilds start from a button or menu inside this body, whose handler is still
        // running. Deferred deletion keeps that sender alive until the event loop takes over.
        m_body->deleteLater();
    }
    // The parent of m_column is the width-limited column host, so the new body gets the same
    // parent as the header.
    m_body = new QWidget(m_column->parentWidget());
    auto *sections = new QVBoxLayout(m_body);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(16);

    if (!m_view.suggested.empty()) {
        auto *section = new QVBoxLayout;
        section->setSpacing(8);
        section->addWidget(sectionTitle(u"Suggested  [Analysis]"_qs, QColor(255, 149, 0), m_body));
        for (const ProductionLocationGroup &group : m_view.suggested)
            section->addWidget(groupCard(group, true));
        sections->addLayout(section);
    }
    if (!m_view.confirmed.empty()) {
        auto *section = new QVBoxLayout;
        section->setSpacing(8);
        section->addWidget(sectionTitle(u"Production locations"_qs, QColor(52, 199, 89), m_body));
        for (const ProductionLocationGroup &group : m_view.confirmed)
            section->addWidget(groupCard(group, false));
        sections->addLayout(section);
    }
    auto *ungrouped = new QVBoxLayout;
    ungrouped->setSpacing(8);
    // This section is drawn even when no slug is left, with a note in place of rows, whereas the
    // two group sections disappear when empty. The invalid colour selects the muted title.
    ungrouped->addWidget(sectionTitle(u"Ungrouped slugs (each its own location)"_qs, QColor(), m_body));
    if (m_view.unmapped.empty()) {
        auto *none = new QLabel(u"Every slug is grouped."_qs, m_body);
        none->setObjectName(u"everySlugGrouped"_qs);
        none->setFont(scaledFont(this, 0.85));
        none->setForegroundRole(QPalette::PlaceholderText);
        ungrouped->addWidget(none);
    }
    for (const LocationListEntry &entry : m_view.unmapped)
        ungrouped->addWidget(slugRow(entry));
    sections->addLayout(ungrouped);
    // Index 1 is right after the header and before the stretch. The old body has been taken out by
    // now, so the position is the same each time.
    m_column->insertWidget(1, m_body);
}

// Draws a suggested or a confirmed group; the two differ only in their buttons. Dismiss and
// Ungroup both end in removeGroup(), since either way the group goes and its slugs stay.
QWidget *LocationConsolidationPane::groupCard(const ProductionLocationGroup &group, bool isProposal)
{
    auto *card = new Card(8, m_body);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);
    auto *row = new QHBoxLayout;
    auto *name = new QLineEdit(group.displayName, card);
    name->setPlaceholderText(u"Name"_qs);
    name->setMaximumWidth(280);
    name->setFont(scaledFont(this, 1.0, QFont::Medium));
    // The handlers keep a copy of the id because the group is an element of m_view, which the next
    // edit replaces.
    const QUuid id = group.id;
    // A run of typing renames the group once, when it pauses or the field is left: one undo step.
    FieldCommit::attach(name, [this, id](const QString &text) { renameGroup(id, text); });
    // Lets nameField() find the field by its group.
    m_nameFields.insert(id, name);
    row->addWidget(name);
    row->addStretch(1);
    auto *count = new QLabel(countText(group.sceneCount(), group.totalEighthsDisplay()), card);
    count->setFont(scaledFont(this, 0.75));
    count->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(count);
    if (isProposal) {
        auto *confirm = new QPushButton(u"Confirm"_qs, card);
        confirm->setDefault(true);
        confirm->setToolTip(u"Accept this grouping as one production location"_qs);
        connect(confirm, &QPushButton::clicked, this, [this, id] { confirmGroup(id); });
        auto *dismiss = new QPushButton(u"Dismiss"_qs, card);
        dismiss->setToolTip(u"Reject this suggestion and keep the slugs separate"_qs);
        connect(dismiss, &QPushButton::clicked, this, [this, id] { removeGroup(id); });
        row->addWidget(confirm);
        row->addWidget(dismiss);
    } else {
        auto *ungroup = new QPushButton(u"Ungroup"_qs, card);
        ungroup->setToolTip(u"Break this production location back into separate slugs"_qs);
        connect(ungroup, &QPushButton::clicked, this, [this, id] { removeGroup(id); });
        row->addWidget(ungroup);
    }
    column->addLayout(row);
    auto *chipsHost = new QWidget(card);
    auto *chips = new FlowLayout(chipsHost, 6);
    for (const LocationListEntry &member : group.members)
        chips->addWidget(new Capsule(member.name, chipsHost));
    column->addWidget(chipsHost);
    return card;
}

// Draws one ungrouped slug with its totals and a menu that puts it into a new or a confirmed
// group.
QWidget *LocationConsolidationPane::slugRow(const LocationListEntry &entry)
{
    auto *card = new Card(7, m_body);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(8, 8, 8, 8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *name = new QLabel(entry.name, card);
    name->setTextFormat(Qt::PlainText);
    // Ignoring the text's own width lets a long slug be cut off instead of forcing the pane wider.
    // The layout stretch gives the label whatever room is left.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *count = new QLabel(countText(entry.sceneCount(), entry.totalEighthsDisplay()), card);
    count->setFont(scaledFont(this, 0.75));
    count->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(name);
    texts->addWidget(count);
    row->addLayout(texts, 1);

    auto *group = new QToolButton(card);
    group->setText(u"\u2295 Group"_qs);
    group->setFont(scaledFont(this, 0.85));
    group->setAutoRaise(true);
    group->setPopupMode(QToolButton::InstantPopup);
    group->setToolTip(u"Group this slug into a production location"_qs);
    auto *menu = new QMenu(group);
    // Copied for the menu's handlers, since the entry belongs to m_view and is gone after the next
    // derivation.
    const QString slugName = entry.name;
    // Filled when opened, so renamed and new groups are offered without redrawing the list.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, slugName] {
        // The signal comes at each opening, so without this the entries would pile up.
        menu->clear();
        menu->addAction(u"New production location"_qs, this, [this, slugName] { createGroupFromSlug(slugName); });
        // With no confirmed group the menu ends here, which also avoids a separator with nothing
        // below it. Suggested groups are not offered as targets.
        if (m_view.confirmed.empty())
            return;
        menu->addSeparator();
        for (const ProductionLocationGroup &target : m_view.confirmed) {
            // The action runs after this loop has ended, so it keeps the id and no reference to
            // the group.
            const QUuid id = target.id;
            menu->addAction(u"Add to "_qs + menuText(target.displayName), this,
                            [this, slugName, id] { addSlugToGroup(slugName, id); });
        }
    });
    group->setMenu(menu);
    row->addWidget(group);
    return card;
}

} // namespace tolvex
