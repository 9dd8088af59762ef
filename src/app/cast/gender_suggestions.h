// The gender suggestions of one parse, each character's worked out once. A suggestion reads the
// whole script: on a long one that holds the window past a frame, so there it is worked out on
// the pool and handed back when it lands.
#pragma once

#include "casting/gender_inference.h"
#include "core/fountain_element.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tolvex {

/// What is known of one character's suggestion when it is asked for.
struct GenderSuggestionLookup
{
    /// Still being worked out: `GenderSuggestions::landed` follows.
    bool pending = false;
    std::optional<GenderInference::Suggestion> suggestion;
};

class GenderSuggestions : public QObject
{
    Q_OBJECT

public:
    using Suggest = std::function<std::optional<GenderInference::Suggestion>(const QString &, const ParsedFountain &)>;

    /// From this many characters of element text on, a suggestion is worked out on the pool.
    static constexpr qsizetype defaultPoolScriptChars = 1'000'000;

    /// `suggest` reads the script for one name; GenderInference::suggest unless a test counts reads.
    explicit GenderSuggestions(QObject *parent = nullptr, Suggest suggest = &GenderInference::suggest);

    /// The script the suggestions are read from. Another parse object forgets what the last one
    /// told; names still being worked out are worked out again on it, and what lands from the old
    /// one is dropped. The same object given again keeps everything.
    void setScript(std::shared_ptr<const ParsedFountain> parse);

    /// The suggestion for `name` when known. Otherwise it is worked out: at once on a short
    /// script, so it is known on return, and on the pool on a long one (pending, once however
    /// often it is asked for).
    [[nodiscard]] GenderSuggestionLookup lookUp(const QString &name);

    /// For tests, which take the long script's path with a short one.
    void setPoolScriptChars(qsizetype chars) { m_poolScriptChars = chars; }

signals:
    /// A suggestion worked out on the pool, for the script shown now.
    void landed(const QString &name, const std::optional<tolvex::GenderInference::Suggestion> &suggestion);

private:
    void start(const QString &name);

    Suggest m_suggest;
    qsizetype m_poolScriptChars = defaultPoolScriptChars;
    std::shared_ptr<const ParsedFountain> m_parse = std::make_shared<const ParsedFountain>();
    qsizetype m_scriptChars = 0;
    /// Which script a result on the pool was read from: one for an older one is dropped.
    quint64 m_generation = 0;
    QHash<QString, std::optional<GenderInference::Suggestion>> m_known;
    QSet<QString> m_pending;
};

} // namespace tolvex
