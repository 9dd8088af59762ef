#include "grounding/report_generator.h"

namespace tolvex {

QString AFMReportBackend::generate(const QString &instruction, const QString & /*scriptText*/,
                                   const GroundingPack &pack) const
{
    return m_backend->ask(instruction, pack);
}

QString ReportGenerator::generate(const ReportSpec &spec, const QString &scriptText, const GroundingPack &pack,
                                  const std::vector<SceneUnit> &sceneUnits, const std::optional<QString> &character,
                                  const QStringList &characterLines, const Progress &onUnit) const
{
    const auto progress = [&](int done, int total) {
        if (onUnit)
            onUnit(done, total);
    };

    switch (spec.grounding) {
    case ReportSpec::Grounding::fullScript:
    case ReportSpec::Grounding::factsOnly: {
        progress(0, 1);
        const QString script = spec.grounding == ReportSpec::Grounding::fullScript ? scriptText : QString();
        const QString reply = m_backend->generate(ReportPrompt::instruction(spec), script, pack);
        progress(1, 1);
        return reply;
    }
    case ReportSpec::Grounding::perScene: {
        QStringList parts{QStringLiteral("# ") + spec.title + u'\n'};
        const int total = int(sceneUnits.size());
        for (int i = 0; i < total; ++i) {
            progress(i, total);
            const SceneUnit &unit = sceneUnits[size_t(i)];
            const QString unitText = unit.heading + QStringLiteral(" (") + unit.number + QStringLiteral(")\n") + unit.text;
            const QString label = QStringLiteral("**") + unit.number + QStringLiteral(" — ") + unit.heading
                                  + QStringLiteral("**  ");
            try {
                parts << label + m_backend->generate(ReportPrompt::instruction(spec, unitText), QString(), pack);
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
        if (characterLines.isEmpty())
            return heading + QStringLiteral("\n\nToo little dialogue to analyze.");
        progress(0, 1);
        const QString unitText = QStringLiteral("Character: ") + name + QStringLiteral("\nTheir lines:\n")
                                 + characterLines.join(u'\n');
        const QString reply = m_backend->generate(ReportPrompt::instruction(spec, unitText), QString(), pack);
        progress(1, 1);
        return heading + QStringLiteral("\n\n") + reply;
    }
    }
    return {};
}

} // namespace tolvex
