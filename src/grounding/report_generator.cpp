/*
 * Plans the model requests for a report, sends them one after another and joins the replies into
 * Markdown. The run first builds its complete request list with the same static function that
 * callers can use for an estimate, then walks that list. The two switches over the grounding
 * therefore have to agree on how many requests there are and in what order.
 */
#include "grounding/report_generator.h"

namespace tolvex {

QString AFMReportBackend::generate(const QString &instruction, const QString & /*scriptText*/,
                                   const GroundingPack &pack) const
{
    // The script text is dropped, yet scene text and character lines still reach the model,
    // because the request builder puts them inside the instruction.
    return m_backend->ask(instruction, pack);
}

std::vector<ReportRequest> ReportGenerator::requests(const ReportSpec &spec, const QString &scriptText,
                                                    const std::vector<SceneUnit> &sceneUnits,
                                                    const std::optional<QString> &character,
                                                    const QStringList &characterLines)
{
    switch (spec.grounding) {
    case ReportSpec::Grounding::fullScript:
        return {{ReportPrompt::instruction(spec), scriptText}};
    case ReportSpec::Grounding::factsOnly:
        // The script stays empty here; the facts arrive through the pack, which is handed over
        // with each request.
        return {{ReportPrompt::instruction(spec), QString()}};
    case ReportSpec::Grounding::perScene: {
        std::vector<ReportRequest> list;
        list.reserve(sceneUnits.size());
        for (const SceneUnit &unit : sceneUnits) {
            // Heading "INT. BAR" with number "3" gives "INT. BAR (3)", then the scene text on the
            // next line.
            const QString unitText = unit.heading + QStringLiteral(" (") + unit.number + QStringLiteral(")\n") + unit.text;
            list.push_back({ReportPrompt::instruction(spec, unitText), QString()});
        }
        return list;
    }
    case ReportSpec::Grounding::perCharacter: {
        // The empty list is a signal: the run sees it and writes its too-little-dialogue notice
        // without calling the model.
        if (characterLines.isEmpty())
            return {};
        const QString unitText = QStringLiteral("Character: ") + character.value_or(QString())
                                 + QStringLiteral("\nTheir lines:\n") + characterLines.join(u'\n');
        return {{ReportPrompt::instruction(spec, unitText), QString()}};
    }
    }
    return {};
}

QString ReportGenerator::generate(const ReportSpec &spec, const QString &scriptText, const GroundingPack &pack,
                                  const std::vector<SceneUnit> &sceneUnits, const std::optional<QString> &character,
                                  const QStringList &characterLines, const Progress &onUnit) const
{
    // The callback is optional, and calling an empty std::function would throw, hence the check.
    const auto progress = [&](int done, int total) {
        if (onUnit)
            onUnit(done, total);
    };
    const std::vector<ReportRequest> sent = requests(spec, scriptText, sceneUnits, character, characterLines);
    const auto ask = [&](const ReportRequest &request) {
        return m_backend->generate(request.instruction, request.scriptText, pack);
    };

    switch (spec.grounding) {
    case ReportSpec::Grounding::fullScript:
    case ReportSpec::Grounding::factsOnly: {
        progress(0, 1);
        const QString reply = ask(sent.front());
        progress(1, 1);
        return reply;
    }
    case ReportSpec::Grounding::perScene: {
        QStringList parts{QStringLiteral("# ") + spec.title + u'\n'};
        const int total = int(sceneUnits.size());
        for (int i = 0; i < total; ++i) {
            // Three scenes report (0, 3), (1, 3), (2, 3) and, after the loop, (3, 3). The call
            // sits outside the try, so an exception thrown by the callback ends the run.
            progress(i, total);
            const SceneUnit &unit = sceneUnits[size_t(i)];
            const QString label = QStringLiteral("**") + unit.number + QStringLiteral(" — ") + unit.heading
                                  + QStringLiteral("**  ");
            try {
                // Request i belongs to scene i because the builder adds one request per scene in
                // the same order.
                parts << label + ask(sent[size_t(i)]);
            } catch (...) {
                // One scene the model could not read should not cost the writer the whole digest.
                parts << label + QStringLiteral("_(couldn't summarize)_");
            }
        }
        progress(total, total);
        return parts.join(QStringLiteral("\n\n"));
    }
    case ReportSpec::Grounding::perCharacter: {
        const QString name = character.value_or(QString());
        const QString heading = QStringLiteral("# ") + spec.title + QStringLiteral(": ") + name;
        if (sent.empty())
            return heading + QStringLiteral("\n\nToo little dialogue to analyze.");
        progress(0, 1);
        const QString reply = ask(sent.front());
        progress(1, 1);
        return heading + QStringLiteral("\n\n") + reply;
    }
    }
    return {};
}

} // namespace tolvex
