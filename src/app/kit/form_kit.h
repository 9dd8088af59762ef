// Shared building blocks for sheets and forms, so every entry sheet and form looks the same.
//
// How to use:
//   - A large detect-and-confirm sheet: make an EntrySheetScaffold with your header, rail (a list),
//     detail pane and footer widgets; it sets the rail's width and colour and the sheet's size limits.
//     Add your own paddings inside the four widgets; the scaffold adds none.
//       auto *scaffold = new EntrySheetScaffold({.railWidth = 290, .idealWidth = 900, .idealHeight = 620,
//                                                .maxHeight = 900}, header, rail, detail, footer, dialog);
//   - Small uppercase headings inside such a sheet: new EntrySheetSectionTitle("Confirmed flags").
//   - Grouped forms: a FormSection (or a CollapsibleFormSection) per group, FormRows inside it:
//       auto *section = new FormSection("Voice");
//       section->addWidget(new FormRow("Provider", providerPicker));
//     A CollapsibleFormSection shows what its caller says (setExpanded) and reports the user's click
//     with expandedChanged; the caller keeps the state.
//   - One labelled field with an optional explanation under it: new LabeledField("Logline", edit, "…").
// None of them acts on anything; they only lay out what they are given.
#pragma once

#include <QGroupBox>
#include <QFrame>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <optional>

class QToolButton;
class QVBoxLayout;

namespace tolvex {

enum class AppTheme;

/// The text sizes of the platform's type scale, relative to the application font.
enum class FontStyle { subheadline, caption, caption2 };
/// The application font at `style`'s size and `weight`.
[[nodiscard]] QFont styledFont(FontStyle style, QFont::Weight weight, const QFont &base);

/// The small heading inside entry sheets: the text in upper case, semibold, dimmed.
/// A thin sunken line across a column, between two groups of a panel or sheet.
QFrame *sectionDivider(QWidget *parent);

class EntrySheetSectionTitle : public QLabel
{
    Q_OBJECT
public:
    explicit EntrySheetSectionTitle(const QString &text, QWidget *parent = nullptr);
};

/// Lengths in points that size an entry sheet.
struct EntrySheetGeometry
{
    int railWidth = 260;
    int idealWidth = 860;
    int idealHeight = 600;
    int maxHeight = 900;
};

/// Header across the top, a fixed-width rail beside a stretching detail pane, and a footer, with
/// dividers between them. Never narrower than 720 nor lower than 480 points, never taller than
/// `maxHeight`. The rail is filled with the current theme's card colour, and follows theme changes.
class EntrySheetScaffold : public QWidget
{
    Q_OBJECT
public:
    static constexpr int minimumWidth = 720;
    static constexpr int minimumHeight = 480;

    EntrySheetScaffold(const EntrySheetGeometry &geometry, QWidget *header, QWidget *rail, QWidget *detail,
                       QWidget *footer, QWidget *parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QWidget *railFrame() const { return m_railFrame; }
    [[nodiscard]] QWidget *detailFrame() const { return m_detailFrame; }
    /// Re-colours the rail for `theme` (called on every theme change).
    void applyTheme(AppTheme theme);

private:
    EntrySheetGeometry m_geometry;
    QWidget *m_railFrame = nullptr;
    QWidget *m_detailFrame = nullptr;
};

/// A titled group of form rows: the title in upper case, rows stacked 12 points apart.
class FormSection : public QGroupBox
{
    Q_OBJECT
public:
    explicit FormSection(const QString &title, QWidget *parent = nullptr);
    void addWidget(QWidget *content);
    [[nodiscard]] QVBoxLayout *contentLayout() const { return m_content; }

private:
    QVBoxLayout *m_content = nullptr;
};

/// A form section the user can fold away. It shows the expansion its caller sets and reports a
/// click on the disclosure control with `expandedChanged`; folded, only the title row shows.
class CollapsibleFormSection : public QGroupBox
{
    Q_OBJECT
public:
    CollapsibleFormSection(const QString &title, bool expanded, QWidget *parent = nullptr);
    void addWidget(QWidget *content);
    void setExpanded(bool expanded);
    [[nodiscard]] bool isExpanded() const { return m_expanded; }
    [[nodiscard]] QToolButton *disclosure() const { return m_disclosure; }
    [[nodiscard]] QWidget *body() const { return m_body; }

signals:
    /// The user clicked the disclosure control; `expanded` is the state asked for.
    void expandedChanged(bool expanded);

private:
    bool m_expanded = false;
    QToolButton *m_disclosure = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_content = nullptr;
};

/// A small dimmed label above its content, 4 points apart.
class FormRow : public QWidget
{
    Q_OBJECT
public:
    FormRow(const QString &label, QWidget *content, QWidget *parent = nullptr);
};

/// A label, its content and, when given, a dimmed caption explaining it, 6 points apart.
class LabeledField : public QWidget
{
    Q_OBJECT
public:
    LabeledField(const QString &label, QWidget *content, const std::optional<QString> &caption = std::nullopt,
                 QWidget *parent = nullptr);
};

} // namespace tolvex
