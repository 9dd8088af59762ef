// Kept records of deleted scenes: one card per scene, with what it holds and what to do with it.
#include "app/production/kept_records_sheet.h"

#include "app/kit/form_kit.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tolvex {

namespace {

// Works on a copy, so family and size follow the font passed in and the widget it came from is
// left as it was.
QFont boldFont(const QFont &base)
{
    QFont font = base;
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

// Builds the parts that stay for the sheet's whole life: title, help text, scroll area, empty note
// and Close button. The cards are left to rebuild(), which runs again each time the records or
// scenes change.
KeptRecordsSheet::KeptRecordsSheet(std::vector<DeletedSceneRecords::Kept> records, QList<SceneChoice> scenes,
                                   QWidget *parent)
    : QDialog(parent), m_records(std::move(records)), m_scenes(std::move(scenes))
{
    setWindowTitle(u"Kept from Deleted Scenes"_qs);
    setMinimumWidth(520);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    auto *title = new QLabel(u"Kept from deleted scenes"_qs, this);
    title->setFont(boldFont(font()));
    column->addWidget(title);
    auto *help = new QLabel(u"Breakdown corrections and planned shots of scenes cut from the script. Give them to a "
                            "scene of the script, or discard them. Undo takes either back."_qs,
                            this);
    help->setWordWrap(true);
    help->setFont(styledFont(FontStyle::subheadline, QFont::Normal, font()));
    help->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(help);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_cardsHolder = new QWidget(scroll);
    m_cardsLayout = new QVBoxLayout(m_cardsHolder);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    m_cardsLayout->setSpacing(10);
    scroll->setWidget(m_cardsHolder);
    column->addWidget(scroll, 1);

    m_emptyNote = new QLabel(u"Nothing is kept from deleted scenes."_qs, this);
    m_emptyNote->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_emptyNote);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_closeButton = new QPushButton(u"Close"_qs, this);
    // Close is the default button, so Enter closes the sheet. The buttons on the cards switch
    // autoDefault off, because in a dialog they would otherwise become the default on taking
    // focus.
    m_closeButton->setDefault(true);
    buttons->addWidget(m_closeButton);
    column->addLayout(buttons);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);

    // Has to come last, since it fills m_cardsLayout and shows or hides m_emptyNote.
    rebuild();
}

// Equal input returns early. A rebuild replaces the combo boxes, so without the check a repeated
// update would throw away a scene already picked but not yet reattached.
void KeptRecordsSheet::setRecords(std::vector<DeletedSceneRecords::Kept> records, QList<SceneChoice> scenes)
{
    if (records == m_records && scenes == m_scenes)
        return;
    m_records = std::move(records);
    m_scenes = std::move(scenes);
    rebuild();
}

// Replaces the whole card list from m_records and m_scenes, and decides whether the empty note
// shows.
void KeptRecordsSheet::rebuild()
{
    // takeAt(0) returns null once the layout is empty, which ends the loop. The closing stretch is
    // an item without a widget, so only the item itself is deleted.
    while (QLayoutItem *item = m_cardsLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            // Deletion waits for the event loop because a rebuild can start inside a click on one
            // of these cards: the signal goes up and the owner may call setRecords() before it
            // returns. Hiding first keeps the old card from showing beside the new ones.
            widget->deleteLater();
        }
        delete item;
    }
    // These entries point at widgets now due for deletion.
    m_cards.clear();

    for (const DeletedSceneRecords::Kept &record : m_records) {
        auto *frame = new QFrame(m_cardsHolder);
        frame->setObjectName(u"keptRecord"_qs);
        frame->setFrameShape(QFrame::StyledPanel);
        auto *card = new QVBoxLayout(frame);
        card->setContentsMargins(12, 10, 12, 10);
        card->setSpacing(6);

        Card widgets;
        widgets.key = record.key;
        widgets.title = new QLabel(record.title() + u" (deleted)"_qs, frame);
        // Plain text keeps angle brackets in a title from being read as markup; the details below
        // get the same treatment.
        widgets.title->setTextFormat(Qt::PlainText);
        widgets.title->setWordWrap(true);
        widgets.title->setFont(boldFont(font()));
        card->addWidget(widgets.title);
        widgets.details = new QLabel(record.details().join(u'\n'), frame);
        widgets.details->setTextFormat(Qt::PlainText);
        widgets.details->setWordWrap(true);
        widgets.details->setFont(styledFont(FontStyle::subheadline, QFont::Normal, font()));
        widgets.details->setForegroundRole(QPalette::PlaceholderText);
        widgets.details->setTextInteractionFlags(Qt::TextSelectableByMouse);
        card->addWidget(widgets.details);

        auto *actions = new QHBoxLayout;
        actions->setSpacing(8);
        widgets.scenePicker = new QComboBox(frame);
        widgets.scenePicker->setAccessibleName(u"Scene to reattach to"_qs);
        // The prompt takes index 0, so the scene at m_scenes[i] sits at combo index i + 1.
        widgets.scenePicker->addItem(u"Choose a scene\u2026"_qs);
        for (const SceneChoice &scene : std::as_const(m_scenes))
            widgets.scenePicker->addItem(scene.second);
        // Sizes the picker by a fixed number of characters, so a long scene text can't stretch the
        // card.
        widgets.scenePicker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        widgets.scenePicker->setMinimumContentsLength(24);
        actions->addWidget(widgets.scenePicker, 1);
        widgets.reattachButton = new QPushButton(u"Reattach"_qs, frame);
        widgets.reattachButton->setAutoDefault(false);
        // Matches the picker's starting state, where the prompt is selected. The handler below
        // only runs when the index changes.
        widgets.reattachButton->setEnabled(false);
        widgets.reattachButton->setToolTip(u"Add these records to what the chosen scene has"_qs);
        actions->addWidget(widgets.reattachButton);
        widgets.discardButton = new QPushButton(u"Discard"_qs, frame);
        widgets.discardButton->setAutoDefault(false);
        widgets.discardButton->setToolTip(u"Let these records go"_qs);
        actions->addWidget(widgets.discardButton);
        card->addLayout(actions);

        QComboBox *picker = widgets.scenePicker;
        QPushButton *reattach = widgets.reattachButton;
        connect(picker, &QComboBox::currentIndexChanged, reattach, [reattach](int index) { reattach->setEnabled(index > 0); });
        // Copied because the record belongs to m_records, which setRecords() replaces, while the
        // handlers keep the key for as long as their buttons live.
        const SceneKey deleted = record.key;
        connect(reattach, &QPushButton::clicked, this, [this, picker, deleted] {
            // Undoes the shift made by the prompt: combo index 3 means m_scenes[2]. The prompt
            // gives -1 and an empty selection gives -2, and the range check turns both away.
            const int chosen = picker->currentIndex() - 1;
            if (chosen >= 0 && chosen < m_scenes.size())
                emit reattachRequested(deleted, m_scenes[chosen].first);
        });
        connect(widgets.discardButton, &QPushButton::clicked, this, [this, deleted] { emit discardRequested(deleted); });

        m_cardsLayout->addWidget(frame);
        m_cards << widgets;
    }
    // Keeps a short list at the top instead of spreading the cards over the free height.
    m_cardsLayout->addStretch(1);
    m_emptyNote->setVisible(m_records.empty());
}

} // namespace tolvex
