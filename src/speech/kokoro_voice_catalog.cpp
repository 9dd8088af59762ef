/*
 * Reads voice ids into catalog entries and sorts the installed ones into titled groups. A fixed id
 * list is parsed once into entries ranked by position; that list is filtered by the voice packs
 * found on disk, then grouped by gender and locale. Separate helpers give the phoneme language of
 * an id and convert a voice to and from a single key string.
 */
#include "speech/kokoro_voice_catalog.h"

#include "speech/kokoro_asset_locator.h"

#include <QFileInfo>
#include <QHashFunctions>
#include <QTextBoundaryFinder>

namespace tolvex::KokoroVoiceCatalog {

namespace {

QStringList graphemes(const QString &text)
{
    QStringList pieces;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() >= 0) {
        const qsizetype end = finder.position();
        pieces.append(text.mid(start, end - start));
        start = end;
    }
    return pieces;
}

// These tables set the order of the groups, and their strings must match those that entry()
// assigns: an entry whose gender or locale is not listed here lands in no group.
const QString genderOrder[] = {QStringLiteral("Female"), QStringLiteral("Male")};
const QString localeOrder[] = {QStringLiteral("American"), QStringLiteral("British"),
                               QStringLiteral("Brazilian Portuguese")};

} // namespace

// Equal entries must hash equally, so a field that equality ignores must not be mixed in here.
size_t qHash(const Entry &entry, size_t seed)
{
    return qHashMulti(seed, entry.voice, entry.displayName, entry.gender, entry.locale, entry.qualityRank);
}

QString phonemeLanguage(const QString &voiceID)
{
    // The first letter of a voice id names its language, as the catalog's locales read it.
    if (voiceID.startsWith(u'b'))
        return QStringLiteral("en-gb");
    if (voiceID.startsWith(u'p'))
        return QStringLiteral("pt-br");
    // Any other id, an empty one included, falls back to American English; unlike entry(), this
    // does not check the id's form.
    return QStringLiteral("en-us");
}

// Reads an id as a locale letter, a gender letter, an underscore and a name of at least one
// character, and gives nullopt for anything else. "pm_alex" becomes Alex, Male, Brazilian
// Portuguese. The rank is stored as given.
std::optional<Entry> entry(const QString &voiceID, int rank)
{
    const QStringList characters = graphemes(voiceID);
    if (characters.size() < 4 || characters[2] != u"_")
        return std::nullopt;
    QString gender;
    if (characters[1] == u"f")
        gender = QStringLiteral("Female");
    else if (characters[1] == u"m")
        gender = QStringLiteral("Male");
    else
        return std::nullopt;
    QString locale;
    if (characters[0] == u"a")
        locale = QStringLiteral("American");
    else if (characters[0] == u"b")
        locale = QStringLiteral("British");
    else if (characters[0] == u"p")
        locale = QStringLiteral("Brazilian Portuguese");
    else
        return std::nullopt;
    const QString displayName = characters[3].toUpper() + characters.mid(4).join(QString());
    return Entry{Voice{QString::fromUtf16(kokoroProvider), voiceID}, displayName, gender, locale, rank};
}

const std::vector<Entry> &entries()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<Entry> catalog = [] {
        const char *ids[] = {"af_heart",  "af_bella",    "af_nicole",  "af_aoede",   "af_kore",  "af_sarah",
                             "af_nova",   "af_sky",      "af_alloy",   "af_jessica", "af_river", "bf_emma",
                             "bf_isabella", "bf_alice",  "bf_lily",    "am_fenrir",  "am_michael", "am_puck",
                             "am_echo",   "am_eric",     "am_liam",    "am_onyx",    "am_santa", "am_adam",
                             "bm_george", "bm_fable",    "bm_lewis",   "bm_daniel",  "pf_dora",  "pm_alex",
                             "pm_santa"};
        std::vector<Entry> list;
        int rank = 0;
        for (const char *id : ids) {
            if (auto made = entry(QString::fromLatin1(id), rank))
                list.push_back(*made);
            // Advances even when an id is rejected, so a rank is the position in the list:
            // "bf_emma" has 11.
            ++rank;
        }
        return list;
    }();
    return catalog;
}

std::vector<Entry> availableEntries(const KokoroAssetLocator &locator)
{
    // The shared requirements come first: if one is missing, no voice is offered, even where its
    // pack exists. The disk is asked anew on each call, and the result keeps catalog order.
    if (!locator.hasSynthesizerAssets() || !locator.venvLocation().isUsable() ||
        !QFileInfo::exists(locator.voiceBinDirectory))
        return {};
    std::vector<Entry> installed;
    for (const Entry &candidate : entries()) {
        if (QFileInfo::exists(locator.voicePackPath(candidate.voice.identifier)))
            installed.push_back(candidate);
    }
    return installed;
}

std::vector<Group> groupedEntries(const std::vector<Entry> &installed)
{
    std::vector<Group> groups;
    // Gender is the outer loop, so the female groups of all locales come before the male ones, six
    // groups at most.
    for (const QString &gender : genderOrder) {
        for (const QString &locale : localeOrder) {
            Group group{QStringLiteral("Tolvex · ") + gender + QStringLiteral(" · ") + locale, {}};
            for (const Entry &candidate : installed) {
                if (candidate.gender == gender && candidate.locale == locale)
                    group.entries.push_back(candidate);
            }
            // Lower ranks come first; entries of equal rank keep the order they had in the input.
            std::stable_sort(group.entries.begin(), group.entries.end(),
                             [](const Entry &a, const Entry &b) { return a.qualityRank < b.qualityRank; });
            if (!group.entries.empty())
                groups.push_back(std::move(group));
        }
    }
    return groups;
}

std::vector<Group> groupedEntries(const KokoroAssetLocator &locator)
{
    return groupedEntries(availableEntries(locator));
}

std::optional<Voice> parseVoiceKey(const QString &key)
{
    const qsizetype bar = key.indexOf(u'|');
    // Rejects a key with no bar, where indexOf gives -1, and one with an empty provider or
    // identifier. The cut is at the first bar, so "a|b|c" gives "a" and "b|c".
    if (bar <= 0 || bar == key.size() - 1)
        return std::nullopt;
    return Voice{key.left(bar), key.mid(bar + 1)};
}

// Inverse of parseVoiceKey as long as both parts are non-empty and the provider contains no bar.
QString voiceKey(const Voice &voice)
{
    return voice.provider + u'|' + voice.identifier;
}

} // namespace tolvex::KokoroVoiceCatalog
