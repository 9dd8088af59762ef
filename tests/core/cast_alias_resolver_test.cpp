// Alias resolution: chains, dead links, self links and circles all end, at the right name.
#include "core/cast_alias_resolver.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

/// Profiles from "NAME>TARGET" links; "NAME" alone is a profile without a link.
CastProfiles profilesFrom(std::initializer_list<const char *> links)
{
    CastProfiles profiles;
    for (const char *link : links) {
        // "A>B" splits into name and target; "ROBERT" alone gives one part and gets no link.
        // Spaces are kept, which the trailing-space case relies on.
        const QStringList parts = QString::fromUtf8(link).split(u'>');
        CastProfile profile;
        if (parts.size() > 1)
            profile.aliasOf = parts[1];
        profiles.insert(parts[0], profile);
    }
    return profiles;
}

} // namespace

TEST(CastAliasResolver, ResolvesEveryShapeOfLink)
{
    // A name follows its links to the last one that has a profile: A to B to C gives C, but with B
    // pointing at NOBODY the answer is B. Names in a circle, or leading into one as D does,
    // resolve to themselves. Targets must match in case and spacing, so "robert" and "ROBERT " are
    // dead links.
    const struct
    {
        const char *name;
        CastProfiles profiles;
        std::vector<std::pair<const char *, const char *>> expected;   // name -> canonical
    } cases[] = {
        {"simple alias", profilesFrom({"BOB>ROBERT", "ROBERT"}), {{"BOB", "ROBERT"}, {"ROBERT", "ROBERT"}}},
        {"chain", profilesFrom({"A>B", "B>C", "C"}), {{"A", "C"}, {"B", "C"}, {"C", "C"}}},
        {"link to an unprofiled name", profilesFrom({"A>X"}), {{"A", "A"}, {"X", "X"}}},
        {"link to itself", profilesFrom({"A>A"}), {{"A", "A"}}},
        {"two-name circle", profilesFrom({"A>B", "B>A"}), {{"A", "A"}, {"B", "B"}}},
        {"three-name circle", profilesFrom({"A>B", "B>C", "C>A"}), {{"A", "A"}, {"B", "B"}, {"C", "C"}}},
        {"chain into a circle", profilesFrom({"D>A", "A>B", "B>A"}), {{"D", "D"}, {"A", "A"}, {"B", "B"}}},
        {"chain into a dead link", profilesFrom({"A>B", "B>NOBODY"}), {{"A", "B"}, {"B", "B"}}},
        {"case differs", profilesFrom({"A>robert", "ROBERT"}), {{"A", "A"}}},
        {"trailing space", profilesFrom({"A>ROBERT ", "ROBERT"}), {{"A", "A"}}},
        {"unprofiled lookups pass through", profilesFrom({"ROBERT"}),
         {{"ROBERT (V.O.)", "ROBERT (V.O.)"}, {"", ""}, {"STRANGER", "STRANGER"}}},
    };
    for (const auto &c : cases) {
        const CastAliasResolver resolver(c.profiles);
        // Each profile gets an entry, even one that resolves to itself; names without a profile
        // add none and are handed back unchanged by the lookup.
        EXPECT_EQ(resolver.canonicalNameFor().size(), c.profiles.size()) << c.name;
        for (const auto &[name, canonical] : c.expected)
            EXPECT_EQ(resolver.canonicalName(QString::fromUtf8(name)), QString::fromUtf8(canonical))
                << c.name << ": " << name;
    }
}

TEST(CastAliasResolver, EmptyProfilesResolveNothing)
{
    // Braces matter here: with parentheses the line would declare a function instead of building a
    // resolver.
    const CastAliasResolver resolver{CastProfiles()};
    EXPECT_TRUE(resolver.canonicalNameFor().isEmpty());
    EXPECT_EQ(resolver.canonicalName(QStringLiteral("AVA")), QStringLiteral("AVA"));
    EXPECT_EQ(resolver, CastAliasResolver());
}

TEST(CastAliasResolver, LongChainsAndLongCirclesTerminate)
{
    CastProfiles chain;
    CastProfiles circle;
    const int n = 400;
    for (int i = 0; i < n; ++i) {
        CastProfile link;
        link.aliasOf = QStringLiteral("N%1").arg(i + 1);
        chain.insert(QStringLiteral("N%1").arg(i), link);
        // The remainder sends the last link, from N399, back to N0; in the chain the same step
        // points to N400.
        link.aliasOf = QStringLiteral("N%1").arg((i + 1) % n);
        circle.insert(QStringLiteral("N%1").arg(i), link);
    }
    // Without this profile the link from N399 would be dead and N0 would resolve to N399.
    chain.insert(QStringLiteral("N%1").arg(n), CastProfile());

    const CastAliasResolver chained(chain);
    EXPECT_EQ(chained.canonicalName(QStringLiteral("N0")), QStringLiteral("N%1").arg(n));
    const CastAliasResolver circular(circle);
    EXPECT_EQ(circular.canonicalName(QStringLiteral("N0")), QStringLiteral("N0"));
    EXPECT_EQ(circular.canonicalName(QStringLiteral("N399")), QStringLiteral("N399"));
}

TEST(CastAliasResolver, MatchesNamesUnderCanonicalEquivalence)
{
    // A decomposed accent, as some imported files carry it, still names the same character.
    CastProfiles profiles;
    CastProfile pepe;
    // The link spells the accent as E plus a combining mark, the profile key below as one
    // character. Both must match, and the result takes the key's spelling, which the QString
    // comparison tells apart.
    pepe.aliasOf = QStringLiteral("JOSE\u0301");
    profiles.insert(QStringLiteral("PEPE"), pepe);
    profiles.insert(QStringLiteral("JOS\u00C9"), CastProfile());

    const CastAliasResolver resolver(profiles);
    EXPECT_EQ(resolver.canonicalName(QStringLiteral("PEPE")), QStringLiteral("JOS\u00C9"));
    EXPECT_EQ(resolver.canonicalName(QStringLiteral("JOSE\u0301")), QStringLiteral("JOS\u00C9"));
}

TEST(CastAliasResolver, EqualityIgnoresFieldsOtherThanLinks)
{
    CastProfiles first = profilesFrom({"BOB>ROBERT", "ROBERT"});
    CastProfiles second = first;
    second[QStringLiteral("ROBERT")].performer = QStringLiteral("Dana Reyes");
    second[QStringLiteral("BOB")].tier = CastingTier::lead;
    EXPECT_EQ(CastAliasResolver(first), CastAliasResolver(second));

    // BOB now resolves to itself instead of ROBERT, so the resolvers must differ.
    second[QStringLiteral("BOB")].aliasOf.clear();
    EXPECT_NE(CastAliasResolver(first), CastAliasResolver(second));
}
