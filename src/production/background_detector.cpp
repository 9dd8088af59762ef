#include "production/background_detector.h"

#include "core/text.h"
#include "production/register_scan.h"

#include <QStringList>

namespace tolvex {

namespace {

constexpr qsizetype kPhraseLimit = 160;

const QStringList &crowdPhrases()
{
    static const QStringList phrases{
        QStringLiteral("crowd of"), QStringLiteral("group of"),     QStringLiteral("sea of"),
        QStringLiteral("throng of"), QStringLiteral("mob of"),      QStringLiteral("handful of"),
        QStringLiteral("gathering of"), QStringLiteral("swarm of"), QStringLiteral("b.g."),
    };
    return phrases;
}

/// Kept as a list so that several markers in one element come out in a fixed order.
const QStringList &markerWords()
{
    static const QStringList words{QStringLiteral("extras"), QStringLiteral("background"),
                                   QStringLiteral("atmosphere")};
    return words;
}

const QSet<QString> &crowdNouns()
{
    static const QSet<QString> nouns{
        QStringLiteral("crowd"),       QStringLiteral("crowds"),      QStringLiteral("patron"),
        QStringLiteral("patrons"),     QStringLiteral("commuter"),    QStringLiteral("commuters"),
        QStringLiteral("pedestrian"),  QStringLiteral("pedestrians"), QStringLiteral("onlooker"),
        QStringLiteral("onlookers"),   QStringLiteral("bystander"),   QStringLiteral("bystanders"),
        QStringLiteral("spectator"),   QStringLiteral("spectators"),  QStringLiteral("diner"),
        QStringLiteral("diners"),      QStringLiteral("shopper"),     QStringLiteral("shoppers"),
        QStringLiteral("passenger"),   QStringLiteral("passengers"),  QStringLiteral("guest"),
        QStringLiteral("guests"),      QStringLiteral("mourner"),     QStringLiteral("mourners"),
        QStringLiteral("protester"),   QStringLiteral("protesters"),  QStringLiteral("protestor"),
        QStringLiteral("protestors"),  QStringLiteral("rioter"),      QStringLiteral("rioters"),
        QStringLiteral("partygoer"),   QStringLiteral("partygoers"),  QStringLiteral("customer"),
        QStringLiteral("customers"),   QStringLiteral("tourist"),     QStringLiteral("tourists"),
        QStringLiteral("reveler"),     QStringLiteral("revelers"),    QStringLiteral("reveller"),
        QStringLiteral("revellers"),   QStringLiteral("gawker"),      QStringLiteral("gawkers"),
        QStringLiteral("throng"),      QStringLiteral("mob"),         QStringLiteral("audience"),
        QStringLiteral("congregation"),
    };
    return nouns;
}

} // namespace

QList<BackgroundCandidate> BackgroundDetector::detect(const ParsedFountain &script)
{
    QList<BackgroundCandidate> results;
    QSet<QString> seen;
    forEachSceneAction(script, [&](const QString &text, const QString &sceneRef, const QString &heading) {
        scan(text, sceneRef, heading, results, seen);
    });
    return results;
}

void BackgroundDetector::scan(const QString &text, const QString &sceneRef, const QString &heading,
                              QList<BackgroundCandidate> &results, QSet<QString> &seen)
{
    const QString lower = text::lowercased(text);
    QStringList matched;
    for (const QString &phrase : crowdPhrases()) {
        if (lower.contains(phrase))
            matched.append(phrase);
    }
    const QStringList words = scanWords(lower);
    for (const QString &marker : markerWords()) {
        if (words.contains(marker))
            matched.append(marker);
    }
    for (const QString &word : words) {
        if (crowdNouns().contains(word) && !matched.contains(word))
            matched.append(word);
    }
    if (matched.isEmpty())
        return;

    const QString phrase = sourcePhraseExcerpt(text, kPhraseLimit);
    for (const QString &signal : matched) {
        BackgroundCandidate candidate{sceneRef, heading, signal, phrase};
        const QString key = candidate.id();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        results.append(std::move(candidate));
    }
}

} // namespace tolvex
