/*
 * Builds the common layout of entry sheets and forms from widgets the caller supplies. Fonts step
 * down from a base font through styledFont, and dimmed texts use the palette's placeholder colour,
 * so both follow the surroundings rather than fixed values. The sections, rows and labelled fields
 * stack their content in columns from stackedColumn. The scaffold frames four given widgets,
 * limits its own size and recolours its rail when the theme changes, while the collapsible section
 * leaves its state to the caller: a click only emits a signal, and setExpanded does the folding.
 */
#include "app/kit/form_kit.h"

#include "app/kit/app_theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvex {

QFont styledFont(FontStyle style, QFont::Weight weight, const QFont &base)
{
    QFont font = base;
    // A font sized in pixels reports a point size of -1, so 10 stands in for it. From a base of
    // 10, subheadline gives 9.2, caption 8.5 and caption2 8.
    const qreal size = base.pointSizeF() > 0 ? base.pointSizeF() : 10.0;
    // The application font is the body size; the smaller styles step down from it, never so far
    // that a desktop's small default font becomes unreadable.
    switch (style) {
    case FontStyle::subheadline:
        font.setPointSizeF(size * 0.92);
        break;
    case FontStyle::caption:
        font.setPointSizeF(size * 0.85);
        break;
    case FontStyle::caption2:
        font.setPointSizeF(size * 0.8);
        break;
    }
    font.setWeight(weight);
    return font;
}

