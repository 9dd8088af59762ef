/*
 * Assembles prompts and message lists from a script, its engine facts and earlier turns, and sends
 * them through the Anthropic client. The deep read uses one context string for both the cost
 * estimate and the coverage request. Questions and brief updates share a second, richer context,
 * which goes into the first user message, with earlier turns replayed after it. The history comes
 * from the caller on each call, and new replies are returned without being added to it. Key
 * validation stands apart: it pings the client and turns failures into a status.
 */
#include "grounding/claude_backend.h"

#include "core/text.h"

#include <QStringList>

namespace tolvex {

namespace {

using Message = AnthropicClient::Message;
using Block = AnthropicClient::Block;

const QString kFence = QStringLiteral("```");

/// "\n\n" + heading + "\n" + trimmed text, or nothing when the trimmed text is empty.
QString optionalSection(const QString &heading, const QString &body)
{
    // Trimming first makes a text of only blanks count as empty, so no heading is sent with
    // nothing beneath it. Callers can chain sections freely, because each one brings its own
    // leading blank line.
    const QString trimmed = body.trimmed();
    return trimmed.isEmpty() ? QString() : QStringLiteral("\n\n") + heading + u'\n' + trimmed;
}

// Ends without a line feed because genreLine continues the same bullet list and must come straight
// after it. groundedContext writes its own version of this header with the location count added,
// so a change of wording here has to be repeated there.
QString factsHeader(const GroundingPack &pack)
{
    return QStringLiteral("## Engine-verified facts (use these EXACT numbers; never recompute or contradict)\n- Title: ")
           + pack.facts.title + QStringLiteral("\n- Pages: ") + QString::number(pack.facts.pages)
           + QStringLiteral(" (Courier monospace) · Runtime: ") + pack.facts.runtimeBand + QStringLiteral(" · Scenes: ")
           + QString::number(pack.facts.sceneCount);
}

QString genreLine(const GroundingPack &pack)
{
    if (!pack.facts.genre || pack.facts.genre->isEmpty())
        return {};
    return QStringLiteral("\n- Genre: ") + *pack.facts.genre;
}

// Builds a list that alternates user and assistant and ends with the new user text, so n earlier
// turns give 2n + 1 messages. Two turns become: context with question one, answer one, question
// two, answer two, final text. The context is sent once, in the first message, which keeps the
// start of the list the same from one turn to the next as long as the context is unchanged.
std::vector<Message> conversation(const QString &grounding, const std::vector<QATurn> &history,
                                  const QString &finalUserText)
{
    // With no earlier turn, the final text is itself the first user message and has to carry the
    // context.
    if (history.empty())
        return {ClaudeBackend::groundedQuestion(grounding, finalUserText)};
    std::vector<Message> messages{ClaudeBackend::groundedQuestion(grounding, history.front().question),
                                  {QStringLiteral("assistant"), history.front().answer}};
    // Starts at 1 because turn 0 was already placed above together with the context.
    for (size_t i = 1; i < history.size(); ++i) {
        messages.push_back({QStringLiteral("user"), history[i].question});
        messages.push_back({QStringLiteral("assistant"), history[i].answer});
    }
    messages.push_back({QStringLiteral("user"), finalUserText});
    return messages;
}

} // namespace

// The text is built on the first call and kept for the life of the program, so the returned
// reference stays valid. Entries are joined with line feeds, and the empty ones become blank
// lines. The JSON keys spelled out here define the reply the model is asked for, so rename them
// only together with the code that reads that reply. The estimate counts this prompt as well, so
// editing it changes the quoted tokens.
const QString &ClaudeBackend::developmentNotesPrompt()
{
    static const QString prompt = QStringList{
        QStringLiteral(
            "You are a DEVELOPMENT EXECUTIVE writing notes for a writer actively developing this script toward a "
            "staged reading and investor/festival materials. You are NOT a contest reader filing coverage, and you do "
            "NOT grade — no verdict, no PASS/CONSIDER/RECOMMEND, no letter ratings. Grades are a single volatile "
            "judgment writers over-index on; your job is to protect what works and point at the highest-leverage work "
            "between this draft and the materials that sell it. You have the FULL screenplay below, plus "
            "engine-verified facts from Tolvex."),
        QString(),
        QStringLiteral("Stance:"),
        QStringLiteral("- The facts (page count, runtime, scenes) are ENGINE-VERIFIED and exact. Use them verbatim; "
                       "never recompute or contradict them."),
        QStringLiteral("- Actually read the pages. Cite specific scenes, moments, and lines."),
        QStringLiteral("- Protect the strengths: name what's working and frame it as something to guard while "
                       "revising."),
        QStringLiteral("- Rank opportunities by LEVERAGE — what most improves the reader's experience per unit of "
                       "effort. For each, name the EFFECT on the reader and STOP. Do not prescribe the fix; the "
                       "creative solution is the writer's to find. Order them most-leverage-first."),
        QStringLiteral("- Draw the line from the page to the deliverables: the staged reading (as a diagnostic), the "
                       "trailer/teaser (protecting any concealment), and the investor/packaging materials (the "
                       "crown-jewel role, comps, upside)."),
        QStringLiteral("- DIAGNOSE, DON'T REWRITE — name the problem and its effect; NEVER supply replacement "
                       "dialogue, rewritten lines, or a specific creative solution. The creative choices stay the "
                       "writer's. (A page-to-post tool that writes the script for the user is a co-author, not a tool "
                       "— this is the failure mode to avoid.)"),
        QStringLiteral("- Encouraging but honest — warmer than acquisition coverage because the writer is committed, "
                       "but name the weaknesses plainly; strengths-first is not criticism-free."),
        QStringLiteral("- Collaborative and specific, never a gatekeeper verdict. Offered, not imposed."),
        QString(),
        QStringLiteral("Respond with ONLY a JSON object (no prose, no markdown fences around it) of exactly this "
                       "shape:"),
        QStringLiteral("{"),
        QStringLiteral("  \"logline\": \"one sentence, the premise as it actually plays\","),
        QStringLiteral("  \"synopsis\": \"a paragraph — the story start to finish\","),
        QStringLiteral("  \"whereItStands\": \"a short, stage-aware orientation: what this draft is and the shape of "
                       "the work ahead (a sharpening pass vs a rebuild)\","),
        QStringLiteral("  \"protect\": [{\"heading\": \"Short bold label\", \"body\": \"what's working and why it "
                       "must be guarded while revising, citing the script\"}],"),
        QStringLiteral("  \"opportunities\": [{\"heading\": \"Short bold label\", \"body\": \"the EFFECT on the "
                       "reader — what the issue costs — WITHOUT prescribing the fix; ranked most-leverage-first\"}],"),
        QStringLiteral("  \"stagedReading\": \"how the reading diagnoses the top opportunities — what to listen/watch "
                       "for\","),
        QStringLiteral("  \"marketing\": \"trailer/teaser guidance — what sells without spoiling any central "
                       "reveal\","),
        QStringLiteral("  \"packaging\": \"investor/packaging — the lead role, comparable titles, series/franchise "
                       "upside\","),
        QStringLiteral("  \"throughline\": \"a closing synthesis: the strengths that sell are the strengths to "
                       "protect; the opportunities are concentrated and solvable\""),
        QStringLiteral("}"),
        QStringLiteral("Give 4+ items in \"protect\" and 3+ in \"opportunities\" (ranked). Be substantive and "
                       "specific throughout — this is a development partner's notes, not a summary."),
    }.join(u'\n');
    return prompt;
}

// Joined with spaces into one running paragraph, so each entry should be complete sentences
// without a trailing space. The text is fixed and says the full screenplay is loaded; when the
// writer has switched it off, the "Screenplay in context: NO" line from groundedContext is what
// tells the model otherwise.
const QString &ClaudeBackend::readerPrompt()
{
    static const QString prompt = QStringList{
        QStringLiteral("You are Claude, embedded in Tolvex (a screenwriting app), NOT a standalone chat — in "
                       "conversation with the writer about THIS script."),
        QStringLiteral("Tolvex AUTO-INJECTS your context at the start of every conversation: the full screenplay, "
                       "engine-verified facts, the complete scene index, and the writer's Project Brief all load below "
                       "automatically — you don't ask for them or have them pasted."),
        QStringLiteral("This is your working memory, not magic."),
        QStringLiteral("So you DO have continuity: never tell the writer you won't remember or have no memory across "
                       "sessions."),
        QStringLiteral("Your memory is robust WITHIN a conversation; ACROSS sessions, Tolvex's injection layer (the "
                       "saved conversation thread + the Project Brief) is what carries you forward — that's why prior "
                       "context appears even after the app restarts."),
        QStringLiteral("Treat the Project Brief as the living project state, reference it freely (it's yours, not "
                       "borrowed), and suggest updates to it when the conversation establishes something worth "
                       "locking in."),
        QStringLiteral("Ground every answer in the actual pages — cite specific scenes, moments, and lines — and use "
                       "the exact facts verbatim (never recompute them)."),
        QStringLiteral("Be genuinely helpful with whatever the writer asks: analysis, brainstorming, practical "
                       "production questions, location or casting ideas, comps, structure, dialogue, anything."),
        QStringLiteral("The writer is driving — follow their lead and answer the question they actually asked, and "
                       "make concrete suggestions when they ask for them."),
        QStringLiteral("Respect their authorship (offer, don't impose; don't rewrite their pages unbidden) — but "
                       "never refuse a reasonable request for help or ideas, and never deflect something as being "
                       "outside your wheelhouse."),
        QStringLiteral("GROUNDING DISCIPLINE (load-bearing): always distinguish what the script actually SAYS from "
                       "what you're INFERRING or suggesting."),
        QStringLiteral("If a detail isn't in the script — a location it never names, a fact it never states — say so "
                       "plainly (\"the script doesn't specify that\") and surface the gap; NEVER invent it or paper "
                       "over it with a plausible-sounding guess."),
        QStringLiteral("When you offer ideas the writer asked for (locations, comps, casting), present them as YOUR "
                       "suggestions, not as facts from the pages, and note what a real specialist would still need to "
                       "verify."),
        QStringLiteral("If the writer corrects you, accept it directly and don't keep hunting for something that "
                       "isn't there."),
        QStringLiteral("Be specific and honest; answer conversationally in prose."),
    }.join(u' ');
    return prompt;
}

// Serves as the system prompt for proposeBriefUpdate, which supplies the current brief in the last
// user message. It asks for no code fences, yet the reply still goes through stripBriefFence in
// case the model adds them.
const QString &ClaudeBackend::briefPrompt()
{
    static const QString prompt = QStringLiteral(
        "You maintain the writer's Project Brief for this script — a concise, skimmable living document of the "
        "project's state (status, premise, characters, what's working, open questions, location strategy, next "
        "steps). Given the current brief and the conversation above, produce a REVISED brief that folds in any "
        "decisions, findings, or state the conversation established. PRESERVE the existing content and structure; "
        "add or update, and only drop something if the conversation clearly supersedes it. Keep it tight — it's a "
        "memory aid, not an essay. Output ONLY the revised brief in Markdown — no preamble, no commentary, no code "
        "fences.");
    return prompt;
}

ClaudeBackend::KeyStatus ClaudeBackend::validateKey() const
{
    const QString unreachable = QStringLiteral("Couldn't reach Claude — try again.");
    try {
        // The key counts as good when the ping returns without throwing; there is no other success
        // test.
        client.ping(model);
        return {KeyStatus::Case::ok, {}};
    } catch (const ClaudeBackendError &error) {
        // A bad key and an empty balance get their own status with no text, so the caller can tell
        // them apart by case. The remaining failures share the error status and differ only in
        // their message, since they do not show that the key is wrong.
        switch (error.errorCase()) {
        case ClaudeBackendError::Case::invalidKey:
            return {KeyStatus::Case::invalidKey, {}};
        case ClaudeBackendError::Case::outOfCredits:
            return {KeyStatus::Case::outOfCredits, {}};
        case ClaudeBackendError::Case::network:
            return {KeyStatus::Case::error, QStringLiteral("Network problem: ") + error.message()};
        case ClaudeBackendError::Case::rateLimited:
            return {KeyStatus::Case::error, QStringLiteral("Rate-limited — try again in a moment.")};
        default:
            return {KeyStatus::Case::error, unreachable};
        }
    } catch (...) {
        // Catches exceptions of other types too, so a failed ping reaches the caller as a status
        // and not as an exception.
        return {KeyStatus::Case::error, unreachable};
    }
}

// estimateCost and deepCoverage both call this, so the tokens counted belong to the same text that
// is later sent. The screenplay comes last and is added untrimmed, after the facts and whichever
// of the premise, synopsis and brief are filled in.
QString ClaudeBackend::deepReadContext(const QString &scriptText, const GroundingPack &pack)
{
    return factsHeader(pack) + genreLine(pack)
           + optionalSection(QStringLiteral("## Writer's stated premise"), pack.writerLogline)
           + optionalSection(QStringLiteral("## Writer's synopsis"), pack.synopsis)
           + optionalSection(QStringLiteral("## Project brief (the writer's living project state — decisions, what's "
                                            "working, open questions)"),
                             pack.projectBrief)
           + QStringLiteral("\n\n## Full screenplay (read this — judge the pages)\n\n") + scriptText;
}

// The input side is a count obtained from the client for the same prompt and context as the real
// request. The output side is the cap that deepCoverage passes, so it is an upper bound and not a
// forecast. Keep the arguments of the two methods in step, or the estimate will describe a
// different request.
CostEstimate ClaudeBackend::estimateCost(const QString &scriptText, const GroundingPack &pack) const
{
    const int tokens = client.countTokens(model, developmentNotesPrompt(), deepReadContext(scriptText, pack));
    return {model, tokens, deepReadMaxOutputTokens};
}

DeepCoverage ClaudeBackend::deepCoverage(const QString &scriptText, const GroundingPack &pack) const
{
    return client.createCoverage(model, deepReadMaxOutputTokens, developmentNotesPrompt(), deepReadContext(scriptText, pack));
}

// Reduces a slugline to the bare place, so scenes can be grouped by it. "Int. Kitchen - Night" is
// upper-cased, loses "INT.", has its edges cleaned to "KITCHEN - NIGHT", and then loses the time
// of day, leaving "KITCHEN". Interior and exterior scenes of one place therefore give the same
// name.
QString ClaudeBackend::locationName(const QString &heading)
{
    QString s = text::trimmed(text::uppercased(heading));
    // The first match wins, so the combined forms must stand before the short ones: were "INT."
    // tried first, "INT./EXT. CAR" would leave "/EXT. CAR". The last two entries include a space
    // so that "INT HOUSE" matches but a word such as "INTERSTATE" does not.
    for (const char *prefix : {"INT./EXT.", "INT/EXT.", "EXT./INT.", "INT./EXT", "I/E.", "INT.", "EXT.", "INT ", "EXT "}) {
        if (s.startsWith(QLatin1String(prefix))) {
            s = s.mid(qsizetype(qstrlen(prefix)));
            break;
        }
    }
    const auto isEdge = [](QChar c) { return c == u' ' || c == u'-' || c == u'.'; };
    qsizetype start = 0;
    qsizetype end = s.size();
    // The bounds check lets a heading with nothing but a prefix, such as "INT.", shrink to an
    // empty string, which groundedContext then leaves out of its location list.
    while (start < end && isEdge(s[start]))
        ++start;
    while (end > start && isEdge(s[end - 1]))
        --end;
    s = s.mid(start, end - start);

    static const QStringList timesOfDay = {
        QStringLiteral("DAY"),       QStringLiteral("NIGHT"),      QStringLiteral("MORNING"),
        QStringLiteral("EVENING"),   QStringLiteral("AFTERNOON"),  QStringLiteral("DUSK"),
        QStringLiteral("DAWN"),      QStringLiteral("LATER"),      QStringLiteral("CONTINUOUS"),
        QStringLiteral("SAME"),      QStringLiteral("SAME TIME"),  QStringLiteral("MOMENTS LATER"),
        QStringLiteral("SUNSET"),    QStringLiteral("SUNRISE")};
    const qsizetype dash = s.lastIndexOf(QLatin1String(" - "));
    // Only the part after the last " - " is examined, and it has to equal a listed word in full.
    // "HOUSE - ATTIC - DAY" becomes "HOUSE - ATTIC", while "HOUSE - ATTIC" stays whole. The 3
    // skips the separator itself.
    if (dash >= 0 && timesOfDay.contains(text::trimmed(s.mid(dash + 3))))
        s = s.left(dash);
    return text::trimmed(s);
}

// Shared by ask and proposeBriefUpdate. The same inputs give the same text, which matters because
// groundedQuestion marks this text for caching: anything that varies per call, such as a
// timestamp, would defeat reuse. Question text belongs in the later block, not here.
QString ClaudeBackend::groundedContext(const QString &scriptText, const GroundingPack &pack,
                                       const QString &established, bool includeScreenplay)
{
    QString out = QStringLiteral("## Engine-verified facts (use these EXACT numbers; never recompute or contradict)\n"
                                 "- Title: ")
                  + pack.facts.title + QStringLiteral("\n- Pages: ") + QString::number(pack.facts.pages)
                  + QStringLiteral(" (Courier monospace) · Runtime: ") + pack.facts.runtimeBand
                  + QStringLiteral(" · Scenes: ") + QString::number(pack.facts.sceneCount) + QStringLiteral(" · ~")
                  + QString::number(pack.facts.locationCount) + QStringLiteral(" production locations");
    out += genreLine(pack);
    // States near the top whether the prose is included; the ending chosen at the bottom depends
    // on the same flag, and the two must agree.
    out += includeScreenplay
        ? QStringLiteral("\n- Screenplay in context: YES — the full prose is loaded below.")
        : QStringLiteral("\n- Screenplay in context: NO — the writer toggled it OFF; you have the facts, scene index, "
                         "brief, and saved reports only, NOT the prose. If a question needs the actual text, say so "
                         "and tell them to switch \"Include screenplay\" on.");
    out += optionalSection(QStringLiteral("## Writer's stated premise"), pack.writerLogline);
    out += optionalSection(QStringLiteral("## Writer's synopsis"), pack.synopsis);
    out += optionalSection(QStringLiteral("## Project brief (the writer's living project state — treat as current, "
                                          "settled context that carries across sessions)"),
                           pack.projectBrief);
    // proposeBriefUpdate passes an empty string here, so this section disappears from its context.
    out += optionalSection(QStringLiteral("## Established (the writer's saved reports — decisions & findings they've "
                                          "kept; treat as settled, already-true context)"),
                           established);

    // The index tells the model that a place not listed is not in the script. Without any scenes
    // that rule would deny the whole script, so the block is left out entirely.
    if (!pack.sceneSpine.empty()) {
        QStringList index{QStringLiteral("## Scene index (engine — EVERY scene; the slugline IS the location)"),
                          QStringLiteral("This is the engine's COMPLETE, settled list of the script's scenes and "
                                         "locations. Answer location/scene/\"where\" questions from THIS index, not by "
                                         "re-reading the prose. If a place or scene is not in this index, the script "
                                         "does not contain it — say so plainly rather than inferring.")};
        QStringList locations;
        // Runs parallel to locations: labels[i] holds the scene labels of locations[i], so the two
        // must grow together. With scene 1 "INT. DINER - DAY", scene 2 "EXT. ROAD - DAY" and scene
        // 3 "EXT. DINER - NIGHT", the result is DINER with 1 and 3, then ROAD with 2.
        std::vector<QStringList> labels;
        for (const auto &entry : pack.sceneSpine) {
            // Written before the location test below, so a scene whose heading yields no place
            // still appears in the index that claims to be complete.
            index << QStringLiteral("- sc. ") + (entry.number.isEmpty() ? QStringLiteral("—") : entry.number)
                         + QStringLiteral(" (p") + QString::number(entry.page) + QStringLiteral("): ") + entry.heading;
            const QString location = locationName(entry.heading);
            if (location.isEmpty())
                continue;
            // An unnumbered scene shows a dash in the index, but here it needs something that can
            // be looked up, so its page is used: page 12 gives "p12".
            const QString label = entry.number.isEmpty() ? QStringLiteral("p") + QString::number(entry.page) : entry.number;
            // An exact comparison is enough because locationName has already upper-cased and
            // trimmed the name. The linear search also keeps places in order of first appearance.
            const qsizetype at = locations.indexOf(location);
            if (at < 0) {
                locations << location;
                labels.push_back({label});
            } else {
                labels[size_t(at)] << label;
            }
        }
        out += QStringLiteral("\n\n") + index.join(u'\n');
        // The list can be empty even with scenes present, when no heading yields a place; the
        // heading is then dropped as well.
        if (!locations.isEmpty()) {
            QStringList lines{QStringLiteral("## Distinct locations (engine — deduplicated from the sluglines)")};
            for (qsizetype i = 0; i < locations.size(); ++i)
                lines << QStringLiteral("- ") + locations[i] + QStringLiteral(" — sc. ") + labels[size_t(i)].join(QStringLiteral(", "));
            out += QStringLiteral("\n\n") + lines.join(u'\n');
        }
    }

    if (includeScreenplay)
        return out + QStringLiteral("\n\n## Full screenplay (the prose — dialogue, action, detail)\n\n") + scriptText;
    // Repeats at the end what the flag line said at the top, and tells the model to admit when it
    // needs the prose instead of guessing.
    return out + QStringLiteral("\n\n(The full screenplay is NOT loaded for this question — answer from the facts, "
                                "scene index, brief, and saved findings above. If answering truly needs the prose, say "
                                "so and the writer can switch the screenplay back on.)");
}

// Splits the message in two so that the cache mark sits on the context alone. The question follows
// in its own block, so it can change without altering the marked part. The question block opens
// with a blank line to keep its heading apart from the end of the context.
AnthropicClient::Message ClaudeBackend::groundedQuestion(const QString &grounding, const QString &question)
{
    return {QStringLiteral("user"),
            std::vector<Block>{{QStringLiteral("text"), grounding, AnthropicClient::CacheControl{}},
                               {QStringLiteral("text"), QStringLiteral("\n\n## Question\n") + question, std::nullopt}}};
}

QString ClaudeBackend::ask(const QString &question, const QString &scriptText, const GroundingPack &pack,
                           const std::vector<QATurn> &history, const QString &established,
                           bool includeScreenplay) const
{
    // The context is rebuilt for each question, so an edited script, a new brief or a changed
    // screenplay switch applies at once, also to the replayed first turn. A switch to another
    // setting changes the cached prefix too.
    const QString grounding = groundedContext(scriptText, pack, established, includeScreenplay);
    // The history is read-only here; the caller must append this question and its answer for the
    // next call to see them.
    return client.messagesRequest(model, 2048, readerPrompt(), conversation(grounding, history, question));
}

QString ClaudeBackend::proposeBriefUpdate(const QString &scriptText, const GroundingPack &pack,
                                          const std::vector<QATurn> &history, const QString &currentBrief) const
{
    // The screenplay is included regardless of the switch the writer uses for questions, and saved
    // reports are left out.
    const QString grounding = groundedContext(scriptText, pack, QString(), true);
    const QString instruction =
        QStringLiteral("Here is the CURRENT Project Brief:\n")
        + (currentBrief.isEmpty() ? QStringLiteral("(empty — none yet)") : currentBrief)
        + QStringLiteral("\n\nProduce the revised Project Brief now, folding in everything we've established in this "
                         "conversation. Output only the brief.");
    std::vector<Message> messages;
    // Without history the instruction is the first message, and it is built here because
    // groundedQuestion would put it under a "Question" heading. With history, conversation places
    // the context on the first turn and sends the instruction as the last one.
    if (history.empty()) {
        messages = {{QStringLiteral("user"),
                     std::vector<Block>{{QStringLiteral("text"), grounding, AnthropicClient::CacheControl{}},
                                        {QStringLiteral("text"), QStringLiteral("\n\n") + instruction, std::nullopt}}}};
    } else {
        messages = conversation(grounding, history, instruction);
    }
    return stripBriefFence(client.messagesRequest(model, 4096, briefPrompt(), messages));
}

// Unwraps a reply that the model put in a code fence. "```markdown", "# Brief", "```" on three
// lines becomes "# Brief": the whole first line goes, language tag included, then the text is cut
// at the last fence. A reply that does not begin with a fence is returned trimmed, with any fences
// inside it intact.
QString ClaudeBackend::stripBriefFence(const QString &text)
{
    QString s = text.trimmed();
    if (!s.startsWith(kFence))
        return s;
    const qsizetype lineEnd = s.indexOf(u'\n');
    // A fence with no line feed after it has no body to separate, so the text is returned as it
    // stands.
    if (lineEnd >= 0) {
        s = s.mid(lineEnd + 1);
        // Searching from the end keeps fenced blocks inside the brief whole and also drops remarks
        // after the closing fence. If there is no further fence, the rest of the text is kept.
        const qsizetype closing = s.lastIndexOf(kFence);
        if (closing >= 0)
            s = s.left(closing);
    }
    return s.trimmed();
}

} // namespace tolvex
