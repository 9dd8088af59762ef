// Times the parse that follows a keystroke (one character typed or erased mid-script, the
// scenes around it parsed again), and the parse of a whole script as when it is opened.
#include "bench_stage.h"

#include "core/fountain_parser.h"
#include "core/fountain_reparser.h"

#include <memory>

namespace {

/// The script with one character typed in the middle, then erased again on the next call.
struct Keystrokes
{
    QString text;
    qsizetype at = 0;
    bool typed = false;

    explicit Keystrokes(const QString &script)
        : text(script)
        , at(script.indexOf(u'\n', script.size() / 2))
    {
        if (at < 0)
            at = script.size();
    }
    const QString &next()
    {
        if (typed)
            text.remove(at, 1);
        else
            text.insert(at, u'x');
        typed = !typed;
        return text;
    }
};

const tolvex::bench::Registration afterEdit{{
    QStringLiteral("parse"),
    10,
    [](const QString &script) -> std::function<void()> {
        auto reparser = std::make_shared<tolvex::FountainReparser>();
        auto keys = std::make_shared<Keystrokes>(script);
        (void)reparser->parse(script);
        return [reparser, keys] { (void)reparser->parse(keys->next()); };
    },
}};

const tolvex::bench::Registration whole{{
    QStringLiteral("parse-whole"),
    11,
    [](const QString &script) -> std::function<void()> {
        return [script] {
            const auto parsed = tolvex::FountainParser::parse(script);
            (void)parsed;
        };
    },
}};

} // namespace
