// The title page editor: nine fields on a private working copy with a live, scaled-down page
// beside them. The document's title page changes only on "Update Page" or a confirmed delete.
#pragma once

#include "core/title_page_info.h"

#include <QDate>
#include <QDialog>
#include <QLocale>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tolvex::preview {

class TitlePagePageView;

/// The date in the locale's long style without the weekday or a time ("December 12, 2026").
[[nodiscard]] QString longDateText(const QDate &date, const QLocale &locale = QLocale());

class TitlePageEditorSheet : public QDialog
{
    Q_OBJECT

public:
    static constexpr double previewScale = 0.55;

    /// Writes the title page, whole; false when it was refused (and the writer told why).
    using Write = std::function<bool(const TitlePageInfo &)>;
    /// `current` is read once; `write` receives the new title page on "Update Page" or a
    /// confirmed delete, and the sheet closes once it is written. Refused, the sheet stays open
    /// with the writer's values.
    TitlePageEditorSheet(const TitlePageInfo &current, Write write, QWidget *parent = nullptr);

    /// Asks whether to delete the page; the default asks the person with an alert.
    void setDeleteConfirmation(std::function<bool()> confirm) { m_confirmDelete = std::move(confirm); }

    [[nodiscard]] const TitlePageInfo &working() const { return m_working; }
    /// The field under its label ("Title", "Episode", … "Notes").
    [[nodiscard]] QWidget *field(const QString &label) const;
    [[nodiscard]] QPushButton *todayButton() const { return m_today; }
    [[nodiscard]] QPushButton *updateButton() const { return m_update; }
    [[nodiscard]] QPushButton *cancelButton() const { return m_cancel; }
    [[nodiscard]] QPushButton *deleteButton() const { return m_delete; }
    [[nodiscard]] TitlePagePageView *preview() const { return m_preview; }

private:
    void addLineField(const QString &label, QString TitlePageInfo::*member, QWidget *form);
    void addTextField(const QString &label, QString TitlePageInfo::*member, QWidget *form);
    void workingChanged();
    bool askToDelete();

    TitlePageInfo m_working;
    Write m_write;
    std::function<bool()> m_confirmDelete;
    QList<std::pair<QString, QWidget *>> m_fields;
    QPushButton *m_today = nullptr;
    QPushButton *m_update = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_delete = nullptr;
    TitlePagePageView *m_preview = nullptr;
};

} // namespace tolvex::preview
