/*
 * Finds the characters in a script that a font can't draw and asks the writer whether to go on
 * without them. The undrawable overloads gather text from laid-out pages, parsed elements or raw
 * script, and hand it to UndrawableCharacters::find with either the body font of the standard page
 * or the system's general font. Their list goes to confirm, which puts the question through
 * UserPrompts and returns the answer. No state is kept between calls, so a list tells only of the
 * text it was made from.
 */
#include "app/window/actions/undrawable_text_prompt.h"

#include "app/document/user_prompts.h"
#include "core/page_geometry.h"
#include "core/platform_fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>

namespace tolvex {

namespace {

/// Adds the characters of `piece` beyond ASCII, which every body font draws: a long script is
/// megabytes of text, of which only these few need a look, and copying it all would cost the
/// window's thread more than the looking.
void appendBeyondAscii(QString &text, QStringView piece)
{
    const qsizetype before = text.size();
    for (const QChar c : piece) {
        // Both halves of a surrogate pair lie above 0x80, so a character outside the basic plane
        // stays whole. "Café – 5" adds "é–" and then the line break below.
        if (c.unicode() >= 0x80)
            text += c;
    }
    // A piece of pure ASCII adds nothing, not even the break, so a plain English script leaves the
    // text empty.
    if (text.size() != before)
        text += u'\n';   // keeps a broken pair at one piece's end from joining the next piece's start
}

// Calls itself for the children of the left and right columns, so text held only there is looked
// at too. An unset column is skipped.
void appendElementText(QString &text, const FountainElement &element)
{
    appendBeyondAscii(text, element.text);
    for (const auto *column : {&element.left, &element.right}) {
        if (*column) {
            for (const FountainElement &child : **column)
                appendElementText(text, child);
        }
    }
}

void appendTitlePageText(QString &text, const TitlePageInfo &title)
{
    for (const QString *field : {&title.title, &title.credit, &title.author, &title.source, &title.contact,
                                 &title.draftDate, &title.copyright, &title.notes, &title.episode, &title.revision})
        appendBeyondAscii(text, *field);
    for (const TitlePageField &field : title.customFields) {
        appendBeyondAscii(text, field.key);
        appendBeyondAscii(text, field.value);
    }
}

} // namespace

std::vector<UndrawableCharacter> UndrawableTextPrompt::undrawable(const std::vector<PaginatedPage> &pages)
{
    QString text;
    for (const PaginatedPage &page : pages) {
        if (page.titlePage)
            appendTitlePageText(text, *page.titlePage);
        for (const PaginatedItem &item : page.items)
            appendElementText(text, item.element);
    }
    const PageGeometry geometry = PageGeometry::standard();
    // The offsets found here count within the gathered text, from which ASCII is gone, and are no
    // positions in the script.
    return UndrawableCharacters::find(text, PlatformFontResolver::font(geometry.bodyFontName, geometry.bodyFontSize));
}

std::vector<UndrawableCharacter> UndrawableTextPrompt::undrawable(const std::vector<FountainElement> &elements,
                                                                  const std::optional<TitlePageInfo> &titlePage,
                                                                  bool notes)
{
    QString text;
    if (titlePage)
        appendTitlePageText(text, *titlePage);
    for (const FountainElement &element : elements) {
        // With `notes` false, top-level notes are left out, so a character found only in them
        // raises no question. Children in columns are not tested for their type.
        if (notes || element.type != FountainElementType::note)
            appendElementText(text, element);
    }
    const PageGeometry geometry = PageGeometry::standard();
    return UndrawableCharacters::find(text, PlatformFontResolver::font(geometry.bodyFontName, geometry.bodyFontSize));
}

std::vector<UndrawableCharacter> UndrawableTextPrompt::undrawable(const std::vector<FountainElement> &elements,
                                                                  const QString &title)
{
    // The title goes in whole, ASCII included, while the elements after it are thinned.
    QString text = title + u'\n';
    for (const FountainElement &element : elements)
        appendElementText(text, element);
    return UndrawableCharacters::find(text, QFontDatabase::systemFont(QFontDatabase::GeneralFont));
}

std::vector<UndrawableCharacter> UndrawableTextPrompt::undrawable(const QString &script, const QString &title)
{
    // The script is read where it lies: a joined copy of megabytes costs the window's thread more
    // than the reading. Offsets count as in the title, a line break and the script.
    const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    std::vector<UndrawableCharacter> found = UndrawableCharacters::find(title, font);
    for (UndrawableCharacter character : UndrawableCharacters::find(script, font)) {
        const auto same = std::find_if(found.begin(), found.end(), [&](const UndrawableCharacter &known) {
            return known.codePoint == character.codePoint;
        });
        if (same != found.end()) {
            // Keeps one entry per code point: two in the title and three in the script give a
            // count of 5, with the title's first offset. A second entry would make confirm's
            // message count the character twice.
            same->count += character.count;
            continue;
        }
        // With a title of 2 units, offset 5 in the script becomes 5 + 2 + 1 = 8.
        character.firstOffset += title.size() + 1;
        found.push_back(character);
    }
    return found;
}

bool UndrawableTextPrompt::confirm(UserPrompts &prompts, const std::vector<PaginatedPage> &pages, const QString &verb)
{
    return confirm(prompts, undrawable(pages), verb);
}

bool UndrawableTextPrompt::confirm(UserPrompts &prompts, const std::vector<UndrawableCharacter> &missing,
                                   const QString &verb)
{
    // Nothing missing counts as consent, and the writer sees no prompt.
    if (missing.empty())
        return true;
    Question question;
    // The number is that of list entries, not of occurrences: one character used forty times is
    // still "One character".
    question.message = missing.size() == 1 ? QStringLiteral("One character would print as an empty box")
                                           : QStringLiteral("%1 characters would print as empty boxes").arg(missing.size());
    // Both values go in with a single arg call, so a percent sign among the listed characters is
    // not taken for a place marker.
    question.informativeText = QStringLiteral("No installed font can draw %1. Install a font that covers %2, or "
                                              "replace %2 in the script.")
                                   .arg(UndrawableCharacters::listed(missing),
                                        missing.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    // `verb` opens the button's label, so it comes capitalised and already translated: "Print"
    // gives "Print Anyway".
    question.acceptLabel = verb + QStringLiteral(" Anyway");
    question.rejectLabel = QStringLiteral("Cancel");
    return prompts.ask(question);
}

} // namespace tolvex
