#include "core/title_page_info.h"

#include "core/json_coding.h"
#include "core/regex.h"
#include "core/text.h"
#include "core/title_page_keys.h"

#include <QJsonArray>

namespace tolvex {

namespace {

/// Whether "\s+" may find more in `key` than single spaces: anything but ASCII parted by one
/// space. Nearly every key is a word or two of ASCII, and is spared the pattern.
bool holdsWhiteSpaceRun(QStringView key)
{
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char16_t c = key[i].unicode();
        if (c >= 0x80 || (c >= u'\t' && c <= u'\r') || (c == u' ' && i + 1 < key.size() && key[i + 1] == u' '))
            return true;
    }
    return false;
}

struct NamedField
{
    const char16_t *jsonKey;
    QString TitlePageInfo::*field;
};

/// The ten text fields in declaration order, under their JSON keys.
constexpr NamedField kNamedFields[] = {
    {u"title", &TitlePageInfo::title},
    {u"author", &TitlePageInfo::author},
    {u"credit", &TitlePageInfo::credit},
    {u"source", &TitlePageInfo::source},
    {u"contact", &TitlePageInfo::contact},
    {u"draftDate", &TitlePageInfo::draftDate},
    {u"copyright", &TitlePageInfo::copyright},
    {u"notes", &TitlePageInfo::notes},
    {u"episode", &TitlePageInfo::episode},
    {u"revision", &TitlePageInfo::revision},
};

/// The field `key` fills, nullptr for a key of the writer's own. A key typed in plain letters,
/// digits and the marks of names is put in normal form in place, without the strings and the
/// pattern of the general form: a title page asks this of its key lines several times over while
/// it is read, on every keystroke.
QString TitlePageInfo::*fieldOfKey(const QString &key)
{
    constexpr qsizetype kLongestPlainKey = 64;
    char16_t plain[kLongestPlainKey];
    qsizetype length = 0;
    bool spaceBefore = false;
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        if (u == u' ') {
            spaceBefore = length > 0;
            continue;
        }
        const bool letter = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
        const bool other = (u >= u'0' && u <= u'9') || u == u'_' || u == u'-' || u == u'.' || u == u'\'';
        if ((!letter && !other) || length + 2 > kLongestPlainKey)
            return TitlePageKeys::fieldFor(TitlePageInfo::normalizedKey(key));
        if (spaceBefore)
            plain[length++] = u' ';
        spaceBefore = false;
        plain[length++] = letter ? char16_t(u | 0x20) : u;
    }
    return TitlePageKeys::fieldFor(QStringView(plain, length));
}

} // namespace

bool operator==(const TitlePageField &a, const TitlePageField &b)
{
    return text::canonicallyEqual(a.key, b.key) && text::canonicallyEqual(a.value, b.value);
}

QString TitlePageInfo::normalizedKey(const QString &key)
{
    static const Regex whitespaceRun(u"\\s+");
    const QString lowered = text::trimmed(text::lowercased(key));
    return holdsWhiteSpaceRun(lowered) ? whitespaceRun.replaceAll(lowered, u" ") : lowered;
}

TitlePageInfo TitlePageInfo::fromEntries(const std::vector<std::pair<QString, QString>> &entries)
{
    TitlePageInfo page;
    for (const auto &[key, value] : entries) {
        QString TitlePageInfo::*field = fieldOfKey(key);
        if (!field) {
            page.customFields.push_back({key, value});
            continue;
        }
        QString &target = page.*field;
        // A repeated key (or an alias after its main key) keeps every value, one per line.
        target = target.isEmpty() ? value : target + u'\n' + value;
    }
    return page;
}

bool TitlePageInfo::isNamedKey(const QString &key)
{
    return fieldOfKey(key) != nullptr;
}

bool TitlePageInfo::namesOnlyADate(const QString &key)
{
    return fieldOfKey(key) == &TitlePageInfo::draftDate && !TitlePageKeys::namesTheDraft(normalizedKey(key));
}

TitlePageInfo TitlePageInfo::fromValues(const QList<std::pair<QString, QString>> &values)
{
    TitlePageInfo page;
    for (const auto &[name, value] : values) {
        for (const auto &named : kNamedFields) {
            if (name == QStringView(named.jsonKey))
                page.*named.field = value;
        }
    }
    return page;
}

bool TitlePageInfo::isEmpty() const
{
    for (const auto &named : kNamedFields) {
        if (!(this->*named.field).isEmpty())
            return false;
    }
    return customFields.empty();
}

QJsonObject TitlePageInfo::toJson() const
{
    QJsonObject object;
    for (const auto &named : kNamedFields)
        object.insert(QString::fromUtf16(named.jsonKey), this->*named.field);
    QJsonArray custom;
    for (const auto &field : customFields)
        custom.append(QJsonObject{{QStringLiteral("key"), field.key}, {QStringLiteral("value"), field.value}});
    object.insert(QStringLiteral("customFields"), custom);
    return object;
}

TitlePageInfo TitlePageInfo::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Title page"));
    TitlePageInfo page;
    for (const auto &named : kNamedFields)
        page.*named.field = reader.string(QString::fromUtf16(named.jsonKey));
    const auto customField = [](const QJsonValue &element) {
        const json::ObjectReader field(element, QStringLiteral("Title page custom field"));
        return TitlePageField{field.requiredString(QStringLiteral("key")), field.requiredString(QStringLiteral("value"))};
    };
    if (auto custom = reader.optionalList<std::vector<TitlePageField>>(QStringLiteral("customFields"), customField))
        page.customFields = std::move(*custom);
    return page;
}

bool operator==(const TitlePageInfo &a, const TitlePageInfo &b)
{
    for (const auto &named : kNamedFields) {
        if (!text::canonicallyEqual(a.*named.field, b.*named.field))
            return false;
    }
    return a.customFields == b.customFields;
}

} // namespace tolvex
