// The per-document project facts kept beside the script: logline, synopsis, genre, narrator
// voice, production company and director.
#pragma once

#include <QJsonObject>
#include <QString>

namespace tolvex {

struct DocumentSettings
{
    QString logline;
    QString synopsis;
    QString genre;
    /// "provider|identifier" as the settings sheet writes it; stored opaque, never interpreted here.
    QString narratorVoiceTag;
    QString productionCompany;
    QString director;

    /// All six fields empty: the settings of a new or imported document.
    DocumentSettings() = default;
    /// The three fields the sample document sets; the others stay empty.
    DocumentSettings(QString logline, QString synopsis, QString narratorVoiceTag)
        : logline(std::move(logline)), synopsis(std::move(synopsis)), narratorVoiceTag(std::move(narratorVoiceTag))
    {
    }

    /// Always all six keys, empty fields as "".
    [[nodiscard]] QJsonObject toJson() const;
    /// Tolerant per key (missing or null gives ""), but a non-text value fails the whole value.
    [[nodiscard]] static DocumentSettings fromJson(const QJsonValue &value);

    friend bool operator==(const DocumentSettings &, const DocumentSettings &);
};

} // namespace tolvex
