// The development notes of a deep read, section by section; an empty section is left out.
#pragma once

#include "grounding/deep_coverage.h"

#include <QWidget>

namespace tolvex {

class DeepCoverageResultView : public QWidget
{
    Q_OBJECT

public:
    /// `modelName` names the model that wrote the notes ("Claude Opus").
    DeepCoverageResultView(const DeepCoverage &coverage, const QString &modelName, QWidget *parent = nullptr);

    /// The section headings shown, in order.
    [[nodiscard]] QStringList sectionHeadings() const { return m_headings; }

private:
    QStringList m_headings;
};

} // namespace tolvex