namespace {

QFrame *sectionDivider(Qt::Orientation orientation, QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

/// The shared look of section titles: caption, semibold, upper case, 1 point of tracking, dimmed.
QLabel *sectionLabel(const QString &title, QWidget *parent)
{
    // The text is put in upper case once, here; a later setText on the label would show its text
    // as given.
    auto *label = new QLabel(title.toUpper(), parent);
    label->setObjectName(QStringLiteral("sectionLabel"));
    label->setTextFormat(Qt::PlainText);
    QFont font = styledFont(FontStyle::caption, QFont::DemiBold, label->font());
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QVBoxLayout *stackedColumn(int spacing)
{
    // Made without a parent: the caller must install it with setLayout or addLayout, which then
    // owns it.
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->setAlignment(Qt::AlignTop);
    return column;
}

} // namespace

QFrame *sectionDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

EntrySheetSectionTitle::EntrySheetSectionTitle(const QString &text, QWidget *parent)
    : QLabel(text.toUpper(), parent)
{
    setTextFormat(Qt::PlainText);
    QFont font = styledFont(FontStyle::caption2, QFont::DemiBold, this->font());
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    setFont(font);
    setForegroundRole(QPalette::PlaceholderText);
}

EntrySheetScaffold::EntrySheetScaffold(const EntrySheetGeometry &geometry, QWidget *header, QWidget *rail,
                                       QWidget *detail, QWidget *footer, QWidget *parent)
    : QWidget(parent)
    , m_geometry(geometry)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(sectionDivider(Qt::Horizontal, this));

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    m_railFrame = new QWidget(this);
    m_railFrame->setObjectName(QStringLiteral("entrySheetRail"));
    m_railFrame->setFixedWidth(geometry.railWidth);
    // Without this the frame would not paint its Window colour, and the card colour set in
    // applyTheme would not show.
    m_railFrame->setAutoFillBackground(true);
    auto *railLayout = new QVBoxLayout(m_railFrame);
    railLayout->setContentsMargins(0, 0, 0, 0);
    railLayout->addWidget(rail);
    body->addWidget(m_railFrame);
    body->addWidget(sectionDivider(Qt::Vertical, this));
    m_detailFrame = new QWidget(this);
    m_detailFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *detailLayout = new QVBoxLayout(m_detailFrame);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->addWidget(detail);
    // The stretch gives the detail pane all width beyond the fixed rail and the divider.
    body->addWidget(m_detailFrame, 1);
    column->addLayout(body, 1);

    column->addWidget(sectionDivider(Qt::Horizontal, this));
    column->addWidget(footer);

    // These names are the class's own constants, 720 and 480, which hide QWidget's functions of
    // the same names.
    setMinimumSize(minimumWidth, minimumHeight);
    // A maxHeight below the minimum is raised to it: 400 becomes 480. This also keeps the bounds
    // in sizeHint in order, as std::clamp requires.
    setMaximumHeight(std::max(geometry.maxHeight, int(minimumHeight)));

    ThemeManager &themes = ThemeManager::instance();
    // The signal reports only later changes, so the current theme is applied once by hand. This
    // must follow the making of m_railFrame, which applyTheme uses without a check.
    applyTheme(themes.currentTheme());
    connect(&themes, &ThemeManager::themeChanged, this, &EntrySheetScaffold::applyTheme);
}

QSize EntrySheetScaffold::sizeHint() const
{
    // An ideal width of 700 becomes 720; with a maxHeight of 900, an ideal height of 1000 becomes
    // 900 and one of 600 stays.
    return {std::max(m_geometry.idealWidth, int(minimumWidth)),
            std::clamp(m_geometry.idealHeight, int(minimumHeight), maximumHeight())};
}

void EntrySheetScaffold::applyTheme(AppTheme theme)
{
    // Works on a copy of the rail's palette and changes one colour, so its other colours stay as
    // they are.
    QPalette palette = m_railFrame->palette();
    palette.setColor(QPalette::Window, ThemeSurfaces::of(theme, ThemeManager::instance().systemPalette()).cardFill);
    m_railFrame->setPalette(palette);
}

FormSection::FormSection(const QString &title, QWidget *parent)
    : QGroupBox(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(8);
    // The title is a label in the layout; the group box's own title stays empty.
    outer->addWidget(sectionLabel(title, this));
    m_content = stackedColumn(12);
    outer->addLayout(m_content);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void FormSection::addWidget(QWidget *content)
{
    m_content->addWidget(content);
}

CollapsibleFormSection::CollapsibleFormSection(const QString &title, bool expanded, QWidget *parent)
    : QGroupBox(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(4);
    m_disclosure = new QToolButton(this);
    m_disclosure->setObjectName(QStringLiteral("disclosure"));
    m_disclosure->setAutoRaise(true);
    m_disclosure->setToolButtonStyle(Qt::ToolButtonIconOnly);
    titleRow->addWidget(m_disclosure);
    QLabel *label = sectionLabel(title, this);
    titleRow->addWidget(label, 1);
    outer->addLayout(titleRow);

    m_body = new QWidget(this);
    m_content = stackedColumn(12);
    // The gap under the title lies inside the body, and the outer spacing is 0, so folding hides
    // the gap along with the rows.
    m_content->setContentsMargins(0, 8, 0, 0);
    m_body->setLayout(m_content);
    outer->addWidget(m_body);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    // The click asks the caller; the section only changes when the caller sets the new state.
    connect(m_disclosure, &QToolButton::clicked, this, [this] { emit expandedChanged(!m_expanded); });
    // Set to the opposite first, or setExpanded would return early and leave the arrow, the
    // accessible name and the body's visibility unset.
    m_expanded = !expanded;
    setExpanded(expanded);
}

void CollapsibleFormSection::addWidget(QWidget *content)
{
    m_content->addWidget(content);
}

void CollapsibleFormSection::setExpanded(bool expanded)
{
    // Nothing is emitted from here, so a caller may answer expandedChanged by calling this without
    // starting a loop.
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    m_disclosure->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    // The name tells what a click asks for, not the present state: an open section reads
    // "Collapse".
    m_disclosure->setAccessibleName(expanded ? QStringLiteral("Collapse") : QStringLiteral("Expand"));
    m_body->setVisible(expanded);
}

FormRow::FormRow(const QString &label, QWidget *content, QWidget *parent)
    : QWidget(parent)
{
    auto *column = stackedColumn(4);
    setLayout(column);
    auto *title = new QLabel(label, this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(styledFont(FontStyle::caption, QFont::Medium, title->font()));
    title->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(title);
    column->addWidget(content);
}

LabeledField::LabeledField(const QString &label, QWidget *content, const std::optional<QString> &caption,
                           QWidget *parent)
    : QWidget(parent)
{
    auto *column = stackedColumn(6);
    setLayout(column);
    auto *title = new QLabel(label, this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(styledFont(FontStyle::subheadline, QFont::Medium, title->font()));
    column->addWidget(title);
    column->addWidget(content);
    // Only an absent caption leaves the note out; an empty string still adds an empty label and
    // its spacing.
    if (!caption)
        return;
    auto *note = new QLabel(*caption, this);
    note->setObjectName(QStringLiteral("caption"));
    // Lets a long explanation run over several lines instead of widening the form.
    note->setWordWrap(true);
    note->setTextFormat(Qt::PlainText);
    note->setFont(styledFont(FontStyle::caption, QFont::Normal, note->font()));
    note->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(note);
}

} // namespace tolvex
