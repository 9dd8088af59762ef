// A Final Draft title page whose writer typed Fountain's keys into its lines ("Title: THE DOOR",
// "Author: Jane Doe", "Contact:" over the address), read by those keys.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tolvex {

/// Takes the untyped paragraphs of such a page one by one and hands each entry on, key as typed
/// and its value, once its lines are all met.
class FDXKeyedTitlePage
{
public:
    using Add = std::function<void(const QString &key, const QString &value)>;

    explicit FDXKeyedTitlePage(Add add) : m_add(std::move(add)) {}

    /// Whether the text is a line keyed with a key the page names: a page holding one is read by
    /// its keys rather than by where its lines stand.
    [[nodiscard]] static bool holdsNamedKey(const QString &text);

    /// The next untyped paragraph: a key line opens an entry ("Contact:" opens one whose lines
    /// follow), an empty one changes nothing, and any other line goes on with the entry above,
    /// or stands in the notes when no entry is open.
    void take(const QString &text);

    /// Hands on the entry still open; a typed paragraph or the page's end closes it.
    void finish();

private:
    Add m_add;
    QString m_key;
    QStringList m_lines;
};

} // namespace tolvex
