#include "scriptci/script_report.h"

#include "core/json_coding.h"
#include "core/text.h"
#include "scriptci/script_text.h"

#include <QJsonArray>

namespace tolvex {

QString ScriptReport::locationKey(QStringView heading)
{
    static const QString prefixes[] = {
        QStringLiteral("INT."), QStringLiteral("EXT."), QStringLiteral("EST."), QStringLiteral("I/E."),
        QStringLiteral("INT/EXT."), QStringLiteral("INT"), QStringLiteral("EXT"),
    };
    QString key = text::uppercased(heading.toString());
    for (const QString &prefix : prefixes) {
        if (key.startsWith(prefix)) {
            key.remove(0, prefix.size());
            break;
        }
    }
    const qsizetype dash = key.lastIndexOf(QLatin1String(" - "));
    if (dash >= 0)
        key.truncate(dash);
    return text::uppercased(detail::trimmedOfInlineBlanks(key).toString());
}

int ScriptReport::runtimeMinutes(QStringView runtime)
{
    const auto number = [](QStringView digits) {
        bool ok = false;
        const int value = digits.toInt(&ok, 10);
        return ok ? value : 0;
    };
    int minutes = 0;
    for (QStringView piece : runtime.split(u' ', Qt::SkipEmptyParts)) {
        if (piece.endsWith(u'h'))
            minutes += 60 * number(piece.chopped(1));
        else if (piece.endsWith(u'm'))
            minutes += number(piece.chopped(1));
        else if (piece != u"min")
            minutes += number(piece);
    }
    return minutes;
}

QJsonObject ScriptReport::Scene::toJson() const
{
    return {
        {QStringLiteral("index"), index},
        {QStringLiteral("number"), number},
        {QStringLiteral("heading"), heading},
        {QStringLiteral("startPage"), startPage},
        {QStringLiteral("yFraction"), yFraction},
        {QStringLiteral("absPosition"), absPosition},
    };
}

ScriptReport::Scene ScriptReport::Scene::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("script report scene"));
    Scene scene;
    scene.index = int(reader.requiredInt(QStringLiteral("index")));
    scene.number = reader.requiredString(QStringLiteral("number"));
    scene.heading = reader.requiredString(QStringLiteral("heading"));
    scene.startPage = int(reader.requiredInt(QStringLiteral("startPage")));
    scene.yFraction = reader.requiredDouble(QStringLiteral("yFraction"));
    scene.absPosition = reader.requiredDouble(QStringLiteral("absPosition"));
    return scene;
}

QJsonObject ScriptReport::toJson() const
{
    QJsonArray sceneArray;
    for (const Scene &scene : scenes)
        sceneArray.append(scene.toJson());
    return {
        {QStringLiteral("pageCount"), pageCount},
        {QStringLiteral("sheetCount"), sheetCount},
        {QStringLiteral("sceneCount"), sceneCount},
        {QStringLiteral("locationCount"), locationCount},
        {QStringLiteral("runtimeLow"), runtimeLow},
        {QStringLiteral("runtimeHigh"), runtimeHigh},
        {QStringLiteral("runtimePoint"), runtimePoint},
        {QStringLiteral("runtimeBand"), runtimeBand},
        {QStringLiteral("scenes"), sceneArray},
    };
}

ScriptReport ScriptReport::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("script report"));
    ScriptReport report;
    report.pageCount = int(reader.requiredInt(QStringLiteral("pageCount")));
    report.sheetCount = int(reader.requiredInt(QStringLiteral("sheetCount")));
    report.sceneCount = int(reader.requiredInt(QStringLiteral("sceneCount")));
    report.locationCount = int(reader.requiredInt(QStringLiteral("locationCount")));
    report.runtimeLow = int(reader.requiredInt(QStringLiteral("runtimeLow")));
    report.runtimeHigh = int(reader.requiredInt(QStringLiteral("runtimeHigh")));
    report.runtimePoint = int(reader.requiredInt(QStringLiteral("runtimePoint")));
    report.runtimeBand = reader.requiredString(QStringLiteral("runtimeBand"));
    for (const QJsonValue &scene : reader.requiredArray(QStringLiteral("scenes")))
        report.scenes.push_back(Scene::fromJson(scene));
    return report;
}

} // namespace tolvex
