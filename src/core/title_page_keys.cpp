/*
 * Maps the words writers put before the colon on a title page to the member of TitlePageInfo they
 * fill, and answers questions about such a key. The word list is turned once into a hash table,
 * and fieldFor looks a key up in it without changing the key, so its caller must have normalised
 * it. The two questions that take a key as typed run it through TitlePageInfo::normalizedKey
 * first, then decide from the field that comes back. Since several words share a field, the field
 * alone can't tell "date" from "draft date"; namesTheDraft settles that from the word itself.
 */
#include "core/title_page_keys.h"

#include <string_view>
#include <unordered_map>

namespace tolvex::TitlePageKeys {

namespace {

// One word and the field it fills. It holds just two pointers, which lets the whole list be a
// constant that needs no set-up at run time.
struct Key
{
    // Must be written as normalizedKey leaves a key: lower case, trimmed, single spaces inside. An
    // entry such as "Draft Date" could not be found by a normalised key.
    const char16_t *key;
    // A pointer to a member, not to a string: it belongs to no page until a caller applies it, as
    // TitlePageInfo::fromEntries does with page.*field.
    QString TitlePageInfo::*field;
};

// English first, then German, French, Spanish, Portuguese, Italian, Dutch, Russian, Japanese,
// Chinese and Korean, with and without their accents where writers leave them off. A word that
// also opens a line of a script in some language stays out: the Italian "note" (the English
// "NOTE:"), the Dutch "scenario", the Japanese "メモ".
constexpr Key kKeys[] = {
    {u"title", &TitlePageInfo::title},
    {u"titel", &TitlePageInfo::title},
    {u"titre", &TitlePageInfo::title},
    {u"título", &TitlePageInfo::title},
    {u"titulo", &TitlePageInfo::title},
    {u"titolo", &TitlePageInfo::title},
    {u"название", &TitlePageInfo::title},
    {u"заголовок", &TitlePageInfo::title},
    {u"タイトル", &TitlePageInfo::title},
    {u"題名", &TitlePageInfo::title},
    {u"标题", &TitlePageInfo::title},
    {u"標題", &TitlePageInfo::title},
    {u"片名", &TitlePageInfo::title},
    {u"剧名", &TitlePageInfo::title},
    {u"劇名", &TitlePageInfo::title},
    {u"제목", &TitlePageInfo::title},

    {u"credit", &TitlePageInfo::credit},
    {u"crédit", &TitlePageInfo::credit},
    {u"crédito", &TitlePageInfo::credit},
    {u"credito", &TitlePageInfo::credit},

    {u"author", &TitlePageInfo::author},
    {u"authors", &TitlePageInfo::author},
    {u"author(s)", &TitlePageInfo::author},
    {u"autor", &TitlePageInfo::author},
    {u"autorin", &TitlePageInfo::author},
    {u"autoren", &TitlePageInfo::author},
    {u"drehbuch", &TitlePageInfo::author},
    {u"auteur", &TitlePageInfo::author},
    {u"auteurs", &TitlePageInfo::author},
    {u"autrice", &TitlePageInfo::author},
    {u"scénario", &TitlePageInfo::author},
    {u"autora", &TitlePageInfo::author},
    {u"autores", &TitlePageInfo::author},
    {u"guion", &TitlePageInfo::author},
    {u"guión", &TitlePageInfo::author},
    {u"roteiro", &TitlePageInfo::author},
    {u"autore", &TitlePageInfo::author},
    {u"autori", &TitlePageInfo::author},
    {u"sceneggiatura", &TitlePageInfo::author},
    {u"schrijver", &TitlePageInfo::author},
    {u"автор", &TitlePageInfo::author},
    {u"авторы", &TitlePageInfo::author},
    {u"сценарий", &TitlePageInfo::author},
    {u"作者", &TitlePageInfo::author},
    {u"著者", &TitlePageInfo::author},
    {u"脚本", &TitlePageInfo::author},
    {u"编剧", &TitlePageInfo::author},
    {u"編劇", &TitlePageInfo::author},
    {u"작가", &TitlePageInfo::author},
    {u"저자", &TitlePageInfo::author},
    {u"각본", &TitlePageInfo::author},

    {u"source", &TitlePageInfo::source},
    {u"quelle", &TitlePageInfo::source},
    {u"vorlage", &TitlePageInfo::source},
    {u"d'après", &TitlePageInfo::source},
    {u"d\u2019après", &TitlePageInfo::source},
    {u"fuente", &TitlePageInfo::source},
    {u"basado en", &TitlePageInfo::source},
    {u"fonte", &TitlePageInfo::source},
    {u"baseado em", &TitlePageInfo::source},
    {u"tratto da", &TitlePageInfo::source},
    {u"bron", &TitlePageInfo::source},
    {u"gebaseerd op", &TitlePageInfo::source},
    {u"источник", &TitlePageInfo::source},
    {u"по мотивам", &TitlePageInfo::source},
    {u"原作", &TitlePageInfo::source},
    {u"来源", &TitlePageInfo::source},
    {u"來源", &TitlePageInfo::source},
    {u"원작", &TitlePageInfo::source},

    {u"contact", &TitlePageInfo::contact},
    {u"contact info", &TitlePageInfo::contact},
    {u"kontakt", &TitlePageInfo::contact},
    {u"contacto", &TitlePageInfo::contact},
    {u"contato", &TitlePageInfo::contact},
    {u"contatto", &TitlePageInfo::contact},
    {u"contatti", &TitlePageInfo::contact},
    {u"контакт", &TitlePageInfo::contact},
    {u"контакты", &TitlePageInfo::contact},
    {u"連絡先", &TitlePageInfo::contact},
    {u"联系方式", &TitlePageInfo::contact},
    {u"聯絡方式", &TitlePageInfo::contact},
    {u"연락처", &TitlePageInfo::contact},

    {u"draft date", &TitlePageInfo::draftDate},
    {u"draftdate", &TitlePageInfo::draftDate},
    {u"date", &TitlePageInfo::draftDate},
    {u"datum", &TitlePageInfo::draftDate},
    {u"fecha", &TitlePageInfo::draftDate},
    {u"data", &TitlePageInfo::draftDate},
    {u"дата", &TitlePageInfo::draftDate},
    {u"日付", &TitlePageInfo::draftDate},
    {u"日期", &TitlePageInfo::draftDate},
    {u"날짜", &TitlePageInfo::draftDate},

    {u"copyright", &TitlePageInfo::copyright},
    {u"urheberrecht", &TitlePageInfo::copyright},
    {u"droits d'auteur", &TitlePageInfo::copyright},
    {u"derechos de autor", &TitlePageInfo::copyright},
    {u"direitos autorais", &TitlePageInfo::copyright},
    {u"diritti d'autore", &TitlePageInfo::copyright},
    {u"авторское право", &TitlePageInfo::copyright},
    {u"著作権", &TitlePageInfo::copyright},
    {u"版权", &TitlePageInfo::copyright},
    {u"版權", &TitlePageInfo::copyright},
    {u"저작권", &TitlePageInfo::copyright},

    {u"notes", &TitlePageInfo::notes},
    {u"notizen", &TitlePageInfo::notes},
    {u"anmerkungen", &TitlePageInfo::notes},
    {u"notas", &TitlePageInfo::notes},
    {u"notities", &TitlePageInfo::notes},
    {u"примечания", &TitlePageInfo::notes},
    {u"備考", &TitlePageInfo::notes},
    {u"备注", &TitlePageInfo::notes},
    {u"備註", &TitlePageInfo::notes},
    {u"비고", &TitlePageInfo::notes},

    {u"episode", &TitlePageInfo::episode},
    {u"folge", &TitlePageInfo::episode},
    {u"épisode", &TitlePageInfo::episode},
    {u"episodio", &TitlePageInfo::episode},
    {u"episódio", &TitlePageInfo::episode},
    {u"aflevering", &TitlePageInfo::episode},
    {u"эпизод", &TitlePageInfo::episode},
    {u"серия", &TitlePageInfo::episode},
    {u"エピソード", &TitlePageInfo::episode},
    {u"剧集", &TitlePageInfo::episode},
    {u"劇集", &TitlePageInfo::episode},
    {u"에피소드", &TitlePageInfo::episode},

    {u"revision", &TitlePageInfo::revision},
    {u"fassung", &TitlePageInfo::revision},
    {u"überarbeitung", &TitlePageInfo::revision},
    {u"révision", &TitlePageInfo::revision},
    {u"revisión", &TitlePageInfo::revision},
    {u"revisão", &TitlePageInfo::revision},
    {u"revisione", &TitlePageInfo::revision},
    {u"revisie", &TitlePageInfo::revision},
    {u"редакция", &TitlePageInfo::revision},
    {u"改訂", &TitlePageInfo::revision},
    {u"修订", &TitlePageInfo::revision},
    {u"修訂", &TitlePageInfo::revision},
};

} // namespace

QString TitlePageInfo::*fieldFor(QStringView normalisedKey)
{
    // Looked up for every key line while a title page is read, on every keystroke: by a table
    // made once rather than by going down the list. A key listed twice keeps its first field.
    static const std::unordered_map<std::u16string_view, QString TitlePageInfo::*> fields = [] {
        // The views point into the string literals of the list, which live as long as the program,
        // so the table needs no copies of the words.
        std::unordered_map<std::u16string_view, QString TitlePageInfo::*> byKey;
        // emplace leaves an entry that is already there alone, so a word added again further down
        // with another field has no effect.
        for (const Key &key : kKeys)
            byKey.emplace(key.key, key.field);
        return byKey;
    }();
    // The length is passed along because a QStringView need not end in a null; TitlePageInfo hands
    // in part of a local buffer that has none. The comparison is exact, code unit by code unit, so
    // "Title" or "draft  date" finds nothing here.
    const auto found = fields.find(std::u16string_view(normalisedKey.utf16(), size_t(normalisedKey.size())));
    return found == fields.end() ? nullptr : found->second;
}

// Expects a normalised key, like fieldFor. The words listed here also have to stand in the key
// list under draftDate, since both callers check for that field as well.
bool namesTheDraft(QStringView normalisedKey)
{
    return normalisedKey == u"draft date" || normalisedKey == u"draftdate";
}

bool namesOnlyATitlePage(const QString &key)
{
    // Kept in a local because both the lookup and the date check take a view of it, and a view
    // does not keep its string alive.
    const QString normalised = TitlePageInfo::normalizedKey(key);
    QString TitlePageInfo::*const field = fieldFor(normalised);
    // "Draft  Date " becomes "draft date" and gives true; "Datum" fills the same field but gives
    // false.
    if (field == &TitlePageInfo::draftDate)
        return namesTheDraft(normalised);
    // The first test turns away the writer's own keys, for which the lookup gave nullptr. A
    // pointer to the title member is not null, though title comes first in the struct, so it has
    // to be excluded by name.
    return field && field != &TitlePageInfo::notes && field != &TitlePageInfo::title
        && field != &TitlePageInfo::episode;
}

bool namesTheTitle(const QString &key)
{
    // An unknown key yields nullptr, which never equals a pointer to a member, so it needs no test
    // of its own.
    return fieldFor(TitlePageInfo::normalizedKey(key)) == &TitlePageInfo::title;
}

} // namespace tolvex::TitlePageKeys
