/*
 * Gathers lines under the latest key in m_key and m_lines until finish() joins them, passes them
 * to m_add and resets both, so the last entry is lost unless finish() follows the last take().
 */
#include "document/fdx_keyed_title_page.h"

#include "core/line_shapes/title_key_shape.h"
#include "core/text.h"
#include "core/title_page_info.h"

namespace tolvex {

bool FDXKeyedTitlePage::holdsNamedKey(const QString &text)
{
    const auto match = line_shapes::keyValueMatch(text::trimmedView(text));
    return match && TitlePageInfo::isNamedKey(match->key.toString());
}

void FDXKeyedTitlePage::take(const QString &text)
{
    const QStringView line = text::trimmedView(text);
    if (line.isEmpty())
        return;
    if (const auto match = line_shapes::keyValueMatch(line)) {
        finish();
        m_key = text::trimmed(match->key);
        // An empty value is not stored, so "Contact:" followed by two address lines gives those
        // two lines with no blank one first.
        if (const QStringView value = text::trimmedView(match->value); !value.isEmpty())
            m_lines.append(value.toString());
        return;
    }
    if (m_key.isEmpty()) {
        m_add(QStringLiteral("Notes"), line.toString());
        return;
    }
    m_lines.append(line.toString());
}

void FDXKeyedTitlePage::finish()
{
    // A key that met no lines is still handed on, with an empty value.
    if (!m_key.isEmpty())
        m_add(m_key, m_lines.join(u'\n'));
    // With the key cleared, a repeated finish() adds nothing and later unkeyed lines go to
    // "Notes".
    m_key.clear();
    m_lines.clear();
}

} // namespace tolvex
